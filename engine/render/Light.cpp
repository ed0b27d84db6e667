/*
 * Lights join the engine's registry when enabled and leave it when disabled or destroyed;
 * Light::main() searches that list, and the run's render settings are held here too.
 */
#include "engine/render/Light.h"

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

Light::~Light() {
    if (m_registry) std::erase(m_registry->lights, this);
}

void Light::OnEnable() {
    if (m_registry) return;
    m_registry = &RenderRegistry::Of(Engine::Get());
    m_registry->Add(this);
}

void Light::OnDisable() {
    if (m_registry) std::erase(m_registry->lights, this);
    m_registry = nullptr;
}

Light* Light::main() {
    const RenderRegistry* r = RenderRegistry::Current();
    if (!r) return nullptr;
    // A light can still be listed while it or its object awaits destruction; such lights are
    // passed over and the next one is taken.
    for (Light* l : r->lights)
        if (!l->IsDestroyRequested() && !l->gameObject()->IsDestroyRequested()) return l;
    return nullptr;
}

glm::vec3 Light::direction() const {
    return transform()->forward();
}

namespace {
ClassWide<RenderSettings> s_settings;
}  // namespace

RenderSettings& RenderSettings::Get() {
    return *s_settings;
}

}  // namespace engine
