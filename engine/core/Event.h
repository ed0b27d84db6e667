#pragma once
// Event<Args...>: an ordered list of handlers. A handler added for an (object, method) pair or for a
// key can be removed by the same pair or key. Handlers added or removed while the event is being
// invoked take effect from the next invocation on, except that a removed handler is never called
// again. A handler that throws is logged and the rest still run.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Guard.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    // Adds a member-function handler; `owner` must outlive the subscription or remove it first.
    template <class C>
    void Add(C* owner, void (C::*method)(Args...)) {
        Add(owner, MethodKey(method), [owner, method](Args... a) { (owner->*method)(a...); });
    }
    template <class C>
    void Remove(C* owner, void (C::*method)(Args...)) {
        Remove(owner, MethodKey(method));
    }
    // Removes any earlier subscription of the same pair, then adds it: subscribe-once in one call.
    template <class C>
    void AddUnique(C* owner, void (C::*method)(Args...)) {
        Remove(owner, method);
        Add(owner, method);
    }

    // Handlers identified by a key (any address the caller owns; nullptr for anonymous handlers).
    void Add(const void* key, Fn fn) { Add(key, Key{}, std::move(fn)); }
    void Remove(const void* key) { Remove(key, Key{}); }
    // Removes every handler whose owner or key is `owner`, whatever its method.
    void RemoveAll(const void* owner) {
        std::erase_if(m_handlers, [&](const std::shared_ptr<Handler>& h) {
            if (h->owner != owner) return false;
            h->removed = true;
            return true;
        });
    }
    void Clear() {
        for (auto& h : m_handlers) h->removed = true;
        m_handlers.clear();
    }

    bool Empty() const { return m_handlers.empty(); }
    std::size_t Count() const { return m_handlers.size(); }

    void Invoke(Args... args) const {
        if (m_handlers.empty()) return;
        auto snapshot = m_handlers;
        for (const auto& h : snapshot) {
            if (h->removed) continue;
            GuardedCall("an event handler", [&] { h->fn(args...); });
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        const void* owner;
        Key method;
        Fn fn;
        bool removed = false;
    };

    template <class M>
    static Key MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    void Add(const void* owner, Key method, Fn fn) {
        m_handlers.push_back(std::make_shared<Handler>(Handler{owner, method, std::move(fn)}));
    }
    void Remove(const void* owner, Key method) {
        std::erase_if(m_handlers, [&](const std::shared_ptr<Handler>& h) {
            if (h->owner != owner || h->method != method) return false;
            h->removed = true;
            return true;
        });
    }

    std::vector<std::shared_ptr<Handler>> m_handlers;
};

}  // namespace engine
