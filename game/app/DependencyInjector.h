#pragma once
// DependencyInjector: the one class-wide registry that maps a manager class to its single instance.
// The first request for a class decides its instance; nothing is registered by hand.
//
// How a class declares its dependency fields (a declaration list per class):
//
//   class GDManager : public engine::Component {
//   public:
//       // The fields the injector fills, in resolve order.
//       static auto DependencyFields() {
//           return DI::Dependencies<GDManager>()
//               .Field("m_db", &GDManager::m_db)                     // DB* m_db (plain manager)
//               .Field("m_guiManager", &GDManager::m_guiManager);    // GUIManager* (scene component)
//       }
//       void Start() override { DI::DependencyInjector::MakeDependenciesInjected(this); }
//   private:
//       DB* m_db = nullptr;
//       GUIManager* m_guiManager = nullptr;
//   };
//   // In GDManager.cpp, once, so the list is known before any injection by base pointer:
//   DI_REGISTER_DEPENDENCIES(GDManager);
//
// A class whose base also declares fields names that base as the second template argument:
//   static auto DependencyFields() {
//       return DI::Dependencies<GarageCanvas, BaseCanvas>().Field("m_gdManager", &GarageCanvas::m_gdManager);
//   }
// Its own fields come first, then the base's (recursively); a member listed by both is filled once,
// while a derived-class field that hides a base field of the same name is a member of its own.
// A derived class with no fields of its own needs no list: its nearest declared base is used.
// Fields may be raw pointers (T*) or engine::Ref<T>; the declared class T is what gets resolved, not
// the run-time class of an instance.
//
// How an instance is made on first request (Resolve<T>()):
//   - T derived from engine::Component (a scene manager such as GDManager, GUIManager, GPGSManager):
//     nothing is created. The first active, enabled T in the loaded scenes is found, the search is
//     logged ("Startup logging: DI searches for the instance of the type T. Result = ..."), and the
//     result is remembered, none included, until ClearAll() or RemoveObject().
//   - any other T (a plain manager such as DB, SettingsManager, LocalizationManager): constructed with
//     its parameterless constructor, owned by the registry. Its constructor may itself resolve or
//     inject; a request for a class still under construction raises
//     "Cyclic dependency detected in T". If the constructor throws, the class keeps the placeholder
//     and every later request raises that error too.
//
// Main thread only; nothing is locked. All state is reset when the engine is torn down.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/app/TypeName.h"

namespace DI {

// Raised for a cycle through constructors. The message is "Cyclic dependency detected in <Class>".
class CyclicDependencyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No per-field marker is needed: a dependency field is one named in its class's
// DependencyFields() list. The name stays for readers who look for it.
struct DependencyAttribute {};

// What the registry holds for one class while it exists.
struct Instance {
    void* ptr = nullptr;                       // the instance, as its registered class
    std::shared_ptr<void> owner;               // plain managers: ownership
    engine::Ref<engine::Component> component;  // scene components: reads null once destroyed
    bool isComponent = false;
};

// A class as the injector sees it: identity, name and how to make or find its instance.
class TypeInfo {
public:
    template <class T>
    static const TypeInfo& Of();

    std::type_index id() const { return m_id; }
    const std::string& name() const { return m_name; }
    Instance Create() const { return m_create(); }

private:
    TypeInfo(std::type_index id, std::string name, Instance (*create)())
        : m_id(id), m_name(std::move(name)), m_create(create) {}
    template <class T>
    static Instance CreateOf();

    std::type_index m_id;
    std::string m_name;
    Instance (*m_create)();
};

// One dependency field of a class.
struct DependencyField {
    std::string name;                                      // the member's name, e.g. "m_db"
    std::string member;                                    // which member it is (see MemberKey)
    const TypeInfo* declaredType = nullptr;                // the class that is resolved for it
    std::function<void(void* owner, void* value)> assign;  // owner points at the declaring class
};

// One class's declaration list (see the top of this file).
// Tells members apart by class and position, not by name: the member pointer's type names the
// class that declares the field, and its value is the field's place in that class.
template <class M>
std::string MemberKey(M member) {
    std::string key(typeid(M).name());
    key.append(reinterpret_cast<const char*>(&member), sizeof member);
    return key;
}

template <class C, class Base = void>
class Dependencies {
public:
    using Class = C;
    using BaseClass = Base;

    template <class T, class Owner>
    Dependencies& Field(const char* name, T* Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>, "field must belong to the declaring class");
        m_fields.push_back({name, MemberKey(member), &TypeInfo::Of<T>(), [member](void* owner, void* value) {
                                static_cast<C*>(owner)->*member = static_cast<T*>(value);
                            }});
        return *this;
    }
    template <class T, class Owner>
    Dependencies& Field(const char* name, engine::Ref<T> Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>, "field must belong to the declaring class");
        m_fields.push_back({name, MemberKey(member), &TypeInfo::Of<T>(), [member](void* owner, void* value) {
                                static_cast<C*>(owner)->*member = engine::Ref<T>(static_cast<T*>(value));
                            }});
        return *this;
    }
    std::vector<DependencyField>& fields() { return m_fields; }

