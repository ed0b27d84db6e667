#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*>* list = [] {
        auto* l = new std::vector<Renderer*>();
        Engine::AddTeardownHook([l] { l->clear(); });
        return l;
    }();
    return *list;
}

}  // namespace

Renderer::~Renderer() {
    if (m_registered) std::erase(Registry(), this);
}

const std::vector<Renderer*>& Renderer::All() {
    return Registry();
}

void Renderer::OnEnable() {
    if (!m_registered) {
        Registry().push_back(this);
        m_registered = true;
    }
}

void Renderer::OnDisable() {
    if (m_registered) {
        std::erase(Registry(), this);
        m_registered = false;
    }
    // A renderer that stops drawing is no longer seen. Objects being destroyed get no callbacks.
    if (m_visible) {
        if (gameObject() && !gameObject()->IsDestroyRequested() && !IsDestroyRequested())
            SetVisible(false);
        else
            m_visible = false;
    }
}

void Renderer::SetVisible(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    SceneObject* o = gameObject();
    if (!o) return;
    // Callbacks may add components; iterate over a snapshot.
    std::vector<Component*> targets;
    for (auto& c : o->components()) targets.push_back(c.get());
    for (Component* c : targets) {
        if (c->IsDestroyRequested()) continue;
        if (visible)
            GuardedCall("OnBecameVisible", c, [c] { c->OnBecameVisible(); });
        else
            GuardedCall("OnBecameInvisible", c, [c] { c->OnBecameInvisible(); });
    }
}

const MaterialPtr& MeshRenderer::material() {
    if (m_material && !m_ownsInstance) {
        m_material = m_material->Clone();
        m_ownsInstance = true;
    }
    return m_material;
}

Bounds MeshRenderer::bounds() const {
    if (!mesh) return Bounds{transform()->position(), glm::vec3(0.0f)};
    return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

}  // namespace engine
