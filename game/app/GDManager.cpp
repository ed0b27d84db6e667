/*
 * Drives the application-wide side of a run: engine hooks call in, and the manager passes settings
 * on to the application service, the design database, the profile and the panels. InitIfNeed
 * injects the dependencies first, because the later steps use m_db, and creates the profile object
 * last. Until StartState has filled that profile, quality falls back to high and quitting saves
 * nothing. SetPause joins panel, time scale and event into one change of state.
 */
#include "game/app/GDManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"
#include "game/app/AnalyticsHelper.h"
#include "game/app/MainState.h"
#include "game/app/States.h"
#include "game/data/DB.h"
#include "game/locale/LocalizationManager.h"
#include "game/profile/SettingsManager.h"
#include "game/profile/UserDataController.h"
#include "game/ui/GUIManager.h"
#include "game/ui/InputPanel.h"
#include "game/ui/PausePanel.h"

DI_REGISTER_DEPENDENCIES(game::GDManager);

namespace game {
namespace {

engine::IApplication* App() {
    return engine::Engine::Get().services().Get<engine::IApplication>();
}

}  // namespace

// Defined here because deleting the unique_ptr's UserDataController needs the complete type, which
// the header only forward-declares.
GDManager::GDManager() = default;
GDManager::~GDManager() = default;

void GDManager::Awake() {
    UpdateQualitySettings();
    engine::Engine::Get().scenes().sceneLoaded.AddUnique(this, &GDManager::OnSceneLoaded);
}

void GDManager::Start() {
    InitIfNeed();
}

void GDManager::OnDestroy() {
    engine::Engine::Get().scenes().sceneLoaded.Remove(this, &GDManager::OnSceneLoaded);
    // m_db is still null when the object is destroyed before InitIfNeed has injected it.
    if (m_db) m_db->onLoadDictionaries.Remove(this, &GDManager::OnLoadDictionaries);
}

void GDManager::OnSceneLoaded(engine::Scene&) {
    UpdateQualitySettings();
}

void GDManager::InitIfNeed() {
    engine::log::Info("InitIfNeed");
    // Further calls stop here, so the database is not loaded twice and the profile object is not
    // replaced.
    if (m_initialized) return;
    engine::log::Info("InitIfNeed #2");
    DI::DependencyInjector::MakeDependenciesInjected(this);
    AnalyticsHelper::Initialize();
    if (m_db) {
        // Subscribed before the load starts, so an event raised during the load is not missed.
        m_db->onLoadDictionaries.AddUnique(this, &GDManager::OnLoadDictionaries);
        m_db->LoadDictionariesFromResources();
    }
    SetTargetFrameRate(targetFrameRate);
    m_userDataController = std::make_unique<UserDataController>();
    m_initialized = true;
}

void GDManager::OnLoadDictionaries() {
    engine::log::Info("GDManager.OnLoadDictionaries");
}

GUIManager* GDManager::Gui() {
    // Only a found manager is cached; while the lookup gives null, the next call tries again.
    if (!m_guiManager) m_guiManager = DI::DependencyInjector::Resolve<GUIManager>();
    return m_guiManager;
}

void GDManager::SetPause(bool pause) {
    engine::log::Info(pause ? "SetPause True" : "SetPause False");
    // Repeating the current value changes nothing and raises no second event.
    if (pause == m_isPaused) return;
    if (pause) {
        // Outside MainState no panel appears, but time still stops and the event is still raised.
        // InputPanel is raised after PausePanel is shown, so it ends up in front of it.
        if (dynamic_cast<MainState*>(States::current())) {
            if (GUIManager* gui = Gui()) {
                gui->Show<PausePanel>();
                gui->BringToFront<InputPanel>();
            }
        }
    } else if (GUIManager* gui = Gui()) {
        gui->Hide<PausePanel>();
    }
    // Time scale and flag are set before the event, so listeners that query either see the new
    // state.
    engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
    m_isPaused = pause;
    onPauseChanged.Invoke(pause);
}

void GDManager::UpdateQualitySettings() {
    // A missing profile counts as not low, giving level 1; a stored low choice makes the argument
    // false and gives level 0.
    const bool low = m_userDataController && m_userDataController->userSettings.IsLowQuality;
    UpdateQualitySettings(!low);
}

void GDManager::UpdateQualitySettings(bool isHighSettings) {
    if (engine::IApplication* app = App()) app->SetQualityLevel(isHighSettings ? 1 : 0, true);
}

void GDManager::SetTargetFrameRate(int frameRate) {
    if (engine::IApplication* app = App()) app->SetTargetFrameRate(frameRate);
    lastTargetFrameRate = frameRate;
}

void GDManager::CloseApplication() {
    engine::log::Info("CloseApplication");
    if (engine::IApplication* app = App())
        app->Quit();
    else
        engine::Engine::Get().RequestQuit();
}

void GDManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F7))
        LocalizationManager::SetLanguage(engine::SystemLanguage::English);
    if (engine::Input::GetKeyDown(engine::KeyCode::F8))
        LocalizationManager::SetLanguage(engine::SystemLanguage::Russian);
}

void GDManager::OnApplicationQuit() {
    // The profile is empty until the start-up sequence has filled it; saving it then would replace
    // the player's stored progress with a blank record.
    if (!m_userDataController || !m_profileFilled) {
        engine::log::Warning("GDManager: the profile was not loaded yet, nothing to save on quit");
        return;
    }
    m_userDataController->SaveUserDataLocalAndOnCloud();
}

}  // namespace game
