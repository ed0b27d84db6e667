/*
 * Small components driven by engine callbacks: Start sets up or spawns, Update moves by speed
 * times frame time so that the pace does not depend on the frame rate, and the visibility
 * callbacks decide when an object is removed.
 */
#include "game/race/PatternProps.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

namespace game {

void Oscilator::Start() {
    m_speed = speedX;
    m_collider = GetComponent<engine::Collider>();
    glm::vec3 p = transform()->position();
    p.x = 0.0f;
    transform()->SetPosition(p);
}

void Oscilator::Update() {
    if (m_collider && !m_collider->isTrigger()) return;
    transform()->Translate(glm::vec3(m_speed * engine::Time::deltaTime(), 0.0f, 0.0f), engine::Space::Self);
    const float x = transform()->position().x;
    // The side sets the direction. Flipping the sign instead would fail when a short frame follows
    // a long one: from 6.3 with xLimit 6, a step back to 6.2 is still outside and would turn it
    // outward again. speedX must be positive.
    if (x < -xLimit) m_speed = speedX;
    if (x > xLimit) m_speed = -speedX;
}

void GOSpawner::Start() {
    const glm::vec3 at = transform()->position();
    for (const auto& t : gosToSpawn) {
        if (!t) continue;
        engine::SceneObject* o = engine::Resources::Instantiate(t, at);
        if (!o || !randomYAngle) continue;
        o->transform()->Rotate(glm::vec3(0.0f, engine::Random::Range(0.0f, 360.0f), 0.0f),
                               engine::Space::World);
    }
}

void DestroyOnInvisible::OnBecameVisible() {
    m_wasVisible = true;
}

void DestroyOnInvisible::OnBecameInvisible() {
    if (!m_wasVisible) return;
    engine::SceneObject* target = gameObject();
    if (destroyRoot)
        while (engine::SceneObject* up = target->parentObject()) target = up;
    // Several renderers under one root can each lead to its removal; only the first request goes
    // through.
    if (!target->IsDestroyRequested()) engine::Engine::Get().Destroy(target);
}

void UVAnimator::Start() {
    if (!_renderer) _renderer = GetComponent<engine::MeshRenderer>();
    if (!_renderer || !_renderer->material()) return;
    if (randomYOffset) _renderer->material()->mainTextureOffset.y = engine::Random::Range(0.0f, 1.0f);
}

void UVAnimator::Update() {
    if (!_renderer || !_renderer->material()) return;
    _renderer->material()->mainTextureOffset += uvOffsetSpeed * engine::Time::deltaTime();
}

}  // namespace game
