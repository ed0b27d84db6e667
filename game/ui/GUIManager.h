#pragma once
// GUIManager: the one panel manager (a scene component of the start scene that survives scene
// loads; others reach it through the dependency injector). Panels are made on first use from the
// template "GUI/Panels/<class name>" under the current main canvas, and listed in creation order;
// lookups match the exact class. Every frame the back key ("Cancel") goes to the last-created
// active panel that takes it. After every scene load the manager looks for the new main canvas.
//
//   gui->Show<QuitPanel>();            // made on first use, drawn above its siblings
//   if (gui->IsActive<PausePanel>()) ...
//   gui->Hide<PausePanel>();           // never makes a panel

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "game/app/Action.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/app/TypeName.h"
#include "game/ui/BaseGUIPanel.h"

namespace engine {
class Scene;
}

namespace game {

class BaseCanvas;

class GUIManager : public engine::Component {
public:
    static constexpr const char* GUI_PANELS_RESOURCES_PATH = "GUI/Panels/";
    static constexpr const char* CANCEL_BUTTON_NAME = "Cancel";

    static auto DependencyFields() {
        return DI::Dependencies<GUIManager>().Field("m_gdManager", &GUIManager::m_gdManager);
    }

    // --- Panels ---

    // The first listed panel whose run-time class is exactly T (a subclass does not match).
    template <class T>
    T* GetPanelFromInstances() {
        return static_cast<T*>(FindExact(typeid(T)));
    }
    // A new copy of T's template under the main canvas (at the scene root, with "canvas == null!",
    // when there is none), keeping the template's local placement. Not listed. nullptr (logged)
    // when the template is missing or has no T.
    template <class T>
    T* LoadFromResources() {
        engine::SceneObject* copy = Instantiate(ClassName<T>());
        T* panel = copy ? copy->GetComponent<T>() : nullptr;
        if (copy && !panel) LogMissingComponent(ClassName<T>());
        return panel;
    }
    // The listed T, else a new copy appended to the list (active or not as its template is stored).
    // Neither shows nor reorders it.
    template <class T>
    T* GetPanel() {
        if (T* listed = GetPanelFromInstances<T>()) return listed;
        T* panel = LoadFromResources<T>();
        if (panel) m_panelsInstances.emplace_back(panel);
        return panel;
    }
    // GetPanel, then drawn above its siblings and shown (again, when it already is: onShowPanel is
    // raised every time).
    template <class T>
    T* Show() {
        T* panel = GetPanel<T>();
        if (!panel) return nullptr;
        panel->transform()->SetAsLastSibling();
        panel->Show();
        return panel;
    }
    // Hides the listed T, if any, and returns it. Never loads.
    template <class T>
    T* Hide() {
        T* panel = GetPanelFromInstances<T>();
        if (panel) panel->Hide();
        return panel;
    }
    // Draws the listed T, if any, above its siblings. Never loads.
    template <class T>
    void BringToFront() {
        if (T* panel = GetPanelFromInstances<T>()) panel->transform()->SetAsLastSibling();
    }
    // A listed T exists and its object is active in the hierarchy.
    template <class T>
    bool IsActive() {
        T* panel = GetPanelFromInstances<T>();
        return panel && panel->gameObject()->activeInHierarchy();
    }
    void RemoveInstance(BaseGUIPanel* panel);
    // The listed panels in creation order (ones destroyed this frame read null).
    const std::vector<engine::Ref<BaseGUIPanel>>& panelsInstances() const { return m_panelsInstances; }

    // The back key: offered to the listed panels from the last created to the first; the first
    // active and enabled one that takes it handles it, and the walk stops.
    void ProcessGlobalCancelButtonClick();

    // --- Main canvas ---

    void SetMainCanvas(BaseCanvas* baseCanvas);
    // Every loaded BaseCanvas tagged "MAIN_CANVAS" becomes the main canvas in turn (the last wins,
    // with an error when there were several).
    void UpdateMainContextGO();
    // The main canvas's object, searched for again when it is unset or gone; may be nullptr.
    engine::SceneObject* GetAnyCanvasGO();
    engine::SceneObject* mainCanvasGO() const { return m_mainCanvasGO.Get(); }
    engine::ui::CanvasScaler* mainCanvasScaler() const { return m_mainCanvasScaler.Get(); }
    // Screen height in pixels ÷ the main canvas's reference height (1 when there is no scaler).
    float GetCanvasScale();

    // --- Money ---

    // Runs onEnoughMoney when the balance (coins when isSoftMoney, else gems) covers `cost`;
    // otherwise shows the not-enough-money popup with the missing amount and runs onNotEnoughMoney.
    // Only checks: the caller spends. Callbacks go through the safe call.
    void TryToSpendMoney(int cost, bool isSoftMoney, const Action& onEnoughMoney,
                         const Action& onNotEnoughMoney);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    BaseGUIPanel* FindExact(const std::type_info& type);
    engine::SceneObject* Instantiate(const std::string& className);
    static void LogMissingComponent(const std::string& className);
    void OnSceneLoaded(engine::Scene& scene);

    std::vector<engine::Ref<BaseGUIPanel>> m_panelsInstances;
    GDManager* m_gdManager = nullptr;
    engine::Ref<engine::SceneObject> m_mainCanvasGO;
    engine::Ref<engine::ui::CanvasScaler> m_mainCanvasScaler;
};

}  // namespace game
