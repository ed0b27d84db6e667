/*
 * Steps the scheduler frame by frame and checks which callbacks run, in what order and on which
 * thread. The fixture creates one TimeHelper; tests queue work through its static methods and then
 * call Frame or Frames, because queued callbacks wait for a frame step. Callbacks made by Note
 * append their text to journal_, which is compared with the expected sequence. Where a test
 * depends on exact times it passes the step length, so 19 steps of 0.1 make 1.9 seconds.
 */
#include "game/app/TimeHelper.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "tests/game/app/AppHarness.h"

namespace {

using game::Action;
using game::TimeHelper;
using Journal = std::vector<std::string>;

class TimeHelperTest : public apptest::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        engine_->CreateObject("TimeHelper")->AddComponent<TimeHelper>();
        // Uses up the new component's first frame, so that the first Frame of a test is an
        // ordinary step.
        Frame();
    }
    // The text is captured by value and outlives the call, but the fixture is captured by pointer,
    // so the callback must not run after the test has ended.
    Action Note(std::string text) {
        return [this, text] { journal_.push_back(text); };
    }
    Journal journal_;
};

// The strings are taken by value because a coroutine copies its parameters into its own frame;
// references to temporaries would dangle after the suspension. The journal is a pointer and must
// outlive the task.
engine::Task NoteTask(Journal* journal, std::string first, std::string later) {
    journal->push_back(first);
    co_await engine::NextFrame{};
    journal->push_back(later);
}

TEST_F(TimeHelperTest, FrameStepRunsItsPartsInOrder) {
    TimeHelper::AddCallback(0.0f, Note("one-shot"));
    TimeHelper::CallFromMainThread(Note("main-thread"));
    // With a period of 100 seconds this fires in the first step and not again within the test.
    TimeHelper::CallFromMainThreadRepeat(Note("repeat"), 0.0f, 100.0f);
    TimeHelper::RunCoroutine(NoteTask(&journal_, "task", "task resumed"));
    TimeHelper::onUpdate() = Note("onUpdate");
    Frame();
    EXPECT_EQ(journal_, (Journal{"one-shot", "main-thread", "repeat", "task", "onUpdate"}));
    journal_.clear();
    Frame();
    // The one-shots are used up and the repeat is not due. The task was started before onUpdate in
    // the first step, but it is resumed after onUpdate in the second.
    EXPECT_EQ(journal_, (Journal{"onUpdate", "task resumed"}));
}

// A callback added from inside a callback waits for the next step even with a delay of zero. A
// callback that keeps adding itself therefore cannot hold up a frame for ever.
TEST_F(TimeHelperTest, CallbackAddedDuringAStepRunsInTheNextStep) {
    TimeHelper::AddCallback(0.0f, [this] {
        journal_.push_back("first");
        TimeHelper::AddCallback(0.0f, Note("added during step"));
    });
    Frame();
    EXPECT_EQ(journal_, (Journal{"first"}));
    Frame();
    EXPECT_EQ(journal_, (Journal{"first", "added during step"}));
}

TEST_F(TimeHelperTest, DelayIsRealTimeAndIgnoresPause) {
    // Stops game time, so the callback can become due only if the delay is measured in real time.
    engine::Time::SetTimeScale(0.0f);
    TimeHelper::AddCallback(2.0f, Note("due"));
    Frames(19, 0.1);  // 1.9 s
    EXPECT_TRUE(journal_.empty());
    // Brings the total to 2.1 seconds, clear of the 2 second limit, so rounding in the added steps
    // of 0.1 cannot decide the result.
    Frames(2, 0.1);
    EXPECT_EQ(journal_, (Journal{"due"}));
    EXPECT_NEAR(TimeHelper::updateDeltaRealtime(), 0.1, 1e-6);
}

TEST_F(TimeHelperTest, FailingCallbackIsLoggedAndTheRestStillRun) {
    TimeHelper::AddCallback(0.0f, [] { throw std::runtime_error("boom"); });
    TimeHelper::AddCallback(0.0f, Note("after"));
    // The repeating list needs its own check, since its callbacks are kept apart from the
    // one-shots above.
    TimeHelper::CallFromMainThreadRepeat([] { throw std::logic_error("repeat boom"); }, 0.0f, 1.0f);
    Frame();
    EXPECT_EQ(journal_, (Journal{"after"}));
    const auto* e = FindLog("Exception in delayed callback: boom");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, engine::LogType::Error);
    EXPECT_TRUE(Logged("Exception in delayed callback: repeat boom"));
}

