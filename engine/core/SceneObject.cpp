#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name, std::unique_ptr<Transform> transform)
    : m_engine(engine), m_name(std::move(name)) {
    if (!transform) transform = std::make_unique<Transform>();
    m_transform = transform.get();
    m_transform->m_object = this;
    m_transform->m_awoken = true;  // transforms have no behaviour of their own
    m_transform->m_physicsHooks = 0;
    m_components.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer >= layers::COUNT) {
        log::Error("Layer " + std::to_string(layer) + " is out of range 0..31 (object '" + m_name + "')");
        return;
    }
    if (layer == m_layer) return;
    m_layer = layer;
    // Whoever keeps a copy of the layer (a collider's filter) hears of it with the transform's
    // watchers.
    m_transform->NotifyWatchers();
}

Scene* SceneObject::scene() const {
    const SceneObject* root = this;
    while (root->parentObject()) root = root->parentObject();
    return root->m_scene;
}

SceneObject* SceneObject::parentObject() const {
    Transform* p = m_transform->parent();
    return p ? p->gameObject() : nullptr;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> owned) {
    Component* c = owned.get();
    c->m_object = this;
    m_physicsHooks |= c->m_physicsHooks;
    m_components.push_back(std::move(owned));
    m_engine.OnComponentAttached(c);
    if (!m_activeInHierarchy || IsDestroyRequested()) return;
    if (m_engine.constructing()) {
        m_engine.m_constructed.emplace_back(this);
        return;
    }
    m_engine.ActivateComponent(c);
}

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    SceneObject* parent = parentObject();
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy() : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && m_activeSelf;
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    if (now) {
        if (m_engine.constructing()) {
            m_engine.m_constructed.emplace_back(this);
        } else {
            for (size_t i = 0; i < m_components.size() && m_activeInHierarchy; ++i)
                m_engine.ActivateComponent(m_components[i].get());
        }
    } else {
        // Stops as soon as a hook turns the object back on: the rest keep running as they were.
        // Tasks stop before OnDisable, so a task the reactivation starts is not stopped with them.
        for (size_t i = 0; i < m_components.size() && !m_activeInHierarchy; ++i) {
            Component* c = m_components[i].get();
            c->StopAllTasks();
            m_engine.DeactivateComponent(c);
        }
    }
    // Children follow with the state this object has now (a hook above may have changed it).
    const auto children = m_transform->children();
    for (Transform* child : children) child->gameObject()->UpdateActiveInHierarchy(m_activeInHierarchy);
}

}  // namespace engine
