/*
 * Checks how a change to a state that needs a scene goes through the loading state: the loader
 * becomes current, the scene loads, then the requested state is entered. Boot builds a state tree
 * in async or sync mode and empties the records, after which tests compare loaded scene names, the
 * transition journal and the log with exact expectations. Tests that loop over modes restart the
 * fixture by hand between passes. The last tests cover the progress bar's stepping and its log
 * output.
 */
#include "game/app/LoadSceneState.h"

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "game/app/LoadingProgressBar.h"
#include "game/app/States.h"
#include "tests/game/app/AppHarness.h"
#include "tests/game/app/TestStates.h"

namespace {

using apptest::g_journal;
using game::States;
using Journal = std::vector<std::string>;

class LoadSceneStateTest : public apptest::AppHarness {
protected:
    // The frame after Spawn lets StateA start before the journal and log are cleared, so a test's
    // records begin with its own first request.
    void Boot(bool async) {
        apptest::g_treeOptions = {};
        apptest::g_treeOptions.asyncSceneLoads = async;
        apptest::RegisterTestContent();
        States::PrepareAutoStartState("StateA");
        States::Spawn(engine::Template("Test/States"));
        Frame();
        engine_->scenes().sceneLoaded.Add(this, [this](engine::Scene& s) { loaded_.push_back(s.name()); });
        g_journal.clear();
        logs_.clear();
    }
    void TearDown() override {
        // Must come before the base teardown, while engine_ is still usable. It also runs for
        // tests that never called Boot and so added no handler.
        engine_->scenes().sceneLoaded.Remove(this);
        AppHarness::TearDown();
    }
    game::LoadSceneState* Loader() { return States::State<game::LoadSceneState>(); }
    // Waits until the loader has no state recorded and no scene switch is pending. The limit makes
    // a stuck load fail in the caller's checks instead of hanging the run.
    void FramesUntilIdle(int limit = 60) {
        for (int i = 0;
             i < limit && (Loader()->currentlyLoadingSceneForState() || engine_->scenes().HasPendingSwitch());
             ++i)
            Frame();
        Frames(2);
    }
    std::vector<std::string> loaded_;
};

TEST_F(LoadSceneStateTest, StateWithSceneIsEnteredAfterItsSceneLoads) {
    for (bool async : {true, false}) {
        SCOPED_TRACE(async ? "async" : "sync");
        Boot(async);
        int aboutToLoad = 0;
        States::onAboutToLoadLevel().Add(this, [&] { ++aboutToLoad; });
        States::Change<apptest::SceneStateA>();
        // Holds in sync mode too: the load does not finish inside Change.
        EXPECT_EQ(States::current(), Loader()) << "the loading state is pushed on top";
        EXPECT_EQ(Loader()->parent(), States::State<apptest::StateA>());
        EXPECT_TRUE(
            Logged(std::string("[LoadSceneState] Loading scene \"TestSceneA\" for state SA (SceneStateA) (") +
                   (async ? "async mode)" : "sync mode)")));
        FramesUntilIdle();
        EXPECT_EQ(loaded_, (Journal{"TestSceneA"}));
        EXPECT_EQ(aboutToLoad, 1);
        EXPECT_EQ(States::current(), States::State<apptest::SceneStateA>());
        // StateA is first paused beneath the loader and exits later, hence both entries ahead of
        // the new state's ENTER.
        EXPECT_EQ(g_journal, (Journal{"StateA:PAUSED", "StateA:EXIT", "SceneStateA:ENTER"}));
        EXPECT_EQ(Loader()->currentlyLoadingSceneForState(), nullptr);
        // The listener captures the local aboutToLoad by reference, so it has to go before this
        // pass ends.
        States::onAboutToLoadLevel().Remove(this);
        // Each mode needs a fresh engine. The closing SetUp also leaves a live fixture for the
        // TearDown that gtest runs itself, and loaded_ is cleared by hand because the fixture
        // object is reused.
        TearDown();
        loaded_.clear();
        SetUp();
    }
}

TEST_F(LoadSceneStateTest, LaterRequestOverridesTheStateToEnter) {
    Boot(true);
    States::Change<apptest::SceneStateA>();
    Frame();
    States::Change<apptest::SceneStateB>();
    // The load in flight is not cancelled; only the state to enter is replaced.
    EXPECT_TRUE(Logged("request while already being loading scene for state SA. Stopping previous loading."));
    FramesUntilIdle();
    // A's scene loads, then B's; only B is entered.
    EXPECT_EQ(loaded_, (Journal{"TestSceneA", "TestSceneB"}));
    EXPECT_EQ(States::current(), States::State<apptest::SceneStateB>());
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "SceneStateA:ENTER"), 0);
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "SceneStateB:ENTER"), 1);
}

TEST_F(LoadSceneStateTest, SameStateRequestedTwiceIsEnteredOnce) {
    Boot(true);
    States::Change<apptest::SceneStateA>();
    Frame();
    States::Change<apptest::SceneStateA>();
    EXPECT_TRUE(Logged("request while already being loading scene for state SA. Ignoring."));
    FramesUntilIdle();
    EXPECT_EQ(loaded_, (Journal{"TestSceneA"}));
    EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "SceneStateA:ENTER"), 1);
    // Its scene is loaded now: a change to it needs no load.
    States::Change<apptest::StateB>();
    States::Change<apptest::SceneStateA>();
    // Checked without running a frame: with the scene loaded, the state is entered within the
    // Change call.
    EXPECT_EQ(States::current(), States::State<apptest::SceneStateA>());
}

