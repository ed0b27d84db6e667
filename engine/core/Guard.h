#pragma once
// GuardedCall: the one guard around code the caller does not own (component hooks, frame tasks,
// event handlers, physics and scheduler callbacks, thread-pool jobs). Whatever that code throws, a
// std::exception or anything else (`throw 42`), is caught and logged, and the caller goes on: one
// failing listener never stops the frame.
//
//   GuardedCall("Update", component, [&] { component->Update(); });
//   GuardedCall("a thread pool job", job);
//
// The description of the call site is only put together when something was thrown, so a guard on
// a per-frame hook costs nothing while nothing fails.

#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Component;

// The text of the exception being handled: what() of a std::exception, the text of a thrown string,
// otherwise "non-standard exception of type T" with T the thrown type ("int"). Only inside a catch.
std::string CurrentExceptionText();

namespace detail {
// Logs the exception being handled as one exception entry: "Exception: <text> (in <where>)".
void LogGuardedException(std::string_view where) noexcept;
void LogGuardedHookException(const char* hook, const Component* component) noexcept;
}  // namespace detail

// Runs fn(); anything it throws is logged as an exception entry naming `where` (may be empty) and
// does not propagate. True when fn returned normally.
template <class F>
bool GuardedCall(std::string_view where, F&& fn) noexcept {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        detail::LogGuardedException(where);
        return false;
    }
}

// The same for a component's hook: the entry reads "... (in OnTriggerEnter of a component on 'car')".
template <class F>
bool GuardedCall(const char* hook, const Component* component, F&& fn) noexcept {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        detail::LogGuardedHookException(hook, component);
        return false;
    }
}

// The same guard for callers whose log line has a fixed form of its own (the scheduler's
// "Exception in delayed callback: ..." error): `report` receives CurrentExceptionText() and writes
// the line itself. An exception from `report` is dropped.
template <class F, class R>
bool GuardedCallReporting(F&& fn, R&& report) noexcept {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        try {
            report(CurrentExceptionText());
        } catch (...) {
        }
        return false;
    }
}

}  // namespace engine
