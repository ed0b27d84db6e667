#pragma once
// Event<Args...>: an ordered list of handlers. A handler added for an (owner, method) pair or for a
// key can be removed by the same pair or key, so "remove any earlier subscription first" is one
// call (AddUnique). A handler added for an engine object (a component, a scene object) is tied to
// its life: from the moment the owner's destroy is requested it is never called again, and it is
// dropped, so a screen that forgets to unsubscribe leaves nothing dangling behind.
//
// Handlers added or removed while the event is being invoked take effect from the next invocation
// on, except that a removed handler (or one whose owner is being destroyed) is never called again.
// A handler that throws is logged (see GuardedCall) and the rest still run.

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Object.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    // A member-function handler, removed by the same owner and method. An owner that is an engine
    // object is tied to the subscription; any other owner must outlive it or remove it first.
    template <class C, class M>
    requires std::is_base_of_v<M, C>
    void Add(C* owner, void (M::*method)(Args...)) {
        Add(owner, MethodKey(method), LifeOf(owner), [owner, method](Args... a) { (owner->*method)(a...); });
    }
    template <class C, class M>
    requires std::is_base_of_v<M, C>
    void Remove(C* owner, void (M::*method)(Args...)) { Remove(owner, MethodKey(method)); }
    // Removes any earlier subscription of the same pair, then adds it: subscribe-once in one call.
    template <class C, class M>
    requires std::is_base_of_v<M, C>
    void AddUnique(C* owner, void (M::*method)(Args...)) {
        Remove(owner, method);
        Add(owner, method);
    }

    // A handler for an engine object, tied to its life as above; removed with Remove(owner).
    template <class C>
    requires std::is_base_of_v<Object, C>
    void Add(C* owner, Fn fn) { Add(owner, Key{}, LifeLink(owner), std::move(fn)); }
    // A handler identified by a key (any address the caller owns; nullptr for anonymous handlers).
    void Add(const void* key, Fn fn) { Add(key, Key{}, LifeLink(), std::move(fn)); }
    void Remove(const void* key) { Remove(key, Key{}); }
    // Removes every handler whose owner or key is `owner`, whatever its method.
    void RemoveAll(const void* owner) {
        std::erase_if(m_handlers,
                      [&](const std::shared_ptr<Handler>& h) { return h->owner == owner && Drop(*h); });
    }
    void Clear() {
        for (auto& h : m_handlers) h->removed = true;
        m_handlers.clear();
    }

    // Live handlers (those of owners being destroyed are not counted).
    std::size_t Count() const {
        return static_cast<std::size_t>(
            std::count_if(m_handlers.begin(), m_handlers.end(),
                          [](const std::shared_ptr<Handler>& h) { return Live(*h); }));
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) const {
        if (m_handlers.empty()) return;
        PruneDead();
        // A snapshot: a handler may add or remove handlers, or drop the last reference to this event's
        // owner's subscription, while the rest run.
        auto snapshot = m_handlers;
        for (const auto& h : snapshot)
            if (Live(*h)) GuardedCall("an event handler", [&] { h->fn(args...); });
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        const void* owner;
        Key method;
        LifeLink life;
        Fn fn;
        bool removed = false;
    };

    template <class C>
    static LifeLink LifeOf(C* owner) {
        if constexpr (std::is_base_of_v<Object, C>)
            return LifeLink(owner);
        else
            return LifeLink();
    }
    template <class M>
    static Key MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    static bool Live(const Handler& h) { return !h.removed && h.life.Alive(); }
    static bool Drop(Handler& h) {
        h.removed = true;
        return true;
    }
    void Add(const void* owner, Key method, LifeLink life, Fn fn) {
        if (m_handlers.size() >= m_pruneAt) {
            PruneDead();
            m_pruneAt = std::max<std::size_t>(16, 2 * m_handlers.size());
        }
        m_handlers.push_back(
            std::make_shared<Handler>(Handler{owner, method, std::move(life), std::move(fn)}));
    }
    void Remove(const void* owner, Key method) {
        std::erase_if(m_handlers, [&](const std::shared_ptr<Handler>& h) {
            return h->owner == owner && h->method == method && Drop(*h);
        });
    }
    // Drops the handlers of owners that are gone or being destroyed.
    void PruneDead() const {
        std::erase_if(m_handlers,
                      [](const std::shared_ptr<Handler>& h) { return !h->life.Alive() && Drop(*h); });
    }

    mutable std::vector<std::shared_ptr<Handler>> m_handlers;
    std::size_t m_pruneAt = 16;
};

}  // namespace engine
