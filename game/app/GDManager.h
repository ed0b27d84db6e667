#pragma once
// GDManager: the game-wide manager, a scene component of the start scene that survives scene loads.
// It initialises the shared managers once (before its first frame), owns the player profile for the
// whole run, applies the frame rate and the graphics quality, pauses and resumes the game, saves the
// profile when the application quits and closes the application on request. F7 and F8 switch the
// language to English and Russian (devices with a keyboard).
//
// Quality: level 1 until the profile is filled, then level 0 when the player chose low quality;
// applied when the manager is created and again after every scene load, so a stored low-quality
// choice takes effect with the load of the main scene.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/app/DependencyInjector.h"
#include "game/data/DB.h"
#include "game/locale/LocalizationManager.h"
#include "game/profile/SettingsManager.h"

namespace engine {
class Scene;
}

namespace game {

class GUIManager;
class UserDataController;

class GDManager : public engine::Component {
public:
    static auto DependencyFields() {
        return DI::Dependencies<GDManager>()
            .Field("m_db", &GDManager::m_db)
            .Field("m_guiManager", &GDManager::m_guiManager)
            .Field("m_settingsManager", &GDManager::m_settingsManager)
            .Field("m_localizationManager", &GDManager::m_localizationManager);
    }

    GDManager();
    ~GDManager() override;

    // Settings: the frame rate requested at initialisation.
    int targetFrameRate = 60;
    // The frame rate last applied.
    int lastTargetFrameRate = 0;

    bool isPaused() const { return m_isPaused; }
    // Raised after each real change of the pause state, with the new value.
    engine::Event<bool> onPauseChanged;

    bool initialized() const { return m_initialized; }
    // The single player profile (nullptr before initialisation; never replaced afterwards).
    UserDataController* userDataController() const { return m_userDataController.get(); }
    // Whether the start-up sequence has filled the profile from the saved record. Until then the
    // profile is empty and is never saved over the stored one.
    bool profileFilled() const { return m_profileFilled; }
    void MarkProfileFilled() { m_profileFilled = true; }

    // The one-time initialisation: logs "InitIfNeed" (and "InitIfNeed #2" the first time), creates
    // DB, SettingsManager and LocalizationManager through injection, the analytics hook, loads the
    // design file, applies the frame rate and creates the empty profile.
    void InitIfNeed();
    // Logs "SetPause True|False"; on a real change shows (in the main state) or hides the pause
    // panel, sets the time scale to 0 or 1 and raises onPauseChanged.
    void SetPause(bool pause);
    // The quality from the profile's settings (see the class comment).
    void UpdateQualitySettings();
    // Level 1 when `isHighSettings`, else 0, with expensive changes applied.
    void UpdateQualitySettings(bool isHighSettings);
    void SetTargetFrameRate(int frameRate);
    // Logs "CloseApplication" and quits (the quit hook saves).
    void CloseApplication();
    // The design database's load event.
    void OnLoadDictionaries();

    DB* db() const { return m_db; }
    GUIManager* guiManager() const { return m_guiManager; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(engine::Scene& scene);
    GUIManager* Gui();

    DB* m_db = nullptr;
    GUIManager* m_guiManager = nullptr;
    SettingsManager* m_settingsManager = nullptr;
    LocalizationManager* m_localizationManager = nullptr;
    std::unique_ptr<UserDataController> m_userDataController;
    bool m_initialized = false;
    bool m_isPaused = false;
    bool m_profileFilled = false;
};

}  // namespace game

// The panel manager and the game manager refer to each other; whichever header comes first, both
// classes are complete by the end of it.
#include "game/ui/GUIManager.h"
