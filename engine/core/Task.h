#pragma once
// Frame tasks: C++20 coroutines owned by a component.
//
//   Task Blink() { while (true) { co_await WaitSeconds(0.5f); Toggle(); } }
//   StartTask(Blink());
//
// A task runs at once up to its first wait, then resumes in later frames: NextFrame in the next
// frame's task phase, WaitForFixedUpdate after the next fixed step, WaitSeconds after that much
// game time (never while time scale is 0), WaitRealtime after that much real time, WaitUntil when
// the predicate holds (checked once per frame). `co_await OtherTask()` runs the other task as a
// child and continues when it has finished; its error is rethrown in the awaiting task. A task ends
// with its owner's object (deactivated or destroyed) or when stopped by handle.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using TaskHandle = std::uint64_t;  // 0 = no task

namespace detail {
struct TaskEntry;
enum class WaitKind { None, NextFrame, FixedUpdate, GameSeconds, RealSeconds, Until };
// Records what the running task's innermost coroutine waits for (called by the awaiters).
void SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> until);
}  // namespace detail

class [[nodiscard]] Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the task awaiting this one, if any
        bool startingInline = false;           // running inside the parent's await_suspend
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation && !p.startingInline) return p.continuation;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : m_handle(h) {}
    Task(Task&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_handle); }
    bool Done() const { return !m_handle || m_handle.done(); }
    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a task runs it as a child. A child that finishes without waiting returns control
    // at once without growing the stack (no reliance on tail calls).
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(std::coroutine_handle<> parent) {
            auto& p = child.promise();
            p.continuation = parent;
            p.startingInline = true;
            child.resume();
            p.startingInline = false;
            return !child.done();
        }
        void await_resume() {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() & { return Awaiter{m_handle}; }
    Awaiter operator co_await() && { return Awaiter{m_handle}; }

private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SuspendCurrent(h, detail::WaitKind::NextFrame, 0.0, {});
    }
    void await_resume() const noexcept {}
};
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SuspendCurrent(h, detail::WaitKind::FixedUpdate, 0.0, {});
    }
    void await_resume() const noexcept {}
};
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SuspendCurrent(h, detail::WaitKind::GameSeconds, seconds, {});
    }
    void await_resume() const noexcept {}
};
struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SuspendCurrent(h, detail::WaitKind::RealSeconds, seconds, {});
    }
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SuspendCurrent(h, detail::WaitKind::Until, 0.0, predicate);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
