/*
 * Keeps renderers listed in the engine's registry while enabled, reports visibility changes to
 * their objects, and gives mesh renderers a private material and cached world bounds. OnEnable
 * stores the registry it joined, so OnDisable and the destructor leave that same one.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderRegistry.h"

namespace engine {
namespace {}  // namespace

Renderer::~Renderer() {
    if (m_registry) m_registry->Remove(this);
}

const std::vector<Renderer*>& Renderer::All() {
    // Static, so the returned reference stays valid when there is no current registry.
    static const std::vector<Renderer*> none;
    const RenderRegistry* r = RenderRegistry::Current();
    return r ? r->renderers : none;
}

void Renderer::OnEnable() {
    if (m_registry) return;
    m_registry = &RenderRegistry::Of(Engine::Get());
    m_registry->Add(this);
}

void Renderer::OnDisable() {
    if (m_registry) m_registry->Remove(this);
    m_registry = nullptr;
    // A renderer that stops drawing is no longer seen. Objects being destroyed get no callbacks.
    if (m_visible) {
        if (gameObject() && !gameObject()->IsDestroyRequested() && !IsDestroyRequested())
            SetVisible(false);
        else
            m_visible = false;
    }
}

void Renderer::SetVisible(bool visible) {
    // Repeating the current state adds no second list entry and sends no callbacks.
    if (visible == m_visible) return;
    m_visible = visible;
    if (m_registry) {
        if (visible)
            m_registry->visible.push_back(this);
        else
            std::erase(m_registry->visible, this);
    }
    SceneObject* o = gameObject();
    if (!o) return;
    // Callbacks may add components; iterate over a snapshot.
    std::vector<Component*> targets;
    // Components added by a callback miss this round.
    for (auto& c : o->components()) targets.push_back(c.get());
    for (Component* c : targets) {
        if (c->IsDestroyRequested()) continue;
        if (visible)
            GuardedCall("OnBecameVisible", c, [c] { c->OnBecameVisible(); });
        else
            GuardedCall("OnBecameInvisible", c, [c] { c->OnBecameInvisible(); });
    }
}

// The first call swaps the material for its clone; later calls return that same clone. A null
// material stays null.
const MaterialPtr& MeshRenderer::material() {
    if (m_material && !m_ownsInstance) {
        m_material = m_material->Clone();
        m_ownsInstance = true;
    }
    return m_material;
}

Bounds MeshRenderer::bounds() const {
    if (!mesh) return Bounds{transform()->position(), glm::vec3(0.0f)};
    const Transform* t = transform();
    // The cached box holds until the mesh pointer, mesh version or transform's world version
    // differs, so an unmoved, unedited mesh costs three comparisons.
    if (m_boundsMesh != mesh.get() || m_boundsMeshVersion != mesh->version() ||
        m_boundsWorldVersion != t->worldVersion()) {
        m_bounds = mesh->bounds().Transformed(t->localToWorldMatrix());
        m_boundsMesh = mesh.get();
        m_boundsMeshVersion = mesh->version();
        m_boundsWorldVersion = t->worldVersion();
    }
    return m_bounds;
}

}  // namespace engine
