/*
 * Spawns an effect instance and gives it a timer component that adds up frame time and destroys
 * the object once its lifetime is reached.
 */
#include "game/race/HitEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace game {

void DestroyAfter::Update() {
    m_age += engine::Time::deltaTime();
    if (m_age >= lifetime && !gameObject()->IsDestroyRequested()) engine::Engine::Get().Destroy(gameObject());
}

engine::SceneObject* SpawnTimedEffect(const engine::Template& effect, const glm::vec3& position,
                                      float lifetime) {
    engine::SceneObject* fx = engine::Resources::Instantiate(effect, position);
    if (!fx) return nullptr;
    auto* timer = fx->GetComponent<DestroyAfter>();
    // A timer already on the instance is reused, so it gets a single countdown.
    if (!timer) timer = fx->AddComponent<DestroyAfter>();
    timer->lifetime = lifetime;
    return fx;
}

}  // namespace game
