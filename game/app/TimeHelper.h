#pragma once
// TimeHelper: the game's scheduler. Runs callbacks after a delay in real time (pausing the game
// does not hold them back), runs work handed over from other threads on the main thread, repeats
// callbacks at a period, starts and stops frame tasks for plain classes, and runs jobs on a thread
// pool with the result delivered on the main thread. All state is class-wide; one TimeHelper
// component (on a start-scene object that survives scene loads) performs one frame step per frame.
//
// Threads: CallFromMainThread (both forms), CallFromMainThreadRepeat, RemoveRepeatCallback and
// RunInThreadPool may be called from any thread; everything else is main-thread only. The
// main-thread queue and the repeating list each have their own lock, held only to append, remove
// or copy, never while a callback runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "game/app/Action.h"
#include "game/app/ActionHolder.h"

namespace game {

class TimeHelper : public engine::Component {
public:
    static constexpr int REPEATING_SLOTS = 5;

    // Identifies a frame task handed to RunCoroutine (0: none).
    using CoroutineId = std::uint64_t;

    // --- Main thread ---

    // A one-shot callback due `delay` seconds of real time from now; nullptr for an empty callback.
    static std::shared_ptr<ActionHolder> AddCallback(float delay, Action callback);
    static void RemoveCallback(const std::shared_ptr<ActionHolder>& holder);
    // Removes every pending one-shot holder whose callback is `callback`.
    static void RemoveCallback(const Action& callback);
    // Races `actionWithCallback` (given a completion callback) against a `timeout`-second timer:
    // whichever comes first runs its callback, the other then does nothing.
    static void CallWithTimeout(std::function<void(Action done)> actionWithCallback, float timeout,
                                Action onDoneCallback, Action timeoutCallback);
    // Queues a frame task to start on the scheduler component in the next frame step.
    static CoroutineId RunCoroutine(engine::Task task);
    // Queues a task started through RunCoroutine to be stopped in the next frame step.
    static void RemoveCoroutine(CoroutineId id);
    // Repeats `callback` in one of five slots: first after startDelay, then every repeatDelay
    // seconds of real time.
    static void InvokeRepeating(Action callback, float startDelay, float repeatDelay);
    static void StopInvokeRepeating(const Action& callback);

    // --- Any thread ---

    static void CallFromMainThread(Action callback);
    template <class T>
    static void CallFromMainThread(ActionT<T> callback, T param) {
        QueueSync(std::make_shared<ActionHolderWParam<T>>(0.0, 0.0, std::move(callback), std::move(param)));
    }
    // A repeating main-thread callback, first due at `delay` seconds of real time counted from
    // application start, then every `period` seconds.
    static std::shared_ptr<ActionHolder> CallFromMainThreadRepeat(Action callback, float delay, float period);
    static void RemoveRepeatCallback(const std::shared_ptr<ActionHolder>& holder);
    // Removes the first repeating holder whose callback is `callback`.
    static void RemoveRepeatCallback(const Action& callback);
    // Runs `job` on a pool thread and hands its result to `callback` in a later frame step.
    template <class T>
    static void RunInThreadPool(std::function<T()> job, ActionT<T> callback) {
        if (!job) return;
        const bool queued = SubmitToPool([job = std::move(job), callback = std::move(callback)] {
            CallFromMainThread<T>(callback, job());
        });
        if (!queued) LogPoolRefused();
    }

    // --- Hooks and class-wide values ---

    // Run at the end of every frame step / when the application quits (nothing in the game sets them).
    static Action& onUpdate();
    static Action& onApplicationQuit();
    // Real time of the previous frame step, and the real time between it and the current one.
    static double lastUpdateRealtime();
    static double updateDeltaRealtime();
    // The callback in repetition slot i (0..4), or none.
    static Action invokeRepeatingAction(int slot);
    // Pending one-shot callbacks (main thread).
    static std::size_t pendingCallbackCount();

    // The one frame step (see the .cpp for its order).
    static void FrameStep();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    static void QueueSync(std::shared_ptr<ActionHolder> holder);
    static bool SubmitToPool(std::function<void()> work);
    static void LogPoolRefused();
    static void ProcessRepetitionSlots();
    // The host operations RepeatingHost0..4: run slot i's callback, errors logged.
    static void RunRepeatingHost(int slot);
    engine::Task RepeatingHost(int slot, float startDelay, float repeatDelay);
};

}  // namespace game