// Whatever a callback throws (here an int, which no std::exception handler catches) is logged
// with the scheduler's own line, and the frame step goes on.
TEST_F(TimeHelperTest, ANonStandardThrowFromAnyCallbackIsLoggedAndTheStepGoesOn) {
    const Action throws = [] { throw 42; };
    TimeHelper::AddCallback(0.0f, throws);
    TimeHelper::CallFromMainThread<int>([](int) { throw 42; }, 1);
    TimeHelper::CallFromMainThreadRepeat(throws, 0.0f, 100.0f);
    TimeHelper::InvokeRepeating(throws, 0.0f, 100.0f);
    TimeHelper::onUpdate() = [this] {
        journal_.push_back("onUpdate");
        throw 42;
    };
    TimeHelper::AddCallback(0.0f, Note("after"));
    Frames(3);
    // The note runs in the first step although the callback queued before it threw, and onUpdate
    // is called again in each of the three frames although it throws every time.
    EXPECT_EQ(journal_, (Journal{"after", "onUpdate", "onUpdate", "onUpdate"}));
    // One line each from the one-shot, the main-thread call and the repeat, whose long period lets
    // it fire once in three frames.
    EXPECT_EQ(CountLogs("Exception in delayed callback: non-standard exception of type int"), 3);
    // onUpdate three times and the slot callback once, as plain errors.
    int plain = 0;
    // Compares whole messages, so the three lines with the scheduler's prefix are not counted.
    // Three frames of onUpdate plus one run of the slot callback make 4.
    for (const auto& e : logs_) plain += e.message == "non-standard exception of type int" ? 1 : 0;
    EXPECT_EQ(plain, 4);
    // The action is reached through the class and captures this fixture, so it is emptied before
    // the fixture goes away.
    TimeHelper::onUpdate() = nullptr;
}

TEST_F(TimeHelperTest, RemoveCallbackByHolderOrByCallback) {
    Action shared = Note("shared");
    TimeHelper::AddCallback(0.5f, shared);
    TimeHelper::AddCallback(0.5f, shared);
    auto keep = TimeHelper::AddCallback(0.5f, Note("kept"));
    auto drop = TimeHelper::AddCallback(0.5f, Note("dropped"));
    // Removing by callback takes out both entries made from the shared action, while a holder
    // stands for a single entry.
    TimeHelper::RemoveCallback(shared);
    TimeHelper::RemoveCallback(drop);
    // An empty callback is not queued, and the caller gets an empty holder back.
    EXPECT_EQ(TimeHelper::AddCallback(0.0f, nullptr), nullptr);
    Frames(40);
    EXPECT_EQ(journal_, (Journal{"kept"}));
}

TEST_F(TimeHelperTest, RepeatingMainThreadCallbackFiresOncePerStepAtItsPeriod) {
    auto holder = TimeHelper::CallFromMainThreadRepeat(Note("tick"), 0.0f, 0.25f);
    Frames(10, 0.1);  // 1 s: due at 0, 0.25, 0.5, 0.75, 1.0 but at most once per step
    const auto ticks = journal_.size();
    // The call due at 1.0 falls right on the tenth step, and rounding in the summed steps decides
    // whether it still counts, so 4 and 5 are both accepted.
    EXPECT_GE(ticks, 4u);
    EXPECT_LE(ticks, 5u);
    TimeHelper::RemoveRepeatCallback(holder);
    Frames(10, 0.1);
    EXPECT_EQ(journal_.size(), ticks);
}

