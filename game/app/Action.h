#pragma once
// Action and ActionT<T>: callbacks with an identity, so that a caller can later remove "the same
// callback" it handed over (the scheduler's RemoveCallback, StopInvokeRepeating). Copies share the
// identity; two Actions made from separate callables never compare equal. An empty Action is none.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace game {

template <class... Args>
class BasicAction {
public:
    using Fn = std::function<void(Args...)>;

    BasicAction() = default;
    BasicAction(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, BasicAction> &&
                                                std::is_invocable_v<F&, Args...>>>
    BasicAction(F&& f) {
        Fn fn(std::forward<F>(f));
        if (fn) m_fn = std::make_shared<const Fn>(std::move(fn));
    }

    explicit operator bool() const { return static_cast<bool>(m_fn); }
    void operator()(Args... args) const {
        if (m_fn) (*m_fn)(std::forward<Args>(args)...);
    }
    friend bool operator==(const BasicAction& a, const BasicAction& b) { return a.m_fn == b.m_fn; }
    friend bool operator==(const BasicAction& a, std::nullptr_t) { return !a.m_fn; }

private:
    std::shared_ptr<const Fn> m_fn;
};

using Action = BasicAction<>;
template <class T>
using ActionT = BasicAction<T>;

}  // namespace game
