#pragma once
// States: the application's hierarchical state machine (exactly one per run). The stack of active
// states is the chain of parents from the current state up to the RootState of the "States"
// template tree; popup states (under the "PopupStates" holder) are pushed on top of any state.
// Everything reaches it through the class-wide operations below, on the main thread. Misuse raises
// StateMachineError with a fixed message; nothing here catches it.

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "game/app/BaseState.h"

namespace game {

class States : public engine::Component {
public:
    // Appended to the current state's object name, so it shows in the scene hierarchy.
    static constexpr const char* CURRENT_TAGNAME = " <Current>";
    static constexpr const char* loadingScreenPrefabPath = "GUI/LoadingScreens/LoadingScreenCanvas";

    // --- Class-wide ---
    static States* instance();
    static bool isInited() { return instance() != nullptr; }
    static BaseState* current();
    // Raised after a state was entered, with that state.
    static engine::Event<BaseState*>& onEnterToNewState();
    // Raised before the machine starts a scene load of its own.
    static engine::Event<>& onAboutToLoadLevel();

    // Change to the ordinary state of exactly class T (shows the loading screen first).
    template <class T>
    static void Change() {
        Change(typeid(T));
    }
    static void Change(const std::type_info& type);
    static void Change(BaseState* state);
    // Push the popup state of exactly class T, pausing the current state.
    template <class T>
    static void Push() {
        PushState(typeid(T));
    }
    static void PushState(const std::type_info& type);
    // Leave the current state and resume its parent. With only the root on the stack it raises
    // "Cannot Pop <root>" and changes nothing.
    static void Pop();
    // Re-enter the current state if it is of class T (OnExit, OnEnter); whether it did.
    template <class T>
    static bool TryRestart() {
        return TryRestartState(typeid(T));
    }
    static bool TryRestartState(const std::type_info& type);
    // The ordinary state of class T, else the popup state of class T.
    template <class T>
    static T* State() {
        return static_cast<T*>(StateOf(typeid(T)));
    }
    static BaseState* StateOf(const std::type_info& type);

    // Creates the machine from its template unless one exists; the copy is named like the template.
    static void Spawn(const engine::Template& statesPrefab);
    // Binds the instance to the machine in the loaded scenes and registers its states.
    static void Init();
    static void PrepareAutoStartState(const std::string& name);
    // Starts loading the state's scene through LoadSceneState if it needs one that is not loaded.
    static bool LoadStateScene(BaseState* state);
    static void HideLoadingScreen();
    // Raise onAboutToLoadLevel, then load the scene, replacing the loaded ones.
    static void InitiateLevelLoading(const std::string& sceneName);
    static std::shared_ptr<engine::AsyncOperation> InitiateLevelLoadingAsync(const std::string& sceneName);
    static void SetCurrentTagName(BaseState* state, bool flag);
    static void SetStateActive(BaseState* state, bool active, bool enabled);
    // Whether the "[States]" log lines are written.
    static bool IsLoggingEnabled();

    // --- Instance ---
    void ShowLoadingScreen();
    // Resolves a class name among the game's state classes and changes to it; empty does nothing.
    void ChangeState(const std::string& className);
    void InitStates();

    engine::SceneObject* loadingScreenGO() const { return m_loadingScreenGO.Get(); }
    bool inited() const { return m_inited; }
    const std::vector<BaseState*>& popupStates() const { return m_popupStates; }
    BaseState* root() const { return m_root; }

    // Settings (set in the template).
    void SetDebugLog(bool on) { m_debugLog = on; }
    void SetCallOnUpdate(bool on) { m_callOnUpdate = on; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    static States& Require();
    void ChangeStateImpl(const std::type_info& type);
    void PushStateImpl(const std::type_info& type);
    void PopStateImpl();
    bool TryRestartImpl(const std::type_info& type);
    BaseState* FindRegistered(const std::type_info& type);
    void SetStartState();
    void AutoStart(const std::string& name);
    void CheckAndSetGuard();
    void Push(BaseState* state, bool pauseCurrent);
    void FlushTopState();
    bool ChangeStackToState(BaseState* state);
    void EnterToState(BaseState* state);
    static bool IsConnected(const BaseState* node, const BaseState* state);

    engine::Ref<engine::SceneObject> m_loadingScreenGO;
    bool m_debugLog = false;
    bool m_callOnUpdate = true;
    engine::SceneObject* m_popupRoot = nullptr;
    BaseState* m_root = nullptr;
    BaseState* m_current = nullptr;
    std::unordered_map<std::type_index, BaseState*> m_states;
    std::vector<BaseState*> m_popupStates;
    bool m_inited = false;
    bool state_changing = false;
};

}  // namespace game
