// The game boots like the headless runner: "Start" is loaded, the machine registers its states and
// enters StartState; the scene states then load their scenes and survive the loads.

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "game/app/DependencyInjector.h"
#include "game/app/MainState.h"
#include "game/app/SceneReloader.h"
#include "game/app/ShopState.h"
#include "game/app/StartState.h"
#include "game/app/States.h"
#include "game/app/StatesStarter.h"
#include "game/app/TimeHelper.h"
#include "game/content/Content.h"
#include "tests/game/app/AppHarness.h"

namespace {

using game::States;

// Drives the whole app frame by frame and watches it from outside, through the active scene's
// name, the captured log and the live objects.
class StartSceneTest : public apptest::AppHarness {
protected:
    // Leaves the machine inited with StartState current, which the tests rely on before they
    // change state. Content is registered before the load so that "Start" is known by then, and
    // the three frames give the starter time to enter the state and remove itself.
    void Boot() {
        game::RegisterGameContent();
        engine_->scenes().LoadScene("Start");
        Frames(3);
    }
    // Runs frames until `scene` is active and `line` was logged.
    bool FramesUntil(const std::string& scene, const std::string& line, int limit = 30) {
        // The same line is awaited several times in one test, so lines from an earlier load are
        // dropped first. A line logged before this call, even by the state change itself, does not
        // count.
        logs_.clear();
        for (int i = 0; i < limit; ++i) {
            // Both halves are needed: the scene may already be active from before, and then only a
            // new log line proves another load.
            if (engine_->scenes().activeSceneName() == scene && Logged(line)) return true;
            Frame();
        }
        return false;
    }
};

TEST_F(StartSceneTest, BootEntersStartStateWithSchedulerAndLoadingScreen) {
    Boot();
    ASSERT_TRUE(States::isInited());
    EXPECT_TRUE(dynamic_cast<game::StartState*>(States::current()));
    EXPECT_EQ(States::instance()->gameObject()->name(), "States");
    EXPECT_EQ(engine_->FindObjectOfType<game::StatesStarter>(true), nullptr) << "the starter removed itself";
    EXPECT_TRUE(States::instance()->loadingScreenGO()->activeSelf()) << "shown by the start state's change";
    EXPECT_TRUE(Logged("[States] Start state: StartState"));
    EXPECT_NE(engine_->FindObjectOfType<game::TimeHelper>(), nullptr);
}

TEST_F(StartSceneTest, SceneStatesLoadTheirScenesOnEveryEntry) {
    Boot();
    int delayed = 0;
    // Scheduled while "Start" is active and due only after several scene loads, so it fires only
    // if the scheduler outlives them.
    game::TimeHelper::AddCallback(5.0f, [&] { ++delayed; });

    States::Change<game::MainState>();
    // Change does not swap the scene at once; the load completes in the frames that follow.
    EXPECT_EQ(engine_->scenes().activeSceneName(), "Start");
    ASSERT_TRUE(FramesUntil("Main", "Loading garage scene is done!"));
    EXPECT_TRUE(dynamic_cast<game::MainState*>(States::current()));

    States::Change<game::ShopState>();
    ASSERT_TRUE(FramesUntil("CarShop", "Loading shop scene is done!"));
    States::Change<game::MainState>();
    ASSERT_TRUE(FramesUntil("Main", "Loading garage scene is done!"));

    // A change to the current main state does not reload; a restart does.
    States::Change<game::MainState>();
    // "Main" is already active here, so this is false only because no new "done" line appears
    // within the 10 frames.
    EXPECT_FALSE(FramesUntil("Main", "Loading garage scene is done!", 10));
    EXPECT_TRUE(States::TryRestart<game::MainState>());
    EXPECT_TRUE(FramesUntil("Main", "Loading garage scene is done!"));

    // The machine, the loading screen and the scheduler survived every load.
    EXPECT_TRUE(States::isInited());
    EXPECT_NE(States::instance()->loadingScreenGO(), nullptr);
    // 300 frames of 1/60 s are 5 s by themselves, so the callback is due however few frames the
    // loads took. A count of 1 also shows that it does not repeat.
    Frames(300, 1.0 / 60.0);
    EXPECT_EQ(delayed, 1);
}

struct Registry {};  // a plain manager, to see the registry emptied

TEST_F(StartSceneTest, SceneReloaderRebuildsTheActiveSceneAndRemovesItself) {
    Boot();
    States::Change<game::MainState>();
    ASSERT_TRUE(FramesUntil("Main", "Loading garage scene is done!"));
    // A Ref turns false once its object is destroyed, so it can tell the old "Main" object from a
    // new one of the same name.
    engine::Ref<engine::SceneObject> mainObject(engine_->Find("Main"));
    DI::DependencyInjector::Resolve<Registry>();

    auto* reloader = engine_->CreateObject("Reloader")->AddComponent<game::SceneReloader>();
    engine::Ref<engine::SceneObject> reloaderObject(reloader->gameObject());
    std::vector<std::string> loaded;
    // The handler writes to the local list by reference, so it is removed by the same key before
    // the test ends.
    engine_->scenes().sceneLoaded.Add(this, [&](engine::Scene& s) { loaded.push_back(s.name()); });
    Frames(30);  // 0.5 s
    // The raw pointer may be used here because the reloader outlives both loads. After the next 60
    // frames only the Ref may be asked.
    EXPECT_EQ(reloader->sceneName(), "Main");
    // The order matters: going through "Empty" unloads the old copy of "Main" before the new one
    // is built.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Empty", "Main"}));
    EXPECT_FALSE(mainObject) << "a fresh copy of the scene";
    EXPECT_NE(engine_->Find("Main"), nullptr);
    EXPECT_FALSE(DI::DependencyInjector::Contains(typeid(Registry)));
    EXPECT_TRUE(reloaderObject);
    Frames(60);
    EXPECT_FALSE(reloaderObject);
    engine_->scenes().sceneLoaded.Remove(this);
}

}  // namespace