TEST_F(LoadSceneStateTest, RefusedPushLeavesNoLoadRecorded) {
    Boot(true);
    // A scene change asked for from inside a running transition is refused...
    States::State<apptest::StateB>()->onEnter = [] { States::Change<apptest::SceneStateA>(); };
    // The refusal is thrown inside onEnter and travels out through the outer Change.
    EXPECT_THROW(States::Change<apptest::StateB>(), game::StateMachineError);
    // A leftover record would make the next request for the same state look like a duplicate,
    // which is ignored.
    EXPECT_EQ(Loader()->currentlyLoadingSceneForState(), nullptr);
    // ...and a later request loads and enters the state.
    States::State<apptest::StateB>()->onEnter = nullptr;
    States::Change<apptest::SceneStateA>();
    FramesUntilIdle();
    EXPECT_EQ(loaded_, (Journal{"TestSceneA"}));
    EXPECT_EQ(States::current(), States::State<apptest::SceneStateA>());
}

TEST_F(LoadSceneStateTest, PlainChangeAwayFromALoadLeavesNoLoadRecorded) {
    // The plain change flushes the loading popup and its load task with it, before or after the
    // task has asked for the scene; the next scene load must still run.
    struct Case {
        bool async;
        int framesBeforeLeaving;
    };
    for (const Case c : {Case{true, 0}, Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(testing::Message() << (c.async ? "async" : "sync") << ", leaving after "
                                        << c.framesBeforeLeaving << " frames");
        Boot(c.async);
        States::Change<apptest::SceneStateA>();
        Frames(c.framesBeforeLeaving);
        States::Change<apptest::StateB>();
        EXPECT_EQ(States::current(), States::State<apptest::StateB>());
        Frames(3);
        EXPECT_EQ(Loader()->currentlyLoadingSceneForState(), nullptr);

        // The abandoned load may still have delivered TestSceneA during the frames above; clearing
        // here keeps it out of the next check.
        loaded_.clear();
        States::Change<apptest::SceneStateB>();
        FramesUntilIdle();
        EXPECT_EQ(loaded_, (Journal{"TestSceneB"}));
        EXPECT_EQ(States::current(), States::State<apptest::SceneStateB>());
        TearDown();
        loaded_.clear();
        SetUp();
    }
}

TEST(LoadingProgressBar, StepRuleCreepsWhileStalledThenTakesTheRealValue) {
    engine::log::SetConsoleEnabled(false);
    game::LoadingProgressBar bar;
    bar.m_minProgressStep = 0.01f;
    struct Step {
        float target;
        float expected;
    };
    // Real progress jumps ahead: the bar follows it. Progress falling back slightly: still creeps.
    const Step steps[] = {{0.3f, 0.3f}, {0.3f, 0.31f}, {0.305f, 0.32f}, {0.9f, 0.9f}, {1.0f, 1.0f}};
    // The steps share one bar, so each result builds on the last: 0.3 again is not ahead, giving
    // 0.31; 0.305 is behind 0.31, giving 0.32; 0.9 is ahead and is taken as it is.
    for (const auto& s : steps) {
        bar.SetProgress(s.target);
        EXPECT_NEAR(bar.progress(), s.expected, 1e-5f) << "target " << s.target;
    }

    // Held at 0.5: climbs by one step per update until within a step of 1, then falls back to 0.5.
    bar.Show();
    EXPECT_EQ(bar.progress(), 0.0f);
    bar.SetProgress(0.5f);
    float previous = bar.progress();
    int climbs = 0;
    for (; climbs < 100; ++climbs) {
        bar.SetProgress(0.5f);
        if (bar.progress() < previous) break;
        EXPECT_NEAR(bar.progress() - previous, 0.01f, 1e-4f);
        EXPECT_LT(bar.progress(), 1.0f);
        previous = bar.progress();
    }
    // Exact equality works because the bar takes the target itself here, not a sum of steps.
    EXPECT_EQ(bar.progress(), 0.5f);
    // From 0.5, 49 steps of 0.01 reach 0.99 and the next would reach 1. Accumulated float error
    // can shift that by one either way. A bar that never fell back would leave climbs at 100 and
    // fail the upper bound.
    EXPECT_GE(climbs, 48);
    EXPECT_LE(climbs, 50);
    engine::log::SetConsoleEnabled(true);
}

TEST_F(LoadSceneStateTest, ProgressIsLoggedAsWholePercent) {
    auto* bar = engine_->CreateObject("Bar")->AddComponent<game::LoadingProgressBar>();
    bar->SetProgress(0.456f);
    // 45.6 percent is rounded to 46, not cut to 45.
    EXPECT_TRUE(Logged("Loading progress: 46%"));
    bar->Show();
    EXPECT_TRUE(Logged("Loading progress: 0%"));
}

}  // namespace
