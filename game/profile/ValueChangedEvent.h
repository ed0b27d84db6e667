#pragma once
// ValueChangedEvent<T>: the profile's change events (coins, gems, zombie counter). Listeners run in
// the order they were added, all inside one safe call: a listener that throws is logged as an
// exception entry, the setter's caller never sees it, and the listeners after it are skipped for
// that change (the next change reaches all of them again).
//
// A listener is added for an owner (any address the caller owns, typically the panel itself) and
// removed by the same owner; AddUnique replaces an earlier subscription of the owner, which is how
// panels subscribe when they are enabled.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/services/UtilsCommon.h"

namespace game {

template <class T>
class ValueChangedEvent {
public:
    using Listener = std::function<void(T)>;

    void Add(const void* owner, Listener listener) {
        if (!listener) return;
        m_listeners.push_back(std::make_shared<Entry>(Entry{owner, std::move(listener)}));
    }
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
    void Clear() {
        for (auto& e : m_listeners) e->removed = true;
        m_listeners.clear();
    }
    std::size_t Count() const { return m_listeners.size(); }

    void Invoke(T value) const {
        if (m_listeners.empty()) return;
        auto snapshot = m_listeners;
        UtilsCommon::SafeCall([&] {
            for (const auto& e : snapshot)
                if (!e->removed) e->listener(value);
        });
    }

private:
    struct Entry {
        const void* owner;
        Listener listener;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> m_listeners;
};

}  // namespace game
