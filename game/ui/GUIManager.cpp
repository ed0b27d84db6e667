/*
 * Keeps the list of live panels, the canvas they are placed under and the routing of the back key.
 * A canvas arrives either by registering itself through SetMainCanvas or by the tag search that
 * runs after a scene load and whenever no usable canvas is known. New panels are built under that
 * canvas, and a destroyed panel takes itself out through RemoveInstance. TryToSpendMoney uses the
 * same panels to show the shortage popup.
 */
#include "game/ui/GUIManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/AdService.h"
#include "engine/ui/UiSystem.h"
#include "game/app/GDManager.h"
#include "game/profile/UserDataController.h"
#include "game/services/UtilsCommon.h"
#include "game/ui/BaseCanvas.h"
#include "game/ui/BasePopupPanel.h"

DI_REGISTER_DEPENDENCIES(game::GUIManager);

namespace game {

void GUIManager::Awake() {
    engine::Engine::Get().scenes().sceneLoaded.AddUnique(this, &GUIManager::OnSceneLoaded);
}

void GUIManager::Start() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
}

void GUIManager::OnDestroy() {
    engine::Engine::Get().scenes().sceneLoaded.Remove(this, &GUIManager::OnSceneLoaded);
}

void GUIManager::Update() {
    if (!engine::Input::GetButtonDown(CANCEL_BUTTON_NAME)) return;
    // While a video ad is on screen the back key belongs to the ad (it closes it); the panel under
    // the ad must not take the same press.
    if (const auto* ads = engine::Engine::Get().services().Get<engine::IAdService>())
        if (ads->isShowing()) return;
    ProcessGlobalCancelButtonClick();
}

void GUIManager::OnSceneLoaded(engine::Scene&) {
    UpdateMainContextGO();
}

// Matches the exact dynamic type, so asking for a base class does not return a panel derived from
// it. Dead entries are dropped first because typeid on the dereferenced pointer needs a live
// object.
BaseGUIPanel* GUIManager::FindExact(const std::type_info& type) {
    // A panel whose object was released without its destroy hook (it never woke up) reads null.
    std::erase_if(m_panelsInstances, [](const engine::Ref<BaseGUIPanel>& p) { return !p; });
    for (const auto& panel : m_panelsInstances)
        if (typeid(*panel.Get()) == type) return panel.Get();
    return nullptr;
}

engine::SceneObject* GUIManager::Instantiate(const std::string& className) {
    const engine::Template t = engine::Resources::Load(GUI_PANELS_RESOURCES_PATH + className);
    if (!t) return nullptr;
    engine::SceneObject* canvas = GetAnyCanvasGO();
    if (!canvas) engine::log::Error("canvas == null!");
    return engine::Resources::InstantiateUnder(t, canvas ? canvas->transform() : nullptr);
}

void GUIManager::LogMissingComponent(const std::string& className) {
    engine::log::Error("The template " + std::string(GUI_PANELS_RESOURCES_PATH) + className + " has no " +
                       className + " component");
}

void GUIManager::RemoveInstance(BaseGUIPanel* panel) {
    std::erase_if(m_panelsInstances,
                  [panel](const engine::Ref<BaseGUIPanel>& p) { return !p || p.Get() == panel; });
}

void GUIManager::ProcessGlobalCancelButtonClick() {
    if (m_panelsInstances.empty()) return;
    // Goes from the last entry to the first and stops at the first panel that takes the press, so
    // one press closes at most one panel. Testing before decrementing keeps the unsigned index
    // from wrapping: three entries give 2, 1, 0.
    for (std::size_t i = m_panelsInstances.size(); i-- > 0;) {
        if (i >= m_panelsInstances.size()) continue;
        BaseGUIPanel* panel = m_panelsInstances[i].Get();
        if (!panel || !panel->isActiveAndEnabled()) continue;
        if (panel->ProcessGlobalBackButtonClick()) return;
    }
}

void GUIManager::SetMainCanvas(BaseCanvas* baseCanvas) {
    if (!baseCanvas) return;
    // A canvas component left unset in the scene: its own object holds the panels.
    m_mainCanvasGO = baseCanvas->canvas ? baseCanvas->canvas->gameObject() : baseCanvas->gameObject();
    // Replaced even when unset, so a scaler from the previous canvas is not kept; GetCanvasScale
    // then returns 1.
    m_mainCanvasScaler = baseCanvas->canvasScaler;
}

// With several tagged canvases the last one found wins and an error is logged. With none, the
// current canvas stays as it was.
void GUIManager::UpdateMainContextGO() {
    int found = 0;
    for (BaseCanvas* c : engine::Engine::Get().FindObjectsOfType<BaseCanvas>()) {
        if (!c->gameObject()->CompareTag(engine::ui::MAIN_CANVAS_TAG)) continue;
        engine::log::Info("Canvas founded: " + c->gameObject()->name());
        SetMainCanvas(c);
        ++found;
    }
    if (found > 1) engine::log::Error("Founded more than 1 main canvases!!111");
}

engine::SceneObject* GUIManager::GetAnyCanvasGO() {
    // A canvas marked for destruction still exists for the rest of the frame, but a panel placed
    // under it would go with it, so another one is searched for.
    if (m_mainCanvasGO && !m_mainCanvasGO->IsDestroyRequested()) return m_mainCanvasGO.Get();
    UpdateMainContextGO();
    if (m_mainCanvasGO && m_mainCanvasGO->IsDestroyRequested()) return nullptr;
    return m_mainCanvasGO.Get();
}

float GUIManager::GetCanvasScale() {
    const engine::ui::CanvasScaler* scaler = m_mainCanvasScaler.Get();
    if (!scaler || scaler->referenceResolution.y <= 0.0f) return 1.0f;
    // Screen height over reference height: 1080 over 720 gives 1.5.
    return engine::ui::UiSystem::Ensure().screenSize().y / scaler->referenceResolution.y;
}

void GUIManager::TryToSpendMoney(int cost, bool isSoftMoney, const Action& onEnoughMoney,
                                 const Action& onNotEnoughMoney) {
    // Resolved on demand, so a call before Start has injected the field still works.
    if (!m_gdManager) m_gdManager = DI::DependencyInjector::Resolve<GDManager>();
    const UserDataController* profile = m_gdManager ? m_gdManager->userDataController() : nullptr;
    const std::int64_t balance = profile ? (isSoftMoney ? profile->softMoney() : profile->hardMoney()) : 0;
    // In 64 bits, so a huge price cannot wrap round into "enough".
    const std::int64_t left = balance - static_cast<std::int64_t>(cost);
    // This only checks the balance; taking the money is left to onEnoughMoney. A balance of 300
    // and a cost of 500 leave -200, so the popup is told 200. An exact match leaves 0 and counts
    // as enough. Without a profile the balance is 0, so any positive cost fails.
    if (left < 0) {
        if (BasePopupPanel* popup = GetPanel<BasePopupPanel>()) {
            const std::int64_t missing = std::min<std::int64_t>(-left, std::numeric_limits<int>::max());
            popup->ShowNotEnoughMoneyWarning(static_cast<int>(missing), isSoftMoney, nullptr, nullptr,
                                             nullptr);
        }
        UtilsCommon::SafeCall(onNotEnoughMoney);
    } else {
        UtilsCommon::SafeCall(onEnoughMoney);
    }
}

}  // namespace game