private:
    std::vector<DependencyField> m_fields;
};

namespace detail {
// A class's recorded declaration list.
struct ClassEntry {
    const std::type_info* self = nullptr;
    std::string name;
    const std::type_info* base = nullptr;            // the declared base, if any
    void* (*toBase)(void*) = nullptr;                // this class's pointer -> the base's
    void* (*fromObject)(engine::Object*) = nullptr;  // dynamic_cast, for engine objects
    std::vector<DependencyField> fields;
};
}  // namespace detail

class DependencyInjector {
public:
    // The single instance of T, found or created on first request (none for a missing scene manager).
    template <class T>
    static T* Resolve() {
        return static_cast<T*>(Resolve(TypeInfo::Of<T>()));
    }
    static void* Resolve(const TypeInfo& type);

    // Fills every dependency field of `target`'s run-time class (inherited ones included) with
    // Resolve of the field's declared class, in list order. Errors are not caught: the first failing
    // field stops the injection and reaches the caller.
    template <class T>
    static void InjectObjectsInto(T* target) {
        if (!target) return;
        RegisterIfDeclared<T>();
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            InjectObject(static_cast<engine::Object*>(target));
        } else {
            InjectPlain(typeid(T), target);
        }
    }
    // The form scene components use (when enabled, started or created, as each class says).
    template <class T>
    static void MakeDependenciesInjected(T* component) {
        static_assert(std::is_base_of_v<engine::Component, T>);
        InjectObjectsInto(component);
    }

    // Forgets the entry keyed by the exact run-time class of `obj`.
    template <class T>
    static void RemoveObject(T* obj) {
        if (!obj) return;
        if constexpr (std::is_polymorphic_v<T>) {
            RemoveType(typeid(*obj));
        } else {
            RemoveType(typeid(T));
        }
    }
    static void RemoveType(const std::type_info& type);
    // Empties the map. Plain managers that were created stay alive (unreachable through the
    // registry) until the engine is torn down, so fields that still point at them never dangle.
    static void ClearAll();

    // The dependency fields of a class: its own, then its bases', each member once.
    static std::vector<const DependencyField*> GetDependencyFields(const std::type_info& type);
    static bool HasDependencyAttribute(const std::type_info& type, const std::string& fieldName);
    // Whether the registry holds an entry (none included) for the class.
    static bool Contains(const std::type_info& type);

    // Records C's declaration list (and its declared base's). Done once per class.
    template <class C>
    static bool Register() {
        if (IsRegistered(typeid(C))) return true;
        auto deps = C::DependencyFields();
        using Base = typename decltype(deps)::BaseClass;
        ClassEntry entry;
        entry.name = game::ClassName<C>();
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, C>);
            Register<Base>();
            entry.base = &typeid(Base);
            entry.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<C*>(p)); };
        }
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            entry.fromObject = [](engine::Object* o) -> void* { return dynamic_cast<C*>(o); };
        }
        entry.fields = std::move(deps.fields());
        AddClass(typeid(C), std::move(entry));
        return true;
    }

private:
    using ClassEntry = detail::ClassEntry;
    template <class C>
    static void RegisterIfDeclared() {
        if constexpr (requires { C::DependencyFields(); }) Register<C>();
    }
    static bool IsRegistered(const std::type_info& type);
    static void AddClass(const std::type_info& type, ClassEntry entry);
    static void InjectObject(engine::Object* target);
    static void InjectPlain(const std::type_info& type, void* target);
    static void InjectChain(const std::type_info& first, void* target);
};

// Logs the search for a scene component and wraps what was found (nullptr: none).
Instance MakeSceneInstance(const TypeInfo& type, engine::Component* found, void* asT);

template <class T>
Instance TypeInfo::CreateOf() {
    if constexpr (std::is_base_of_v<engine::Component, T>) {
        T* found = engine::Engine::Get().FindObjectOfType<T>();
        return MakeSceneInstance(Of<T>(), found, found);
    } else {
        static_assert(std::is_default_constructible_v<T>, "plain managers need a parameterless constructor");
        auto owned = std::make_shared<T>();
        Instance i;
        i.ptr = owned.get();
        i.owner = std::move(owned);
        return i;
    }
}

template <class T>
const TypeInfo& TypeInfo::Of() {
    static const TypeInfo info(typeid(T), game::ClassName<T>(), &TypeInfo::CreateOf<T>);
    return info;
}

}  // namespace DI

// Records a class's DependencyFields() list at start-up; put it in the class's .cpp file.
#define DI_DETAIL_CONCAT2(a, b) a##b
#define DI_DETAIL_CONCAT(a, b) DI_DETAIL_CONCAT2(a, b)
#define DI_REGISTER_DEPENDENCIES(Class)                                             \
    [[maybe_unused]] static const bool DI_DETAIL_CONCAT(di_registered_, __LINE__) = \
        ::DI::DependencyInjector::Register<Class>()
