#include "game/app/TimeHelper.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"
#include "game/app/ThreadPool.h"

namespace game {
namespace {

using HolderList = std::vector<std::shared_ptr<ActionHolder>>;

struct SchedulerState {
    HolderList callbacks;  // pending one-shot callbacks (main thread)

    std::mutex syncMutex;
    HolderList syncCallbacks;               // queued from any thread
    std::atomic<std::size_t> syncCount{0};  // lets the frame step test for work without the lock

    std::mutex repeatMutex;
    HolderList syncCallbacksRepeat;  // repeating main-thread callbacks, from any thread
    std::atomic<std::size_t> repeatCount{0};
    HolderList tempSyncCallbacksRepeat;  // scratch list of one frame step

    std::vector<std::pair<TimeHelper::CoroutineId, engine::Task>> startQueue;
    std::vector<TimeHelper::CoroutineId> stopQueue;
    std::unordered_map<TimeHelper::CoroutineId, engine::TaskHandle> started;
    TimeHelper::CoroutineId nextCoroutineId = 1;

    std::vector<InvokeRepeatingHolder> invokeRepeatToStart;
    std::vector<Action> invokeRepeatToStop;
    std::array<Action, TimeHelper::REPEATING_SLOTS> invokeRepeatingActions;
    std::array<engine::TaskHandle, TimeHelper::REPEATING_SLOTS> slotTasks{};

    Action onUpdate;
    Action onApplicationQuit;
    double lastUpdateRealtime = 0.0;
    double updateDeltaRealtime = 0.0;

    engine::Ref<TimeHelper> driver;

    std::mutex poolMutex;
    std::unique_ptr<ThreadPool> pool;

    void Reset() {
        // Workers may still be handing results over: stop them before the lists go.
        std::unique_ptr<ThreadPool> oldPool;
        {
            std::lock_guard lock(poolMutex);
            oldPool = std::move(pool);
        }
        if (oldPool) oldPool->Stop();
        callbacks.clear();
        {
            std::lock_guard lock(syncMutex);
            syncCallbacks.clear();
            syncCount = 0;
        }
        {
            std::lock_guard lock(repeatMutex);
            syncCallbacksRepeat.clear();
            repeatCount = 0;
        }
        tempSyncCallbacksRepeat.clear();
        startQueue.clear();
        stopQueue.clear();
        started.clear();
        invokeRepeatToStart.clear();
        invokeRepeatToStop.clear();
        invokeRepeatingActions = {};
        slotTasks = {};
        onUpdate = nullptr;
        onApplicationQuit = nullptr;
        lastUpdateRealtime = 0.0;
        updateDeltaRealtime = 0.0;
        driver = nullptr;
    }
};

// Kept for the process (pool threads may still reach it at exit); each engine's teardown empties it.
engine::ClassWide<SchedulerState> s_scheduler([](SchedulerState& s) { s.Reset(); });

SchedulerState& S() {
    return *s_scheduler;
}

double Now() {
    return engine::Time::realtimeSinceStartupAsDouble();
}

// onUpdate, onApplicationQuit and the slot callbacks: an error is logged as a plain error line.
void RunLogged(const Action& action) {
    if (action)
        engine::GuardedCallReporting(action, [](const std::string& text) { engine::log::Error(text); });
}

}  // namespace

// --- Main thread ---

std::shared_ptr<ActionHolder> TimeHelper::AddCallback(float delay, Action callback) {
    if (!callback) return nullptr;
    auto holder = std::make_shared<ActionHolder>(Now() + delay, 0.0, std::move(callback));
    S().callbacks.push_back(holder);
    return holder;
}

void TimeHelper::RemoveCallback(const std::shared_ptr<ActionHolder>& holder) {
    auto& list = S().callbacks;
    if (auto it = std::find(list.begin(), list.end(), holder); it != list.end()) list.erase(it);
}

void TimeHelper::RemoveCallback(const Action& callback) {
    std::erase_if(S().callbacks, [&](const auto& h) { return h->action() == callback; });
}

void TimeHelper::CallWithTimeout(std::function<void(Action done)> actionWithCallback, float timeout,
                                 Action onDoneCallback, Action timeoutCallback) {
    struct Race {
        bool timeouted = false;
        bool fulfilled = false;
    };
    auto race = std::make_shared<Race>();
    // The timer is not cancelled on completion: it still fires and then does nothing.
    AddCallback(timeout, [race, timeoutCallback] {
        race->timeouted = true;
        if (!race->fulfilled && timeoutCallback) timeoutCallback();
    });
    if (!actionWithCallback) return;
    actionWithCallback(Action([race, onDoneCallback] {
        race->fulfilled = true;
        if (!race->timeouted && onDoneCallback) onDoneCallback();
    }));
}

TimeHelper::CoroutineId TimeHelper::RunCoroutine(engine::Task task) {
    if (!task.Valid()) return 0;
    auto& s = S();
    const CoroutineId id = s.nextCoroutineId++;
    s.startQueue.emplace_back(id, std::move(task));
    return id;
}

void TimeHelper::RemoveCoroutine(CoroutineId id) {
    if (id != 0) S().stopQueue.push_back(id);
}

void TimeHelper::InvokeRepeating(Action callback, float startDelay, float repeatDelay) {
    S().invokeRepeatToStart.push_back({startDelay, repeatDelay, std::move(callback)});
}

void TimeHelper::StopInvokeRepeating(const Action& callback) {
    S().invokeRepeatToStop.push_back(callback);
}

// --- Any thread ---

void TimeHelper::QueueSync(std::shared_ptr<ActionHolder> holder) {
    auto& s = S();
    std::lock_guard lock(s.syncMutex);
    s.syncCallbacks.push_back(std::move(holder));
    s.syncCount.store(s.syncCallbacks.size(), std::memory_order_release);
}

void TimeHelper::CallFromMainThread(Action callback) {
    QueueSync(std::make_shared<ActionHolder>(0.0, 0.0, std::move(callback)));
}

std::shared_ptr<ActionHolder> TimeHelper::CallFromMainThreadRepeat(Action callback, float delay,
                                                                   float period) {
    auto holder = std::make_shared<ActionHolder>(delay, period, std::move(callback));
    auto& s = S();
    std::lock_guard lock(s.repeatMutex);
    s.syncCallbacksRepeat.push_back(holder);
    s.repeatCount.store(s.syncCallbacksRepeat.size(), std::memory_order_release);
    return holder;
}

void TimeHelper::RemoveRepeatCallback(const std::shared_ptr<ActionHolder>& holder) {
    auto& s = S();
    std::lock_guard lock(s.repeatMutex);
    auto& list = s.syncCallbacksRepeat;
    if (auto it = std::find(list.begin(), list.end(), holder); it != list.end()) list.erase(it);
    s.repeatCount.store(list.size(), std::memory_order_release);
}

void TimeHelper::RemoveRepeatCallback(const Action& callback) {
    auto& s = S();
    std::lock_guard lock(s.repeatMutex);
    auto& list = s.syncCallbacksRepeat;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& h) { return h->action() == callback; });
    if (it != list.end()) list.erase(it);
    s.repeatCount.store(list.size(), std::memory_order_release);
}

