#pragma once
// A type-indexed bag of service interfaces owned by the Engine (preference store, screen, haptics,
// HTTP, ...). Each platform service is an interface with a desktop implementation and test fakes.

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

class Services {
public:
    template <class I>
    void Set(std::unique_ptr<I> service) {
        auto holder = std::make_unique<Holder<I>>();
        holder->value = std::move(service);
        m_services[std::type_index(typeid(I))] = std::move(holder);
    }
    // The service, or nullptr when none was set.
    template <class I>
    I* Get() const {
        auto it = m_services.find(std::type_index(typeid(I)));
        return it == m_services.end() ? nullptr : static_cast<Holder<I>*>(it->second.get())->value.get();
    }
    template <class I>
    void Remove() {
        m_services.erase(std::type_index(typeid(I)));
    }
    void Clear() { m_services.clear(); }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class I>
    struct Holder : HolderBase {
        std::unique_ptr<I> value;
    };
    std::unordered_map<std::type_index, std::unique_ptr<HolderBase>> m_services;
};

}  // namespace engine
