/*
 * Runs coroutine tasks on a component and steps frames to resume them. A task executes inside
 * StartTask up to its first real suspension, and reports through pointers to the test's locals,
 * which must stay valid while it can be resumed. Stopping by handle, deactivating the object or
 * destroying it ends a task; disabling the component does not.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/TaskScheduler.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Component {};

// Never suspends, so a caller awaiting it carries on within the same step.
Task Immediate(int* counter) {
    ++*counter;
    co_return;
}

Task LongChain(int n, int* counter, bool* done) {
    for (int i = 0; i < n; ++i) co_await Immediate(counter);
    *done = true;
}

Task WaitGame(float s, bool* done) {
    co_await WaitSeconds{s};
    *done = true;
}

Task WaitReal(float s, bool* done) {
    co_await WaitRealtime{s};
    *done = true;
}

// Waits before counting, so starting it adds nothing and each later frame adds one. It never ends
// by itself.
Task Counter(int* frames) {
    for (;;) {
        co_await NextFrame{};
        ++*frames;
    }
}

Task Failing() {
    co_await NextFrame{};
    throw std::runtime_error("child failed");
}

Task CatchesChild(std::string* caught) {
    try {
        co_await Failing();
    } catch (const std::runtime_error& e) {
        *caught = e.what();
    }
}

Task DestroysOwnObject(Component* self, int* after) {
    co_await NextFrame{};
    // Destruction has to be deferred, since self is dereferenced again on the next line.
    Engine::Get().Destroy(self->gameObject());
    self->gameObject()->SetActive(false);  // stops this very task while it runs
    ++*after;                              // the rest of this step still runs safely
    co_await NextFrame{};
    ++*after;  // never reached
}

using TaskTest = testing_support::EngineFixture;

}  // namespace

TEST_F(TaskTest, LongChainOfImmediateTasksDoesNotGrowTheStack) {
    auto* host = E().CreateObject("host")->AddComponent<Host>();
    int counter = 0;
    bool done = false;
    // No frame is stepped, so all the awaits complete inside this call. If each completion nested
    // another resume, 200000 of them would exhaust the stack.
    host->StartTask(LongChain(200000, &counter, &done));
    EXPECT_TRUE(done);
    EXPECT_EQ(counter, 200000);
}

TEST_F(TaskTest, GameTimeWaitsPauseWithTimeScaleRealTimeWaitsDoNot) {
    auto* host = E().CreateObject("host")->AddComponent<Host>();
    bool game = false, real = false;
    host->StartTask(WaitGame(0.5f, &game));
    host->StartTask(WaitReal(0.5f, &real));
    Time::SetTimeScale(0.0f);
    Frames(60);  // one real second
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1.0f);
    // At 60 frames a second, 0.5 s is 30 frames: 29 fall short and 31 are enough, leaving a frame
    // of slack on either side.
    Frames(29);
    EXPECT_FALSE(game);
    Frames(2);
    EXPECT_TRUE(game);
}

TEST_F(TaskTest, DeactivationStopsTasksAndDisablingDoesNot) {
    auto* obj = E().CreateObject("host");
    auto* host = obj->AddComponent<Host>();
    int frames = 0;
    host->StartTask(Counter(&frames));
    Frames(3);
    EXPECT_EQ(frames, 3);
    host->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(frames, 5) << "a disabled component's tasks keep running";
    obj->SetActive(false);
    Frames(3);
    EXPECT_EQ(frames, 5);
    obj->SetActive(true);
    Frames(3);
    EXPECT_EQ(frames, 5) << "reactivation does not revive stopped tasks";
    // Stopped tasks leave the scheduler rather than staying there suspended.
    EXPECT_EQ(E().tasks().count(), 0u);
    EXPECT_NE(host->StartTask(Counter(&frames)), 0u) << "disabled but active: starts";
}

TEST_F(TaskTest, StopByHandleAndErrorsOfChildren) {
    auto* host = E().CreateObject("host")->AddComponent<Host>();
    int frames = 0;
    TaskHandle h = host->StartTask(Counter(&frames));
    Frame();
    host->StopTask(h);
    Frames(3);
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(E().tasks().IsRunning(h));

    std::string caught;
    host->StartTask(CatchesChild(&caught));
    // The child throws when a frame resumes it, and the exception surfaces at the parent's
    // co_await.
    Frames(2);
    EXPECT_EQ(caught, "child failed");
}

TEST_F(TaskTest, ATaskMayDestroyItsOwnObject) {
    auto* host = E().CreateObject("host")->AddComponent<Host>();
    Ref<Host> ref(host);
    int after = 0;
    host->StartTask(DestroysOwnObject(host, &after));
    Frames(4);
    // The increment after the deactivation ran, the one behind the next await did not.
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(E().tasks().count(), 0u);
}

TEST_F(TaskTest, StartingOnAnInactiveObjectIsRefused) {
    auto* obj = E().CreateObject("host");
    auto* host = obj->AddComponent<Host>();
    obj->SetActive(false);
    int frames = 0;
    // Zero is the handle of a task that was not started, so it can be tested like a failure.
    EXPECT_EQ(host->StartTask(Counter(&frames)), 0u);
}
