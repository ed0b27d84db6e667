#include "game/app/DependencyInjector.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace DI {
namespace {

// One registry value: the placeholder while the class is under construction, else its instance.
struct MapValue {
    bool placeholder = false;
    Instance instance;
};

struct InstanceRegistry {
    std::unordered_map<std::type_index, MapValue> instancesMap;
    // Plain managers dropped by ClearAll/RemoveObject. They stay alive until the engine goes,
    // because fields of objects that survive may still point at them.
    std::vector<std::shared_ptr<void>> retired;
};

engine::ClassWide<InstanceRegistry> s_instances([](InstanceRegistry& r) {
    r.instancesMap.clear();
    r.retired.clear();
});

InstanceRegistry& Instances() {
    return *s_instances;
}

// Declaration lists, process-wide: they describe classes, not instances, and survive teardown.
struct ClassTable {
    std::unordered_map<std::type_index, detail::ClassEntry> entries;
    // Run-time class -> nearest declared class (nullptr: none), for classes without a list.
    std::unordered_map<std::type_index, const std::type_info*> nearest;
};

ClassTable& Classes() {
    static ClassTable table;
    return table;
}

void* ValueOf(const Instance& i) {
    if (i.isComponent) return i.component ? i.ptr : nullptr;
    return i.ptr;
}

void Retire(MapValue& value) {
    if (value.instance.owner) Instances().retired.push_back(std::move(value.instance.owner));
}

// Whether `ancestor` is on the declared base chain of `type` (itself excluded).
bool IsDeclaredBaseOf(const std::type_info& ancestor, const std::type_info& type) {
    auto& entries = Classes().entries;
    auto it = entries.find(type);
    while (it != entries.end() && it->second.base) {
        if (*it->second.base == ancestor) return true;
        it = entries.find(*it->second.base);
    }
    return false;
}

}  // namespace

Instance MakeSceneInstance(const TypeInfo& type, engine::Component* found, void* asT) {
    std::string text;
    if (found) text = found->gameObject()->name() + " (" + game::ClassNameOf(typeid(*found)) + ")";
    engine::log::Info("Startup logging: DI searches for the instance of the type " + type.name() +
                      ". Result = " + text);
    Instance i;
    i.isComponent = true;
    i.ptr = asT;
    i.component = found;
    return i;
}

void* DependencyInjector::Resolve(const TypeInfo& type) {
    auto& map = Instances().instancesMap;
    if (auto it = map.find(type.id()); it != map.end()) {
        if (it->second.placeholder)
            throw CyclicDependencyError("Cyclic dependency detected in " + type.name());
        return ValueOf(it->second.instance);
    }
    map[type.id()] = MapValue{true, {}};
    // A constructor that throws leaves the placeholder behind, so later requests report the cycle
    // error rather than half-building the manager again.
    Instance created = type.Create();
    auto& slot = map[type.id()];  // looked up again: the constructor may have grown the map
    slot.placeholder = false;
    slot.instance = std::move(created);
    return ValueOf(slot.instance);
}

void DependencyInjector::RemoveType(const std::type_info& type) {
    auto& map = Instances().instancesMap;
    auto it = map.find(type);
    if (it == map.end()) return;
    Retire(it->second);
    map.erase(it);
}

void DependencyInjector::ClearAll() {
    auto& map = Instances().instancesMap;
    for (auto& [id, value] : map) Retire(value);
    map.clear();
}

bool DependencyInjector::Contains(const std::type_info& type) {
    return Instances().instancesMap.count(type) != 0;
}

bool DependencyInjector::IsRegistered(const std::type_info& type) {
    return Classes().entries.count(type) != 0;
}

void DependencyInjector::AddClass(const std::type_info& type, ClassEntry entry) {
    auto& table = Classes();
    entry.self = &type;
    table.entries.emplace(type, std::move(entry));
    table.nearest.clear();  // a new list may be nearer for some run-time class
}

std::vector<const DependencyField*> DependencyInjector::GetDependencyFields(const std::type_info& type) {
    std::vector<const DependencyField*> out;
    std::unordered_set<std::string> seen;
    auto& entries = Classes().entries;
    for (auto it = entries.find(type); it != entries.end();) {
        for (const auto& f : it->second.fields)
            if (seen.insert(f.member).second) out.push_back(&f);
        if (!it->second.base) break;
        it = entries.find(*it->second.base);
    }
    return out;
}

bool DependencyInjector::HasDependencyAttribute(const std::type_info& type, const std::string& fieldName) {
    for (const auto* f : GetDependencyFields(type))
        if (f->name == fieldName) return true;
    return false;
}

void DependencyInjector::InjectChain(const std::type_info& first, void* target) {
    std::unordered_set<std::string> seen;
    auto& entries = Classes().entries;
    void* ptr = target;
    for (auto it = entries.find(first); it != entries.end();) {
        // Copy the list: resolving may register more classes and rehash the table.
        const detail::ClassEntry entry = it->second;
        for (const auto& f : entry.fields)
            if (seen.insert(f.member).second) f.assign(ptr, Resolve(*f.declaredType));
        if (!entry.base) break;
        ptr = entry.toBase(ptr);
        it = entries.find(*entry.base);
    }
}

void DependencyInjector::InjectPlain(const std::type_info& type, void* target) {
    if (IsRegistered(type)) InjectChain(type, target);
}

void DependencyInjector::InjectObject(engine::Object* target) {
    auto& table = Classes();
    const std::type_info& runtime = typeid(*target);
    const std::type_info* declared = nullptr;
    if (table.entries.count(runtime)) {
        declared = &runtime;
    } else if (auto c = table.nearest.find(runtime); c != table.nearest.end()) {
        declared = c->second;
    } else {
        // The most derived declared class that the object is an instance of.
        std::vector<const std::type_info*> matches;
        for (auto& [id, entry] : table.entries)
            if (entry.fromObject && entry.fromObject(target)) matches.push_back(entry.self);
        for (const auto* m : matches) {
            bool hasDerived = false;
            for (const auto* other : matches) hasDerived = hasDerived || IsDeclaredBaseOf(*m, *other);
            if (!hasDerived) {
                declared = m;
                break;
            }
        }
        table.nearest[runtime] = declared;
    }
    if (!declared) return;
    InjectChain(*declared, table.entries.at(*declared).fromObject(target));
}

}  // namespace DI
