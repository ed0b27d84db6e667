/*
 * Runs a state machine on a small test tree and compares the transitions its states record with
 * the expected order. Boot spawns the machine, lets one frame enter the start state and empties
 * the journal and the log; a test then calls the static methods of States and reads the journal,
 * object names, parents and enabled flags. The journal and the tree options are globals shared
 * with the template builder, so options must be set before the template is instantiated, and SetUp
 * resets both for each test.
 */
#include "game/app/States.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "game/app/LoadSceneState.h"
#include "game/app/WaitGOState.h"
#include "tests/game/app/AppHarness.h"
#include "tests/game/app/TestStates.h"

namespace {

using apptest::g_journal;
using game::StateMachineError;
using game::States;
using Journal = std::vector<std::string>;

class StatesTest : public apptest::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        // Without this, a test that asks for a duplicate state or drops the popup holder would
        // hand its broken tree to the next test.
        apptest::g_treeOptions = {};
        g_journal.clear();
    }
    // Spawns the test machine, enters `start` on the first frame, then clears journal and log.
    void Boot(const std::string& start = "StateA") {
        // The order is fixed: the template has to be registered before it is looked up, and the
        // start state named before the spawn. The state is entered only in the frame that follows,
        // so journal and log are cleared after it. A name that is not found leaves the machine at
        // its root.
        apptest::RegisterTestContent();
        States::PrepareAutoStartState(start);
        States::Spawn(engine::Template("Test/States"));
        Frame();
        g_journal.clear();
        logs_.clear();
    }
    // Finds the instance of T in the spawned tree. It throws StateMachineError for a class the
    // tree lacks, so it fits only classes that the template adds.
    template <class T>
    T* S() {
        return States::State<T>();
    }
    // Runs f and returns the text of its StateMachineError. The fallback text equals none of the
    // expected messages, so a call that does not throw fails the comparison. Other exception types
    // pass through and fail the test on their own.
    static std::string Message(const std::function<void()>& f) {
        try {
            f();
        } catch (const StateMachineError& e) {
            return e.what();
        }
        return "<no error>";
    }
    bool LoadingScreenShown() const { return States::instance()->loadingScreenGO()->activeSelf(); }
};

// Goes through the steps of Boot one by one, because the state between Spawn and the first frame
// is part of what is checked.
TEST_F(StatesTest, RegistrationAndStartState) {
    apptest::RegisterTestContent();
    States::PrepareAutoStartState("StateA");
    States::Spawn(engine::Template("Test/States"));
    ASSERT_TRUE(States::isInited());
    States* s = States::instance();
    EXPECT_EQ(s->gameObject()->name(), "States") << "the copy is named like the template";
    EXPECT_TRUE(dynamic_cast<game::RootState*>(States::current()));
    EXPECT_EQ(s->root()->gameObject()->name(), "RootState <Current>");
    EXPECT_FALSE(s->popupStates().empty());
    for (auto* p : s->popupStates()) EXPECT_TRUE(p->isPopupState());
    // Every state was registered once, inactive.
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "StateA:INIT"), 1);
    EXPECT_FALSE(S<apptest::StateB>()->gameObject()->activeSelf());

    States::Spawn(engine::Template("Test/States"));  // a second machine is not made
    EXPECT_EQ(engine_->FindObjectsOfType<States>(true).size(), 1u);

    // Entering the start state is the work of this frame, not of Spawn. The root is paused, A is
    // entered, and the " <Current>" suffix moves from the root's object name to A's.
    Frame();
    EXPECT_EQ(States::current(), S<apptest::StateA>());
    EXPECT_TRUE(Logged("[States] Start state: StateA"));
    EXPECT_TRUE(Logged("[States] \tPAUSED: RootState (RootState)"));
    EXPECT_TRUE(Logged("[States] \tENTER: A (StateA)"));
    // ToString joins the name from the tree with the class name. The suffix that the object name
    // carries at this moment is left out.
    EXPECT_EQ(S<apptest::StateA>()->ToString(), "A (StateA)");
    EXPECT_EQ(S<apptest::StateA>()->gameObject()->name(), "A <Current>");
    EXPECT_EQ(s->root()->gameObject()->name(), "RootState");
    // The machine and its loading screen survive scene loads.
    EXPECT_EQ(s->gameObject()->scene(), engine_->scenes().persistentScene());
    EXPECT_EQ(s->loadingScreenGO()->scene(), engine_->scenes().persistentScene());
}

