/*
 * A hit on any part of a composite obstacle climbs to its topmost parent, which lets its live
 * children react, or reacts itself if its child list is empty. A reaction spawns the effect, then
 * either destroys the object or turns its bodies loose.
 */
#include "game/race/HittableObstacle.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/HitEffect.h"

namespace game {

namespace {

constexpr const char* LAYER_PLAYER_NON_COLLIDE = "PlayerNonCollide";

// Falls back to layer 0 if the name is unknown, so SetLayer does not receive a negative index.
int PlayerNonCollideLayer() {
    const int layer = engine::layers::NameToLayer(LAYER_PLAYER_NON_COLLIDE);
    return layer < 0 ? 0 : layer;
}

}  // namespace

void HittableObstacle::OnHitByPlayer(float hitSpeedKMPH, const glm::vec3& hitterPosition) {
    // The topmost parent decides; a cycle of parents (bad content) stops at the first repeat.
    HittableObstacle* top = this;
    for (int guard = 0; top->parent && guard < 64; ++guard) top = top->parent.Get();
    if (top != this) {
        top->OnHitByPlayer(hitSpeedKMPH, hitterPosition);
        return;
    }
    bool anyChild = false;
    for (const auto& child : children) {
        if (!child) continue;
        anyChild = true;
        // React is called directly, since OnHitByPlayer on a child would climb back up to this
        // parent.
        child->React(hitSpeedKMPH);
    }
    if (!anyChild && children.empty()) React(hitSpeedKMPH);
}

void HittableObstacle::React(float hitSpeedKMPH) {
    if (fxOnHitPrefab) SpawnTimedEffect(fxOnHitPrefab, transform()->position(), HIT_FX_LIFETIME);
    if (hitType == HitType::Destroy) {
        engine::Engine::Get().Destroy(gameObject());
        return;
    }
    const int layer = PlayerNonCollideLayer();
    for (const auto& c : colliders) {
        if (!c) continue;
        c->gameObject()->SetLayer(layer);
        c->SetIsTrigger(false);
    }
    for (const auto& b : rigidbodies) {
        if (!b) continue;
        b->gameObject()->SetLayer(layer);
        b->SetIsKinematic(false);
        b->SetUseGravity(true);
        const float share = engine::Random::Range(0.8f, 0.9f);
        // A hit speed of 72 km/h is 20 m/s, so the body leaves at 16 to 18 m/s along world +z.
        b->SetVelocity(glm::vec3(0.0f, 0.0f, 1.0f) * (hitSpeedKMPH / 3.6f) * share);
        b->SetAngularVelocity(engine::Random::onUnitSphere() * 2.0f);
    }
    m_knockedAway = true;
}

}  // namespace game
