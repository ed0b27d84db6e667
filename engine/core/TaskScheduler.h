#pragma once
// The engine's runner of frame tasks (see Task.h). Engine internals; game code starts and stops
// tasks through Component::StartTask / StopTask.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Task.h"

namespace engine {

class Component;
class Engine;

namespace detail {
// The scheduler's record of one started (root) task.
struct TaskEntry {
    TaskHandle id = 0;
    Component* owner = nullptr;
    Task::Handle root;
    std::coroutine_handle<> resume;  // the innermost coroutine to resume
    WaitKind kind = WaitKind::None;
    double wakeAt = 0.0;
    std::function<bool()> until;
    std::int64_t registeredFrame = 0;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};
}  // namespace detail

class TaskScheduler {
public:
    explicit TaskScheduler(Engine& engine) : m_engine(engine) {}
    ~TaskScheduler();

    // Runs the task at once up to its first wait. 0 when the task is empty or its owner inactive.
    TaskHandle Start(Component* owner, Task task);
    // A stopped task is never resumed again; its frame is released at the end of the frame.
    void Stop(TaskHandle handle);
    void StopAll(Component* owner);
    bool IsRunning(TaskHandle handle) const;
    std::size_t count() const;

    void ResumeFixed();      // tasks waiting for the fixed step (after FixedUpdate)
    void ResumeFrame();      // the frame's task phase (after Update)
    void ReleaseFinished();  // end of frame: frees the frames of finished and stopped tasks
    void Clear();            // teardown

private:
    void Resume(detail::TaskEntry& e);
    detail::TaskEntry* FindEntry(TaskHandle handle) const;

    Engine& m_engine;
    std::vector<std::unique_ptr<detail::TaskEntry>> m_entries;
    TaskHandle m_nextId = 1;
};

}  // namespace engine