bool TimeHelper::SubmitToPool(std::function<void()> work) {
    auto& s = S();
    std::lock_guard lock(s.poolMutex);
    if (!s.pool) {
        // Background jobs are few and short (a request, a file): a handful of workers, leaving a
        // core to the main thread.
        const unsigned hw = std::thread::hardware_concurrency();
        s.pool = std::make_unique<ThreadPool>(std::clamp<std::size_t>(hw > 1 ? hw - 1 : 1, 1, 4));
    }
    return s.pool->Submit(std::move(work));
}

void TimeHelper::LogPoolRefused() {
    engine::log::Error("Could not queue thread pool job");
}

// --- Class-wide values ---

Action& TimeHelper::onUpdate() {
    return S().onUpdate;
}
Action& TimeHelper::onApplicationQuit() {
    return S().onApplicationQuit;
}
double TimeHelper::lastUpdateRealtime() {
    return S().lastUpdateRealtime;
}
double TimeHelper::updateDeltaRealtime() {
    return S().updateDeltaRealtime;
}
std::size_t TimeHelper::pendingCallbackCount() {
    return S().callbacks.size();
}

Action TimeHelper::invokeRepeatingAction(int slot) {
    if (slot < 0 || slot >= REPEATING_SLOTS) return nullptr;
    return S().invokeRepeatingActions[static_cast<std::size_t>(slot)];
}

// --- The frame step ---

