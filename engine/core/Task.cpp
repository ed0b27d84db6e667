/*
 * Starts coroutine tasks, parks them at their waits and resumes them when those waits are over.
 * While Resume runs a coroutine, a thread-local pointer names its entry, so an awaiter deep inside
 * a child task can record its wait there through SuspendCurrent. ResumeFixed and ResumeFrame later
 * pick the entries that are due. Stopping or finishing only sets a flag, and ReleaseFinished
 * erases the entries afterwards, so list indices hold while tasks start or stop one another.
 */
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/TaskScheduler.h"

namespace engine {
namespace detail {

namespace {
thread_local TaskEntry* t_current = nullptr;
}

// Overwrites the entry's single wait slot. The handle may belong to a child coroutine, which is
// why it is kept apart from the entry's root.
void SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> until) {
    TaskEntry* e = t_current;
    if (!e) {
        log::Error(
            "A frame task waited outside a running task (start it with Component::StartTask); it will never "
            "resume");
        return;
    }
    Engine& engine = Engine::Get();
    e->resume = h;
    e->kind = kind;
    // ResumeFrame skips a wait registered in its own frame: one made in frame 10 is first looked
    // at in frame 11.
    e->registeredFrame = engine.time().frameCount;
    e->until = std::move(until);
    if (kind == WaitKind::GameSeconds)
        e->wakeAt = engine.time().time + seconds;
    else if (kind == WaitKind::RealSeconds)
        e->wakeAt = engine.realtimeSinceStartup() + seconds;
}

}  // namespace detail

using detail::TaskEntry;
using detail::WaitKind;

TaskScheduler::~TaskScheduler() {
    Clear();
}

TaskHandle TaskScheduler::Start(Component* owner, Task task) {
    if (!task.Valid() || !owner) return 0;
    if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        log::Error("Frame task couldn't be started because the object '" + owner->name() + "' is inactive");
        return 0;
    }
    auto entry = std::make_unique<TaskEntry>();
    entry->id = m_nextId++;
    entry->owner = owner;
    entry->root = task.Release();
    entry->resume = entry->root;
    TaskEntry& e = *entry;
    // The entry is listed before its first run, so the task can already be found while it runs.
    // Entries are held by pointer, so the reference stays valid if that run starts more tasks and
    // the vector grows.
    m_entries.push_back(std::move(entry));
    owner->m_taskCount++;
    Resume(e);
    return e.id;
}

// Runs one entry to its next wait or its end. Calls nest when a running task starts another, so
// the outer entry is saved and put back.
void TaskScheduler::Resume(TaskEntry& e) {
    TaskEntry* previous = detail::t_current;
    detail::t_current = &e;
    e.running = true;
    // Reset before the run so that a kind still None afterwards shows that no frame wait was
    // recorded.
    e.kind = WaitKind::None;
    auto h = std::exchange(e.resume, {});
    h.resume();
    e.running = false;
    detail::t_current = previous;
    // The root decides whether the task is over; a finished child merely hands control back to its
    // parent.
    if (e.root.done()) {
        e.finished = true;
        if (auto err = e.root.promise().error)
            GuardedCall("a frame task", e.owner, [&] { std::rethrow_exception(err); });
    } else if (e.kind == WaitKind::None && !e.stopped) {
        log::Error("A frame task suspended on something that is not a frame wait; it is stopped");
        e.stopped = true;
    }
}

TaskEntry* TaskScheduler::FindEntry(TaskHandle handle) const {
    for (auto& e : m_entries)
        if (e->id == handle) return e.get();
    return nullptr;
}

void TaskScheduler::Stop(TaskHandle handle) {
    if (TaskEntry* e = FindEntry(handle)) e->stopped = true;
}

void TaskScheduler::StopAll(Component* owner) {
    for (auto& e : m_entries)
        if (e->owner == owner) e->stopped = true;
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
    TaskEntry* e = FindEntry(handle);
    return e && !e->stopped && !e->finished;
}

std::size_t TaskScheduler::count() const {
    std::size_t n = 0;
    for (auto& e : m_entries) n += (!e->stopped && !e->finished) ? 1 : 0;
    return n;
}

void TaskScheduler::ResumeFixed() {
    // The count is taken up front, so tasks started during the loop wait for a later pass.
    const std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        TaskEntry& e = *m_entries[i];
        if (e.stopped || e.finished || e.running || e.kind != WaitKind::FixedUpdate) continue;
        Resume(e);
    }
}

void TaskScheduler::ResumeFrame() {
    if (m_entries.empty()) return;
    const std::int64_t frame = m_engine.time().frameCount;
    const double gameTime = m_engine.time().time;
    const std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        TaskEntry& e = *m_entries[i];
        if (e.stopped || e.finished || e.running || e.registeredFrame >= frame) continue;
        bool ready = false;
        switch (e.kind) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::GameSeconds:
                // With game time 2.0 and a wait of 0.5, wakeAt is 2.5, and the first frame at or
                // past 2.5 resumes the task.
                ready = gameTime >= e.wakeAt;
                break;
            case WaitKind::RealSeconds:
                ready = m_engine.realtimeSinceStartup() >= e.wakeAt;
                break;
            case WaitKind::Until:
                // A predicate that throws ends its task.
                if (!GuardedCall("the wait condition of a frame task", e.owner,
                                 [&] { ready = !e.until || e.until(); }))
                    e.stopped = true;
                break;
            case WaitKind::FixedUpdate:
            case WaitKind::None:
                break;
        }
        // The predicate may have stopped its own task, hence the second look at the flag.
        if (ready && !e.stopped) Resume(e);
    }
}

void TaskScheduler::ReleaseFinished() {
    std::erase_if(m_entries, [](std::unique_ptr<TaskEntry>& e) {
        // A running coroutine must not be destroyed, so its entry stays for a later call even when
        // stopped.
        if (e->running || !(e->stopped || e->finished)) return false;
        e->owner->m_taskCount--;
        // Destroying the root's frame also destroys the child tasks held in it.
        e->root.destroy();
        return true;
    });
}

void TaskScheduler::Clear() {
    for (auto& e : m_entries) {
        if (e->running) continue;  // cannot happen at teardown; never destroy a running frame
        // Entries hold plain handles that free nothing themselves, so the frames go before the
        // list is cleared.
        e->root.destroy();
    }
    m_entries.clear();
}

}  // namespace engine
