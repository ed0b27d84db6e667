#pragma once
// ValueChangedEvent<T>: the profile's change events (coins, gems, zombie counter). Listeners run in
// the order they were added, all inside one safe call: a listener that throws is logged as an
// exception entry, the setter's caller never sees it, and the listeners after it are skipped for
// that change (the next change reaches all of them again).
//
// A listener is added for an owner (any address the caller owns, typically the panel itself) and
// removed by the same owner; AddUnique replaces an earlier subscription of the owner, which is how
// panels subscribe when they are enabled. A listener whose owner is an engine object (a panel) is
// tied to its life: it is never called once the panel's destroy was requested, and is dropped.

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/services/UtilsCommon.h"

namespace game {

template <class T>
class ValueChangedEvent {
public:
    using Listener = std::function<void(T)>;

    void Add(const void* owner, Listener listener) { Add(owner, engine::LifeLink(), std::move(listener)); }
    template <class C>
    requires std::is_base_of_v<engine::Object, C>
    void Add(C* owner, Listener listener) { Add(owner, engine::LifeLink(owner), std::move(listener)); }
    // Removes every listener of `owner`; a removed listener is not called again, even by a change
    // that is being delivered.
    void Remove(const void* owner) {
        std::erase_if(m_listeners, [&](const std::shared_ptr<Entry>& e) {
            if (e->owner != owner) return false;
            e->removed = true;
            return true;
        });
    }
    void AddUnique(const void* owner, Listener listener) {
        Remove(owner);
        Add(owner, std::move(listener));
    }
    template <class C>
    requires std::is_base_of_v<engine::Object, C>
    void AddUnique(C* owner, Listener listener) {
        Remove(owner);
        Add(owner, std::move(listener));
    }
    void Clear() {
        for (auto& e : m_listeners) e->removed = true;
        m_listeners.clear();
    }
    // Live listeners (those of owners being destroyed are not counted).
    std::size_t Count() const {
        return static_cast<std::size_t>(
            std::count_if(m_listeners.begin(), m_listeners.end(),
                          [](const std::shared_ptr<Entry>& e) { return Live(*e); }));
    }

    void Invoke(T value) const {
        if (m_listeners.empty()) return;
        std::erase_if(m_listeners, [](const std::shared_ptr<Entry>& e) { return !e->life.Alive(); });
        auto snapshot = m_listeners;
        UtilsCommon::SafeCall([&] {
            for (const auto& e : snapshot)
                if (Live(*e)) e->listener(value);
        });
    }

private:
    struct Entry {
        const void* owner;
        engine::LifeLink life;
        Listener listener;
        bool removed = false;
    };
    static bool Live(const Entry& e) { return !e.removed && e.life.Alive(); }
    void Add(const void* owner, engine::LifeLink life, Listener listener) {
        if (!listener) return;
        // Listeners of panels that went without unsubscribing do not pile up between changes.
        if (m_listeners.size() >= m_pruneAt) {
            std::erase_if(m_listeners, [](const std::shared_ptr<Entry>& e) { return !e->life.Alive(); });
            m_pruneAt = std::max<std::size_t>(16, 2 * m_listeners.size());
        }
        m_listeners.push_back(std::make_shared<Entry>(Entry{owner, std::move(life), std::move(listener)}));
    }
    mutable std::vector<std::shared_ptr<Entry>> m_listeners;
    std::size_t m_pruneAt = 16;
};

}  // namespace game