TEST_F(TimeHelperTest, SixRepeatRequestsForFiveSlots) {
    std::vector<Action> actions;
    for (int i = 0; i < 6; ++i) actions.push_back(Note("slot action " + std::to_string(i)));
    // The actions are kept in a vector because slots are later compared with them and stopped
    // through them; a fresh Note with the same text would be a different callback.
    for (const auto& a : actions) TimeHelper::InvokeRepeating(a, 0.0f, 1.0f);
    Frame();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Logged("Starting RepeatingHost" + std::to_string(i)));
        EXPECT_EQ(TimeHelper::invokeRepeatingAction(i), actions[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(Logged("Starting RepeatingHost5"));
    const auto* e = FindLog("Trying to start InvokeRepeating with no free slots for it");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, engine::LogType::Error);

    // A stop frees the slot, and a start queued in the same frame reuses it.
    TimeHelper::StopInvokeRepeating(actions[2]);
    TimeHelper::InvokeRepeating(actions[5], 0.0f, 1.0f);
    Frame();
    EXPECT_TRUE(Logged("Stopping RepeatingHost2"));
    // Slot 2 is the only free one, so the action that was refused above lands there. This works in
    // a single frame because the stop is handled before the start.
    EXPECT_EQ(TimeHelper::invokeRepeatingAction(2), actions[5]);
}

TEST_F(TimeHelperTest, StopEmptiesEverySlotHoldingTheCallbackAndSlotsRepeat) {
    Action twice = Note("twice");
    // Occupies slot 0 but stays silent: its first call is due after 10 seconds and the test lasts
    // less than 6. It shows that stopping another callback leaves this slot alone.
    TimeHelper::InvokeRepeating(Note("other"), 10.0f, 10.0f);
    TimeHelper::InvokeRepeating(twice, 0.5f, 1.0f);
    TimeHelper::InvokeRepeating(twice, 0.5f, 1.0f);
    Frame();
    Frames(26, 0.1);  // 2.6 s: each copy ran at 0.5, 1.5, 2.5
    // Two copies with three calls each, as every slot repeats on its own even when the callback is
    // the same.
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "twice"), 6);
    TimeHelper::StopInvokeRepeating(twice);
    Frame();
    EXPECT_TRUE(Logged("Stopping RepeatingHost1"));
    EXPECT_TRUE(Logged("Stopping RepeatingHost2"));
    EXPECT_FALSE(Logged("Stopping RepeatingHost0"));
    journal_.clear();
    Frames(30, 0.1);
    EXPECT_TRUE(journal_.empty());
}

TEST_F(TimeHelperTest, RequestWithoutCallbackLeavesNoHostRunningInASlot) {
    // The empty request must not start a host that the next request's slot would then share.
    Action tick = Note("tick");
    TimeHelper::InvokeRepeating(nullptr, 0.0f, 1.0f);
    Frame();
    EXPECT_TRUE(Logged("InvokeRepeating without a callback is ignored"));
    EXPECT_EQ(TimeHelper::invokeRepeatingAction(0), nullptr);
    TimeHelper::InvokeRepeating(tick, 0.5f, 1.0f);
    Frame();
    Frames(20, 0.1);  // 2 s: due at 0.5 and 1.5
    // One tick per due time. A host left over from the empty request would run the same slot a
    // second time and double the entries.
    EXPECT_EQ(journal_, (Journal{"tick", "tick"}));
    TimeHelper::StopInvokeRepeating(tick);
    Frame();
    journal_.clear();
    Frames(30, 0.1);
    EXPECT_TRUE(journal_.empty());
    // The freed slot serves a new repetition once.
    TimeHelper::InvokeRepeating(Note("next"), 0.0f, 10.0f);
    Frames(5, 0.1);
    EXPECT_EQ(journal_, (Journal{"next"}));
}

TEST_F(TimeHelperTest, CallbacksFromOtherThreadsRunOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> values;
    std::vector<std::thread::id> threads;
    // The worker is joined before the frame step, so all 100 calls are queued by then. The vectors
    // need no lock, because the callbacks that fill them run later on the main thread.
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            TimeHelper::CallFromMainThread<int>(
                [&](int v) {
                    values.push_back(v);
                    threads.push_back(std::this_thread::get_id());
                },
                i);
    });
    worker.join();
    Frame();
    ASSERT_EQ(values.size(), 100u);
    // Calls queued by one thread keep their order, so value i stands at index i.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(values[static_cast<std::size_t>(i)], i);
    for (auto id : threads) EXPECT_EQ(id, mainThread);
}

