#pragma once
// ClassWide<T>: the one home of a class's class-wide state (its instance pointer, its registry,
// its shared lists). The state is made on first use and reset when an engine is torn down, so the
// next engine (the next test) starts clean. It is kept for the process and never destroyed:
// worker threads and exit-time code may still reach it after main returns.
//
//   struct Shared { States* instance = nullptr; std::string autoStartState; };
//   engine::ClassWide<Shared> s_shared;            // at namespace scope in the class's .cpp
//   s_shared->instance = this;
//
// The reset assigns a fresh T, or runs the given function (a cache that must close what it holds).
// Declare a slot at namespace scope: its constructor is constexpr, so it is ready before any
// static initialiser can use it.

#include <functional>
#include <mutex>

namespace engine {

namespace detail {
// Registers a reset that runs when an engine is torn down (in the order of registration).
void AddClassWideReset(std::function<void()> reset);
}  // namespace detail

template <class T>
class ClassWide {
public:
    using Reset = void (*)(T&);

    constexpr ClassWide() : m_reset(&AssignFresh) {}
    constexpr explicit ClassWide(Reset reset) : m_reset(reset) {}
    ClassWide(const ClassWide&) = delete;
    ClassWide& operator=(const ClassWide&) = delete;

    T& Get() {
        std::call_once(m_once, [this] {
            m_value = new T();
            detail::AddClassWideReset([this] { m_reset(*m_value); });
        });
        return *m_value;
    }
    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }

private:
    static void AssignFresh(T& value) { value = T(); }

    std::once_flag m_once;
    T* m_value = nullptr;
    Reset m_reset = nullptr;
};

}  // namespace engine