// Boot is not used here, since it would clear the very log lines that are checked. The failed
// lookup is reported as an error in the log and does not throw.
TEST_F(StatesTest, UnknownStartStateIsLoggedAndMachineStaysAtRoot) {
    apptest::RegisterTestContent();
    States::PrepareAutoStartState("NoSuchState");
    States::Spawn(engine::Template("Test/States"));
    Frame();
    const auto* e = FindLog("[States] Type for state \"NoSuchState\" not found!");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, engine::LogType::Error);
    EXPECT_TRUE(dynamic_cast<game::RootState*>(States::current()));
    // The root may not be current while updates are forwarded.
    EXPECT_TRUE(Logged("Root not allowed to be current!"));
}

TEST_F(StatesTest, PopWithOnlyTheRootIsRefusedAndKeepsTheRootCurrent) {
    // An unknown start state is a short way to a machine whose stack holds nothing but the root.
    Boot("NoSuchState");
    States* s = States::instance();
    // The refusal must come before anything is changed: afterwards the root is still active,
    // enabled and marked as current.
    EXPECT_EQ(Message([] { States::Pop(); }), "Cannot Pop RootState (RootState)");
    EXPECT_EQ(States::current(), s->root());
    EXPECT_TRUE(s->root()->gameObject()->activeSelf());
    EXPECT_TRUE(s->root()->enabled());
    EXPECT_EQ(s->root()->gameObject()->name(), "RootState <Current>");
    // The guard was cleared: a change still goes through.
    States::Change<apptest::StateA>();
    EXPECT_EQ(States::current(), S<apptest::StateA>());
}

// The target's place in the tree decides what happens: a child is nested, an ancestor is
// uncovered, a sibling replaces the current state under their common parent, and a jump over a
// level is refused. The journal is cleared between steps, so each comparison covers one
// transition.
TEST_F(StatesTest, ChangeRebuildsTheStackAlongTheTree) {
    Boot();
    auto* a = S<apptest::StateA>();
    // Child: the current state is paused and the child nested.
    States::Change<apptest::StateA1>();
    EXPECT_EQ(g_journal, (Journal{"StateA:PAUSED", "StateA1:ENTER"}));
    // A paused state keeps its object active and only its component is disabled. The child's
    // object hangs below it and would be switched off together with an inactive parent.
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_FALSE(a->enabled());
    EXPECT_EQ(a->gameObject()->name(), "A");

    // The child's child, one more level:
    g_journal.clear();
    States::Change<apptest::StateA11>();
    EXPECT_EQ(g_journal, (Journal{"StateA1:PAUSED", "StateA11:ENTER"}));

    // Ancestor: everything above it exits and it resumes.
    g_journal.clear();
    States::Change<apptest::StateA>();
    // States leave from the innermost outwards, A11 before A1, and A is resumed, not entered a
    // second time.
    EXPECT_EQ(g_journal, (Journal{"StateA11:EXIT", "StateA1:EXIT", "StateA:RESUME"}));
    EXPECT_EQ(States::current(), a);
    EXPECT_TRUE(a->enabled());
    EXPECT_EQ(a->gameObject()->name(), "A <Current>");
    EXPECT_FALSE(S<apptest::StateA1>()->gameObject()->activeSelf());

    // Sibling: the common parent (the root) is neither paused again nor resumed.
    g_journal.clear();
    States::Change<apptest::StateB>();
    EXPECT_EQ(g_journal, (Journal{"StateA:EXIT", "StateB:ENTER"}));
    // The log was last cleared in Boot, so this covers the whole test so far: none of the changes
    // below the root has touched it.
    EXPECT_FALSE(Logged("RootState (RootState)"));
    EXPECT_FALSE(a->gameObject()->activeSelf());

    // Back to A, then two levels down at once is refused.
    States::Change<apptest::StateA>();
    g_journal.clear();
    // A11 belongs under A1, which is not on the stack while A is current. The call fails before
    // any state is notified, so the journal stays empty.
    EXPECT_EQ(Message([] { States::Change<apptest::StateA11>(); }), "Cannot Change to A11 (StateA11)");
    EXPECT_TRUE(g_journal.empty());
    // The guard was cleared: the next change goes through.
    States::Change<apptest::StateA1>();
    EXPECT_EQ(States::current(), S<apptest::StateA1>());
}