TEST_F(TimeHelperTest, ThreadPoolJobDeliversItsResultOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    // Atomic because the pool thread writes it while the main thread is running. The other results
    // are written by the delivery callback, on the main thread.
    std::atomic<bool> ranElsewhere{false};
    int result = 0;
    std::thread::id deliveredOn;
    TimeHelper::RunInThreadPool<int>(
        [&] {
            ranElsewhere = std::this_thread::get_id() != mainThread;
            return 42;
        },
        [&](int v) {
            result = v;
            deliveredOn = std::this_thread::get_id();
        });
    // A job that fails is logged on its pool thread; nothing is delivered and the pool goes on.
    TimeHelper::RunInThreadPool<int>([]() -> int { throw std::runtime_error("job failed"); },
                                     [&](int) { result = -1; });
    TimeHelper::RunInThreadPool<int>([]() -> int { throw 42; }, [&](int) { result = -2; });
    // The jobs may run on different workers in any order: wait for all of them.
    const std::string failedWithAnInt = "non-standard exception of type int (in a thread pool job)";
    // Each pass sleeps one millisecond and steps a frame, since a finished job delivers its result
    // only in a frame step. The limit of 2000 passes keeps a lost job from hanging the test.
    for (int i = 0; i < 2000 && (result != 42 || !Logged("job failed") || !Logged(failedWithAnInt)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame();
    }
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(ranElsewhere);
    EXPECT_EQ(deliveredOn, mainThread);
    // Leaves time for a wrong delivery: a failed job that still called back would change the
    // result to -1 or -2.
    Frames(3);
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(Logged("job failed"));
    EXPECT_TRUE(Logged(failedWithAnInt));
}

TEST_F(TimeHelperTest, CallWithTimeoutFirstOneWins) {
    // Completion after the timeout: only the timeout callback runs.
    Action complete;
    // The operation only stores its completion, so the timer runs out first. The late call to
    // complete below must then add nothing.
    TimeHelper::CallWithTimeout([&](Action done) { complete = done; }, 0.5f, Note("done"), Note("timeout"));
    Frames(40);
    complete();
    EXPECT_EQ(journal_, (Journal{"timeout"}));

    // Completion inside the operation: only the done callback, and the timer later does nothing.
    journal_.clear();
    TimeHelper::CallWithTimeout([](Action done) { done(); }, 0.5f, Note("done"), Note("timeout"));
    // Runs well past the half second, so a timer that was still live would add its "timeout" here.
    Frames(40);
    EXPECT_EQ(journal_, (Journal{"done"}));
}

TEST_F(TimeHelperTest, CoroutinesOfPlainClassesStartAndStopInTheStep) {
    // The journal comes in as a parameter and not as a capture. Captures live in the lambda
    // object, not in the coroutine's frame, while parameters are copied into the frame.
    auto looping = [](Journal* j) -> engine::Task {
        for (;;) {
            j->push_back("tick");
            co_await engine::NextFrame{};
        }
    };
    const auto id = TimeHelper::RunCoroutine(looping(&journal_));
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(journal_.empty()) << "started by the next frame step";
    Frames(3);
    EXPECT_EQ(journal_.size(), 3u);
    TimeHelper::RemoveCoroutine(id);
    Frames(3);
    // Allows one more tick than before, so the removal may take effect just after the task has
    // been resumed once more.
    EXPECT_LE(journal_.size(), 4u);
    // An empty task is not started, and 0 is the id that says so; a running one has a nonzero id.
    EXPECT_EQ(TimeHelper::RunCoroutine(engine::Task()), 0u);
}

TEST_F(TimeHelperTest, OnlyOneSchedulerSteps) {
    // Callbacks are queued through static methods, not on an object, so a second scheduler that
    // also stepped could interfere. It must report itself and leave the stepping to the first.
    engine_->CreateObject("Second")->AddComponent<TimeHelper>();
    TimeHelper::AddCallback(0.0f, Note("once"));
    Frames(2);
    EXPECT_EQ(journal_, (Journal{"once"}));
    EXPECT_TRUE(Logged("TimeHelper already exists"));
}

}  // namespace
