#pragma once
// SceneObject: a named object in a scene with a tag, a layer (0..31), an active flag, a Transform
// and components. Objects are created through Engine::CreateObject (or a template / scene
// builder) and destroyed with Engine::Destroy at the end of the frame.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Engine;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    // Layers are 0..31 (engine/core/Layers.h names them); others are refused and logged.
    void SetLayer(int layer);

    Transform* transform() const { return m_transform; }
    Scene* scene() const;  // the scene of the root object

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Runs Awake/OnEnable or OnDisable on this object and its children as their activity changes;
    // deactivating stops the frame tasks of their components.
    void SetActive(bool active);

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* c = owned.get();
        c->m_frameHooks = FrameHooksOf<T>();
        c->m_physicsHooks = PhysicsHooksOf<T>();
        AttachComponent(std::move(owned));
        return c;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth first in child order, this object included; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : m_transform->children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parentObject())
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    // The physics callbacks (Component::PhysicsHooks) that some component of this object may
    // take: every component's that was ever attached, so a contact with an object that has no
    // listener is passed over without looking at its components.
    std::uint8_t physicsHooks() const { return m_physicsHooks; }
    SceneObject* parentObject() const;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    SceneObject(Engine& engine, std::string name, std::unique_ptr<Transform> transform);

    template <class T>
    static std::uint8_t FrameHooksOf() {
        std::uint8_t h = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            h |= Component::HOOK_UPDATE;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            h |= Component::HOOK_LATE_UPDATE;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            h |= Component::HOOK_FIXED_UPDATE;
        if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) h |= Component::HOOK_GUI;
        return h;
    }
    // Which physics callbacks T overrides; one that cannot be named from here (not public, or
    // overloaded) counts as overridden.
    template <class T>
    static std::uint8_t PhysicsHooksOf() {
        using TriggerHook = void (Component::*)(Collider&);
        using CollisionHook = void (Component::*)(const Collision&);
        std::uint8_t h = 0;
        if constexpr (requires { &T::OnTriggerEnter; }) {
            if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook>)
                h |= Component::HOOK_TRIGGER;
        } else {
            h |= Component::HOOK_TRIGGER;
        }
        if constexpr (requires { &T::OnTriggerExit; }) {
            if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>)
                h |= Component::HOOK_TRIGGER;
        } else {
            h |= Component::HOOK_TRIGGER;
        }
        if constexpr (requires { &T::OnCollisionEnter; }) {
            if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook>)
                h |= Component::HOOK_COLLISION;
        } else {
            h |= Component::HOOK_COLLISION;
        }
        if constexpr (requires { &T::OnCollisionExit; }) {
            if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook>)
                h |= Component::HOOK_COLLISION;
        } else {
            h |= Component::HOOK_COLLISION;
        }
        return h;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        GetComponents(out);
        for (Transform* child : m_transform->children())
            child->gameObject()->CollectInChildren(out, includeInactive);
    }
    void AttachComponent(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);

    Engine& m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    std::uint8_t m_physicsHooks = 0;
    Scene* m_scene = nullptr;  // meaningful on roots; children report their root's scene
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;  // [0] is the transform
};

template <class T>
T* Component::GetComponent() const {
    return m_object->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_object->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_object->GetComponentInParent<T>();
}

}  // namespace engine
