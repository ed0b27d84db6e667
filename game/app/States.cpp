/*
 * Runs the application's state machine as a stack held in the object hierarchy: each state's
 * parent is the one beneath it, and m_current is the top. Static functions find the one live
 * instance and forward to the Impl methods, which take a guard, find the state by exact type and
 * move the stack with Push and FlushTopState. Awake registers the states and enters the root;
 * Start then changes to the start state. A change that needs another scene is handed to
 * LoadSceneState, which asks for the same change again once the scene is active.
 */
#include "game/app/States.h"

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/app/LoadSceneState.h"
#include "game/app/StateRegistry.h"
#include "game/app/StatesStarter.h"
#include "game/app/TypeName.h"
#include "game/services/UtilsCommon.h"

namespace game {
namespace {

// Data behind the static functions. The function given to ClassWide below returns each field to
// its empty value, so a field added here needs a line there too.
struct SharedState {
    States* instance = nullptr;
    std::string autoStartState;
    engine::Event<BaseState*> onEnterToNewState;
    engine::Event<> onAboutToLoadLevel;
};

engine::ClassWide<SharedState> s_shared([](SharedState& s) {
    s.instance = nullptr;
    s.autoStartState.clear();
    s.onEnterToNewState.Clear();
    s.onAboutToLoadLevel.Clear();
});

SharedState& Shared() {
    return *s_shared;
}

// Clears the nested-change guard on every way out of a transition, errors included.
struct GuardReset {
    bool& flag;
    ~GuardReset() { flag = false; }
};

}  // namespace

// --- Class-wide ---

States* States::instance() {
    return Shared().instance;
}

BaseState* States::current() {
    States* s = instance();
    return s ? s->m_current : nullptr;
}

engine::Event<BaseState*>& States::onEnterToNewState() {
    return Shared().onEnterToNewState;
}
engine::Event<>& States::onAboutToLoadLevel() {
    return Shared().onAboutToLoadLevel;
}

bool States::IsLoggingEnabled() {
    States* s = instance();
    return s && s->m_debugLog;
}

// For calls that cannot work without a machine. current(), IsLoggingEnabled() and
// HideLoadingScreen() test the instance themselves and tolerate its absence.
States& States::Require() {
    States* s = instance();
    if (!s) throw StateMachineError("States not found in scene!");
    return *s;
}

void States::Change(const std::type_info& type) {
    Require().ChangeStateImpl(type);
}

void States::Change(BaseState* state) {
    if (!state) throw StateMachineError("State < null > not found");
    // Only the object's dynamic type is passed on, so the state entered is the registered instance
    // of that class.
    Change(typeid(*state));
}

void States::PushState(const std::type_info& type) {
    Require().PushStateImpl(type);
}
void States::Pop() {
    Require().PopStateImpl();
}
bool States::TryRestartState(const std::type_info& type) {
    return Require().TryRestartImpl(type);
}

// Looks among the tree states first, then the popups. Types must match exactly: asking for a base
// class does not find a derived state.
BaseState* States::StateOf(const std::type_info& type) {
    States& s = Require();
    if (auto it = s.m_states.find(type); it != s.m_states.end()) return it->second;
    for (BaseState* p : s.m_popupStates)
        if (typeid(*p) == type) return p;
    throw StateMachineError("Popup State < " + ClassNameOf(type) + " > not found");
}

void States::Spawn(const engine::Template& statesPrefab) {
    if (instance()) return;
    engine::SceneObject* copy = UtilsCommon::LoadAndSpawnGOPrefab(statesPrefab.path(), glm::vec3(0.0f),
                                                                  glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    if (!copy) return;
    const std::string& n = copy->name();
    // Cuts the suffix of a spawned copy: "States(Clone)" becomes "States". A name without a
    // bracket is kept whole.
    copy->SetName(n.substr(0, n.find('(')));
}

void States::Init() {
    if (instance()) throw StateMachineError("States allready inited!");
    auto* found = engine::Engine::Get().FindObjectOfType<States>();
    if (!found) throw StateMachineError("States not found in scene!");
    // Set before InitStates, because the OnInit and OnEnter hooks run in there may already call
    // the static functions.
    Shared().instance = found;
    found->InitStates();
}

void States::PrepareAutoStartState(const std::string& name) {
    Shared().autoStartState = name;
}

bool States::LoadStateScene(BaseState* state) {
    const std::string& scene = state->stateScene();
    // A state with no scene of its own, or whose scene is already active, is entered at once. The
    // second test also ends the detour through LoadSceneState: after the load, the repeated change
    // gets false here and goes ahead.
    if (scene.empty() || scene == engine::Engine::Get().scenes().activeSceneName()) return false;
    State<LoadSceneState>()->LoadSceneAndSetState(state);
    return true;
}

void States::HideLoadingScreen() {
    States* s = instance();
    if (s && s->m_loadingScreenGO) s->m_loadingScreenGO->SetActive(false);
}

void States::InitiateLevelLoading(const std::string& sceneName) {
    onAboutToLoadLevel().Invoke();
    engine::Engine::Get().scenes().LoadScene(sceneName);
}

std::shared_ptr<engine::AsyncOperation> States::InitiateLevelLoadingAsync(const std::string& sceneName) {
    onAboutToLoadLevel().Invoke();
    return engine::Engine::Get().scenes().LoadSceneAsync(sceneName);
}

// Marks the current state by a suffix on its object's name. Adding it twice has no further effect;
// removing it cuts from the marker to the end, and a name that starts with the marker is left
// alone so it cannot become empty.
void States::SetCurrentTagName(BaseState* state, bool flag) {
    engine::SceneObject* o = state->gameObject();
    const std::string& n = o->name();
    const auto pos = n.find(CURRENT_TAGNAME);
    if (flag) {
        if (pos == std::string::npos) o->SetName(n + CURRENT_TAGNAME);
    } else if (pos != std::string::npos && pos > 0) {
        o->SetName(n.substr(0, pos));
    }
}

// Three combinations are used: true/true for the current state, true/false for a paused one and
// false/false for one off the stack. A paused state's object stays active because the state above
// it is its child.
void States::SetStateActive(BaseState* state, bool active, bool enabled) {
    state->gameObject()->SetActive(active);
    state->SetEnabled(enabled);
}

// --- Engine hooks ---

void States::Awake() {
    engine::Engine& e = engine::Engine::Get();
    e.DontDestroyOnLoad(gameObject());
    m_loadingScreenGO = UtilsCommon::LoadAndSpawnGOPrefab(loadingScreenPrefabPath, glm::vec3(0.0f),
                                                          glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    if (m_loadingScreenGO) e.DontDestroyOnLoad(m_loadingScreenGO.Get());
    // Comes after the loading screen is spawned, since Init already enters the root state and runs
    // its hooks.
    Init();
}

void States::OnEnable() {
    Shared().instance = this;
}

void States::Start() {
    SetStartState();
}

void States::Update() {
    // Only the top of the stack is updated; paused states beneath it get no calls.
    if (m_callOnUpdate && m_current) m_current->OnUpdate();
}

void States::FixedUpdate() {
    if (m_callOnUpdate && m_current) m_current->OnFixedUpdate();
}

// --- Start state ---

void States::SetStartState() {
    // A name set through PrepareAutoStartState takes precedence, and a StatesStarter is required
    // only when there is none. The name is cleared after use, so it serves for one start.
    std::string name = Shared().autoStartState;
    if (name.empty()) {
        auto* starter = engine::Engine::Get().FindObjectOfType<StatesStarter>();
        if (!starter) throw StateMachineError("Use StatesStarter for set Start state");
        name = starter->startStateType();
    }
    if (name.empty()) return;
    AutoStart(name);
    Shared().autoStartState.clear();
}

void States::AutoStart(const std::string& name) {
    // Applies only while the root is current, so a change made before Start is not overridden.
    if (!dynamic_cast<RootState*>(m_current) || name.empty()) return;
    if (IsLoggingEnabled()) engine::log::Info(engine::Format("[States] Start state: {0}", name));
    ChangeState(name);
}

void States::ChangeState(const std::string& className) {
    if (className.empty()) return;
    const std::type_info* type = StateRegistry::Find(className);
    if (!type) {
        // An unknown name is logged and leaves the current state in place, whereas an unknown type
        // passed to Change throws.
        engine::log::Error(engine::Format("[States] Type for state \"{0}\" not found!", className));
        return;
    }
    ChangeStateImpl(*type);
}

// --- Registration ---

void States::InitStates() {
    if (m_inited) return;
    m_inited = true;
    m_root = GetComponentInChildren<RootState>(false);
    if (!m_root) throw StateMachineError("Root not found in " + gameObject()->name());

    for (BaseState* s : m_root->gameObject()->GetComponentsInChildren<BaseState>(true)) {
        const std::type_info& type = typeid(*s);
        // The map holds one state per exact class, so a second instance could not be told apart by
        // type.
        if (m_states.count(type))
            throw StateMachineError("Dublicates states with Type: " + ClassNameOf(type) +
                                    ". Use State with parameters or Popup state.");
        m_states[type] = s;
        // Switched off before OnInit, so initialisation does not leave a state running that has
        // not been entered.
        SetStateActive(s, false, false);
        s->OnInit();
    }

    engine::Transform* holder = transform()->Find("PopupStates");
    if (!holder) throw StateMachineError("PopupStates child not found");
    m_popupRoot = holder->gameObject();
    m_popupStates = m_popupRoot->GetComponentsInChildren<BaseState>(true);
    // The holder stays inactive. Push moves a popup out from under it before activating it, and
    // FlushTopState moves it back.
    m_popupRoot->SetActive(false);
    for (BaseState* s : m_popupStates) {
        s->SetIsPopupState(true);
        SetStateActive(s, false, false);
        s->OnInit();
    }

    // The root is entered directly rather than through Push, as there is no earlier state to
    // pause. It must be current before its OnEnter runs.
    m_current = m_root;
    SetStateActive(m_root, true, true);
    SetCurrentTagName(m_root, true);
    EnterToState(m_root);
}

// --- Transitions ---

void States::ShowLoadingScreen() {
    if (m_loadingScreenGO) m_loadingScreenGO->SetActive(true);
}

// Searches the tree states only; popups are kept in m_popupStates and are entered through
// PushState.
BaseState* States::FindRegistered(const std::type_info& type) {
    auto it = m_states.find(type);
    if (it == m_states.end()) {
        state_changing = false;
        throw StateMachineError("State < " + ClassNameOf(type) + " > not found");
    }
    return it->second;
}

// Hooks such as OnExit and OnEnter, and the listeners of onEnterToNewState, run inside a
// transition. One that wants another change must defer it, for example to a task that waits a
// frame.
void States::CheckAndSetGuard() {
    // The transition that set the guard owns it and clears it on its way out.
    if (state_changing) throw StateMachineError("Nested call in state changing!");
    state_changing = true;
}

void States::ChangeStateImpl(const std::type_info& type) {
    ShowLoadingScreen();
    BaseState* state = FindRegistered(type);
    // Must come before the guard is taken: the handover pushes LoadSceneState, which takes the
    // guard itself and would be refused as a nested call.
    if (LoadStateScene(state)) return;  // the scene-loading state changes once the scene is in
    CheckAndSetGuard();
    // Created only after the guard was taken. If it came first, a refused nested call would clear
    // the guard of the transition still running.
    GuardReset reset{state_changing};
    if (state == m_current) return;
    if (state->isPopupState()) throw StateMachineError(state->ToString() + " is popup");
    if (!ChangeStackToState(state)) throw StateMachineError("Cannot Change to " + state->ToString());
}

void States::PushStateImpl(const std::type_info& type) {
    CheckAndSetGuard();
    GuardReset reset{state_changing};
    BaseState* state = nullptr;
    // Popups are not checked for duplicate classes at registration; the first match in the list is
    // used.
    for (BaseState* p : m_popupStates)
        if (typeid(*p) == type) {
            state = p;
            break;
        }
    if (!state) throw StateMachineError("Popup State < " + ClassNameOf(type) + " > not found");
    if (state == m_current) return;
    if (!state->isPopupState()) throw StateMachineError(state->ToString() + " is not popup");
    Push(state, true);
}

void States::PopStateImpl() {
    CheckAndSetGuard();
    GuardReset reset{state_changing};
    // The root has no parent to resume: flushing it would leave the machine without a current
    // state, so a pop with only the root on the stack is refused and changes nothing.
    if (!m_current->parent()) throw StateMachineError("Cannot Pop " + m_current->ToString());
    // Makes the parent current, so the lines below re-enable and resume the state that was paused
    // beneath the popped one.
    FlushTopState();
    SetStateActive(m_current, true, true);
    SetCurrentTagName(m_current, true);
    m_current->OnResume();
}

bool States::TryRestartImpl(const std::type_info& type) {
    ShowLoadingScreen();
    BaseState* state = FindRegistered(type);
    // Only the top of the stack can restart; a state paused beneath another gives false. The
    // restart runs exit and entry in place, without changing the stack, the name marker or the
    // active flags.
    if (state != m_current) return false;
    state->OnExit();
    EnterToState(state);
    return true;
}

void States::Push(BaseState* state, bool pauseCurrent) {
    BaseState* previous = m_current;
    if (previous && pauseCurrent) {
        // The old state is paused while it is still current and enabled, before the new one is
        // activated.
        previous->OnPaused();
        SetCurrentTagName(previous, false);
        SetStateActive(previous, true, false);
    }
    // Keep the stack a parent chain: a popup lives under the state it was pushed onto.
    if (state->isPopupState() && previous) state->transform()->SetParent(previous->transform());
    // Set before EnterToState, so that OnEnter and the listeners already see the new state in
    // current().
    m_current = state;
    SetStateActive(state, true, true);
    SetCurrentTagName(state, true);
    EnterToState(state);
}

void States::FlushTopState() {
    BaseState* top = m_current;
    // The exit hook runs while the state is still current, active and in its place in the
    // hierarchy.
    top->OnExit();
    SetCurrentTagName(top, false);
    SetStateActive(top, false, false);
    // Read before the popup goes back to its holder, because that move breaks the link to the
    // state beneath it.
    BaseState* parent = top->parent();
    if (top->isPopupState()) top->transform()->SetParent(m_popupRoot->transform());
    m_current = parent;
}

// Looks at direct children only, so a state deeper down does not count as connected.
bool States::IsConnected(const BaseState* node, const BaseState* state) {
    for (engine::Transform* child : node->transform()->children())
        if (child->gameObject()->GetComponent<BaseState>() == state) return true;
    return false;
}

// Climbs from the current state to the nearest one that has the target as a direct child, or to
// the target itself. With A and B under Root and A current, Root is the anchor: A is flushed and B
// pushed. With popup P over A, a change to A flushes P and resumes A. A target not reachable this
// way gives false before anything is flushed.
bool States::ChangeStackToState(BaseState* state) {
    BaseState* anchor = nullptr;
    for (BaseState* node = m_current; node;) {
        if (IsConnected(node, state)) {
            anchor = node;
            break;
        }
        BaseState* up = node->parent();
        if (up == state) {
            anchor = state;
            break;
        }
        node = up;
    }
    if (!anchor) return false;
    // Taken before the flushing, after which m_current equals the anchor in either case.
    const bool anchorWasCurrent = anchor == m_current;
    while (m_current && m_current != anchor) FlushTopState();
    if (state != m_current) {
        // A higher anchor was paused when its child was entered and stays paused.
        Push(state, anchorWasCurrent);
    } else {
        SetStateActive(state, true, true);
        SetCurrentTagName(state, true);
        state->OnResume();
    }
    return true;
}

// Listeners are told after the state's own entry work. Resuming a state does not come through
// here, so it raises no event.
void States::EnterToState(BaseState* state) {
    state->OnEnter();
    onEnterToNewState().Invoke(state);
}

}  // namespace game
