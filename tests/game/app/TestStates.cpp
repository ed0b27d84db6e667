/*
 * Builds the tree that the state machine tests run on and records what its states go through. Each
 * callback of Journaled runs the base class first and then appends "Class:EVENT" to one shared
 * journal, which thus shows the order across states. BuildTree runs when the template is
 * instantiated, not when it is registered, and reads the tree options then.
 */
#include "tests/game/app/TestStates.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/app/LoadSceneState.h"
#include "game/app/StateRegistry.h"
#include "game/app/States.h"
#include "game/app/TypeName.h"
#include "game/app/WaitGOState.h"
#include "game/content/Content.h"

namespace apptest {

std::vector<std::string> g_journal;
TreeOptions g_treeOptions;

ZR_REGISTER_STATE(StateA);
ZR_REGISTER_STATE(StateA1);
ZR_REGISTER_STATE(StateA11);
ZR_REGISTER_STATE(StateB);

void Journaled::Note(const char* what) {
    // typeid on the object gives its real class, so StateA1 is journaled under its own name
    // although the code is shared.
    g_journal.push_back(game::ClassNameOf(typeid(*this)) + ":" + what);
}
void Journaled::OnEnter() {
    BaseState::OnEnter();
    Note("ENTER");
    // Runs after the entry is written, so "ENTER" is in the journal even when the hook throws.
    if (onEnter) onEnter();
}
void Journaled::OnExit() {
    BaseState::OnExit();
    Note("EXIT");
}
void Journaled::OnPaused() {
    BaseState::OnPaused();
    Note("PAUSED");
}
void Journaled::OnResume() {
    BaseState::OnResume();
    Note("RESUME");
}
void Journaled::OnInit() {
    BaseState::OnInit();
    Note("INIT");
}

namespace {

// Returns the component, so that the caller can configure it or hang further objects below it.
template <class T>
T* Add(engine::Engine& e, const char* name, engine::SceneObject* parent) {
    return e.CreateObject(name, parent->transform())->AddComponent<T>();
}

engine::SceneObject* BuildTree(engine::Engine& e) {
    const TreeOptions& o = g_treeOptions;
    engine::SceneObject* root = e.CreateObject("States");
    root->AddComponent<game::States>()->SetDebugLog(true);
    engine::SceneObject* rs = e.CreateObject("RootState", root->transform());
    rs->AddComponent<game::RootState>();
    auto* a = Add<StateA>(e, "A", rs);
    auto* a1 = Add<StateA1>(e, "A1", a->gameObject());
    Add<StateA11>(e, "A11", a1->gameObject());
    Add<StateB>(e, "B", rs);
    if (o.duplicateStateB) Add<StateB>(e, "B2", rs);
    Add<SceneStateA>(e, "SA", rs)->SetStateScene("TestSceneA");
    Add<SceneStateB>(e, "SB", rs)->SetStateScene("TestSceneB");
    Add<MarkedPopup>(e, "M", rs)->SetIsPopupState(true);
    if (o.withPopupHolder) {
        engine::SceneObject* popups = e.CreateObject("PopupStates", root->transform());
        // P has to stay ahead of P2, since a lookup by class takes the first popup in tree order.
        Add<PopupP>(e, "P", popups);
        Add<PopupP>(e, "P2", popups);
        Add<game::LoadSceneState>(e, "LoadSceneState", popups)->m_asyncLoad = o.asyncSceneLoads;
        Add<game::WaitGOState>(e, "WaitGOState", popups);
    }
    return root;
}

}  // namespace

void RegisterTestContent() {
    game::RegisterGameContent();
    engine::Resources::RegisterTemplate("Test/States", BuildTree);
    for (const char* scene : {"TestSceneA", "TestSceneB"})
        engine::SceneManager::RegisterScene(scene, [scene](engine::Scene&) {
            // Gives each scene one object named after it, such as "TestSceneAObject", by which a
            // loaded scene can be recognised.
            engine::Engine::Get().CreateObject(std::string(scene) + "Object");
        });
}

}  // namespace apptest