void TimeHelper::FrameStep() {
    auto& s = S();
    // 1. Real time since the previous step.
    s.updateDeltaRealtime = Now() - s.lastUpdateRealtime;

    // 2. Work handed over from other threads joins the one-shot list.
    if (s.syncCount.load(std::memory_order_acquire) != 0) {
        std::lock_guard lock(s.syncMutex);
        s.callbacks.insert(s.callbacks.end(), s.syncCallbacks.begin(), s.syncCallbacks.end());
        s.syncCallbacks.clear();
        s.syncCount.store(0, std::memory_order_release);
    }

    // 3. Due one-shot callbacks, from a copy: those added now run in a later step at the earliest.
    if (!s.callbacks.empty()) {
        const HolderList copy = s.callbacks;
        for (const auto& holder : copy) {
            if (!holder->IsReady()) continue;
            if (auto it = std::find(s.callbacks.begin(), s.callbacks.end(), holder); it != s.callbacks.end())
                s.callbacks.erase(it);
            holder->Call();
        }
    }

    // 4. Repeating callbacks: each fires at most once per step.
    s.tempSyncCallbacksRepeat.clear();
    if (s.repeatCount.load(std::memory_order_acquire) != 0) {
        std::lock_guard lock(s.repeatMutex);
        s.tempSyncCallbacksRepeat = s.syncCallbacksRepeat;
    }
    for (const auto& holder : s.tempSyncCallbacksRepeat) {
        if (!holder->IsReady()) continue;
        holder->Call();
        holder->IncreaseExecuteTimeByPeriod();
    }

    // 5. Start queued frame tasks on the scheduler component; tasks queued meanwhile join the pass.
    if (!s.startQueue.empty()) {
        TimeHelper* driver = s.driver.Get();
        for (std::size_t i = 0; i < s.startQueue.size(); ++i) {
            auto [id, task] = std::move(s.startQueue[i]);
            if (!driver) continue;
            const engine::TaskHandle handle = driver->StartTask(std::move(task));
            if (handle != 0) s.started[id] = handle;
        }
        s.startQueue.clear();
    }

    // 6. Stop queued frame tasks.
    if (!s.stopQueue.empty()) {
        TimeHelper* driver = s.driver.Get();
        for (CoroutineId id : s.stopQueue) {
            auto it = s.started.find(id);
            if (it == s.started.end()) continue;
            if (driver) driver->StopTask(it->second);
            s.started.erase(it);
        }
        s.stopQueue.clear();
    }
    if (s.started.size() > 64) {
        // Forget tasks that have finished on their own.
        auto& tasks = engine::Engine::Get().tasks();
        std::erase_if(s.started, [&](const auto& e) { return !tasks.IsRunning(e.second); });
    }

    // 7. Repetition slots.
    ProcessRepetitionSlots();

    // 8. The game's per-step hook.
    RunLogged(s.onUpdate);

    // 9. The time this step ran, for the next step's delta.
    s.lastUpdateRealtime = Now();
}

void TimeHelper::ProcessRepetitionSlots() {
    auto& s = S();
    if (s.invokeRepeatToStop.empty() && s.invokeRepeatToStart.empty()) return;
    TimeHelper* driver = s.driver.Get();

    for (const Action& callback : s.invokeRepeatToStop) {
        for (int i = 0; i < REPEATING_SLOTS; ++i) {
            auto& slot = s.invokeRepeatingActions[static_cast<std::size_t>(i)];
            if (!slot || !(slot == callback)) continue;
            engine::log::Info("Stopping RepeatingHost" + std::to_string(i));
            auto& task = s.slotTasks[static_cast<std::size_t>(i)];
            if (driver && task != 0) driver->StopTask(task);
            task = 0;
            slot = nullptr;
        }
    }
    s.invokeRepeatToStop.clear();

    // A slot holds a callback exactly while its host runs: a request without a callback would run
    // a host that nothing can stop and leave the slot looking free to the next request.
    int free = 0;
    for (const auto& slot : s.invokeRepeatingActions) free += slot ? 0 : 1;
    for (const auto& request : s.invokeRepeatToStart) {
        if (!request.action) {
            engine::log::Warning("InvokeRepeating without a callback is ignored");
            continue;
        }
        if (free == 0) {
            engine::log::Error("Trying to start InvokeRepeating with no free slots for it");
            break;
        }
        int i = 0;
        while (s.invokeRepeatingActions[static_cast<std::size_t>(i)]) ++i;
        engine::log::Info("Starting RepeatingHost" + std::to_string(i));
        s.invokeRepeatingActions[static_cast<std::size_t>(i)] = request.action;
        auto& task = s.slotTasks[static_cast<std::size_t>(i)];
        if (driver && task != 0) driver->StopTask(task);
        task =
            driver ? driver->StartTask(driver->RepeatingHost(i, request.startDelay, request.repeatDelay)) : 0;
        --free;
    }
    s.invokeRepeatToStart.clear();
}

void TimeHelper::RunRepeatingHost(int slot) {
    RunLogged(S().invokeRepeatingActions[static_cast<std::size_t>(slot)]);
}

engine::Task TimeHelper::RepeatingHost(int slot, float startDelay, float repeatDelay) {
    // Due times on the real-time clock, kept on schedule rather than drifting by a frame per run.
    double due = Now() + startDelay;
    for (;;) {
        co_await engine::WaitRealtime{static_cast<float>(std::max(0.0, due - Now()))};
        RunRepeatingHost(slot);
        due = repeatDelay > 0.0f ? due + repeatDelay : Now();
    }
}

// --- Component ---

void TimeHelper::Awake() {
    auto& s = S();
    if (s.driver && s.driver.Get() != this) {
        // Exactly one scheduler steps per frame (a reloaded start scene brings a second one).
        engine::log::Warning("TimeHelper already exists; the duplicate is removed");
        engine::Engine::Get().Destroy(this);
        return;
    }
    s.driver = this;
    engine::Engine::Get().DontDestroyOnLoad(transform()->root()->gameObject());
}

void TimeHelper::Update() {
    if (S().driver.Get() == this) FrameStep();
}

void TimeHelper::OnDestroy() {
    auto& s = S();
    if (s.driver.Get() == this) s.driver = nullptr;
}

void TimeHelper::OnApplicationQuit() {
    if (S().driver.Get() == this) RunLogged(S().onApplicationQuit);
}

}  // namespace game