TEST_F(StatesTest, ChangeToCurrentOnlyShowsLoadingScreen) {
    Boot();
    // Hidden first, so that the screen seen below can only come from the Change call.
    States::HideLoadingScreen();
    States::Change<apptest::StateA>();
    EXPECT_TRUE(g_journal.empty());
    EXPECT_TRUE(LoadingScreenShown());
}

TEST_F(StatesTest, MisuseRaisesFixedMessages) {
    Boot();
    struct Case {
        const char* expected;
        std::function<void()> call;
    };
    // Which message comes depends on where the class sits. PopupP lives under the popup holder, so
    // Change does not find it at all, while MarkedPopup stands among the ordinary states and is
    // found, then turned down for its popup mark. Push and State search the popups last and
    // therefore name a popup state in their message.
    const Case cases[] = {
        {"State < Unregistered > not found", [] { States::Change<apptest::Unregistered>(); }},
        {"State < PopupP > not found", [] { States::Change<apptest::PopupP>(); }},
        {"M (MarkedPopup) is popup", [] { States::Change<apptest::MarkedPopup>(); }},
        {"Popup State < StateB > not found", [] { States::Push<apptest::StateB>(); }},
        {"Popup State < Unregistered > not found", [] { States::State<apptest::Unregistered>(); }},
        {"State < Unregistered > not found", [] { States::TryRestart<apptest::Unregistered>(); }},
        {"States allready inited!", [] { States::Init(); }},
    };
    for (const auto& c : cases) EXPECT_EQ(Message(c.call), c.expected);
    EXPECT_EQ(States::current(), S<apptest::StateA>());
    States::Change<apptest::StateB>();  // nothing is left blocked
    EXPECT_EQ(States::current(), S<apptest::StateB>());
}

TEST_F(StatesTest, PopupsArePushedOntoTheCurrentStateAndPoppedBack) {
    Boot();
    auto* a = S<apptest::StateA>();
    auto* p = S<apptest::PopupP>();
    EXPECT_EQ(p->gameObject()->name(), "P") << "State<T> takes the first popup in tree order";
    // Remembered before the push, because pushing moves the popup's object and both ways back have
    // to return it here.
    engine::Transform* holder = p->transform()->parent();

    States::Push<apptest::PopupP>();
    EXPECT_EQ(g_journal, (Journal{"StateA:PAUSED", "PopupP:ENTER"}));
    // A popup has no fixed place in the stack. Its object is hung below whichever state is
    // current, so it becomes active in the hierarchy through that state.
    EXPECT_EQ(p->transform()->parent(), a->transform());
    EXPECT_EQ(p->parent(), a);
    EXPECT_TRUE(p->gameObject()->activeInHierarchy());

    g_journal.clear();
    States::Push<apptest::PopupP>();  // already current
    EXPECT_TRUE(g_journal.empty());

    States::Pop();
    EXPECT_EQ(g_journal, (Journal{"PopupP:EXIT", "StateA:RESUME"}));
    EXPECT_EQ(p->transform()->parent(), holder);
    EXPECT_EQ(States::current(), a);
    EXPECT_EQ(a->gameObject()->name(), "A <Current>");

    // A change from a popup flushes it back to its holder on the way.
    States::Push<apptest::PopupP>();
    g_journal.clear();
    States::Change<apptest::StateB>();
    // A is paused under the popup and exits straight from there, with no RESUME in between.
    EXPECT_EQ(g_journal, (Journal{"PopupP:EXIT", "StateA:EXIT", "StateB:ENTER"}));
    EXPECT_EQ(p->transform()->parent(), holder);
}

TEST_F(StatesTest, WaitGOStatePopsInTheFirstFrameWithoutItsTarget) {
    Boot();
    auto* target = engine_->CreateObject("Dialog");
    auto* wait = S<game::WaitGOState>();
    wait->PushWaiting(target);
    EXPECT_EQ(States::current(), wait);
    Frames(3);
    EXPECT_EQ(States::current(), wait);
    engine_->Destroy(target);
    // Destroying the target changes no state by itself; the waiting state notices the loss and
    // pops while frames run.
    Frames(2);
    EXPECT_EQ(States::current(), S<apptest::StateA>());
    // WaitGOState is not a journaled class, so only the pause and the resume of the state beneath
    // it show up.
    EXPECT_EQ(g_journal, (Journal{"StateA:PAUSED", "StateA:RESUME"}));
}

TEST_F(StatesTest, NestedChangeFromInsideATransitionIsRefused) {
    Boot();
    // The hook runs inside OnEnter, while the outer Change is still in progress. The inner call
    // throws, and the error travels out through the outer Change to Message.
    S<apptest::StateB>()->onEnter = [] { States::Change<apptest::StateA>(); };
    EXPECT_EQ(Message([] { States::Change<apptest::StateB>(); }), "Nested call in state changing!");
    // The same with Push, which shares the guard with Change.
    S<apptest::StateB>()->onEnter = [] { States::Push<apptest::PopupP>(); };
    States::Change<apptest::StateA>();
    EXPECT_EQ(Message([] { States::Change<apptest::StateB>(); }), "Nested call in state changing!");
    // The guard is cleared on the way out: later transitions work.
    S<apptest::StateB>()->onEnter = nullptr;
    States::Change<apptest::StateA>();
    EXPECT_EQ(States::current(), S<apptest::StateA>());
}

TEST_F(StatesTest, TryRestartReentersOnlyTheCurrentClass) {
    Boot();
    std::vector<game::BaseState*> entered;
    States::onEnterToNewState().Add(this, [&](game::BaseState* s) { entered.push_back(s); });
    States::HideLoadingScreen();
    // B is not current, so the call returns false and no state is touched, yet the loading screen
    // still appears.
    EXPECT_FALSE(States::TryRestart<apptest::StateB>());
    EXPECT_TRUE(LoadingScreenShown()) << "shown all the same";
    EXPECT_TRUE(g_journal.empty());

    EXPECT_TRUE(States::TryRestart<apptest::StateA>());
    EXPECT_EQ(g_journal, (Journal{"StateA:EXIT", "StateA:ENTER"}));
    // A restart is announced like a new entry, once and with the same state object.
    EXPECT_EQ(entered, (std::vector<game::BaseState*>{S<apptest::StateA>()}));
    EXPECT_EQ(S<apptest::StateA>()->gameObject()->name(), "A <Current>");
    States::onEnterToNewState().Remove(this);
}

TEST_F(StatesTest, DuplicateOrdinaryStatesStopStartUp) {
    // Puts B2 beside B, both of class StateB. Ordinary states are looked up by class, so a second
    // one would be ambiguous; popups may repeat, as P and P2 do.
    apptest::g_treeOptions.duplicateStateB = true;
    apptest::RegisterTestContent();
    engine::Resources::Instantiate(engine::Template("Test/States"));
    EXPECT_TRUE(Logged("Dublicates states with Type: StateB. Use State with parameters or Popup state."));
}

TEST_F(StatesTest, MissingPopupHolderStopsStartUp) {
    // Leaves out the whole PopupStates branch, including the loading and waiting states that live
    // in it.
    apptest::g_treeOptions.withPopupHolder = false;
    apptest::RegisterTestContent();
    engine::Resources::Instantiate(engine::Template("Test/States"));
    EXPECT_TRUE(Logged("PopupStates child not found"));
}

}  // namespace
