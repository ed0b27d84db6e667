#include "game/race/TriggerSweep.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

namespace {

// The layers a car on `layer` meets, without its own layer (nothing a car reacts to lives on a
// car layer) and without "Ignore Raycast".
std::uint32_t MaskFor(int layer) {
    if (layer < 0 || layer >= engine::layers::COUNT) return 0u;
    const std::uint32_t row = engine::PhysicsWorld::Of(engine::Engine::Get()).matrix().Row(layer);
    return row & ~(1u << layer) & engine::Physics::DEFAULT_RAYCAST_LAYERS;
}

// The extent along world z of a box of half size `half` turned by `turn`, metres.
float ExtentAlongZ(const glm::vec3& half, const glm::quat& turn) {
    const glm::mat3 r = glm::mat3_cast(turn);
    return 2.0f * (std::fabs(r[0].z) * half.x + std::fabs(r[1].z) * half.y + std::fabs(r[2].z) * half.z);
}

}  // namespace

void TriggerSweep::Forget() {
    // The physics reports an entry on the first step after the move; steps come every fixed time
    // step of game time, so an entry is kept for a few frames and a few steps (a paused race keeps
    // it, since no step runs while paused).
    const std::int64_t frame = engine::Time::frameCount();
    const float now = engine::Time::time();
    const float keep = 3.0f * engine::Time::fixedDeltaTime();
    std::erase_if(
        m_swept, [&](const Swept& s) { return !s.collider || (frame - s.frame > 4 && now - s.time > keep); });
}

void TriggerSweep::Sweep(engine::Component& car, float forward, int layer, const Handler& handle) {
    Forget();
    if (forward <= 0.0f || !car.enabled()) return;
    if (!m_trigger) {
        for (auto* c : car.gameObject()->GetComponentsInChildren<engine::BoxCollider>())
            if (c->isTrigger()) {
                m_trigger = c;
                break;
            }
        if (!m_trigger) return;
    }
    engine::Transform* t = m_trigger->transform();
    const glm::vec3 half = m_trigger->size() * t->lossyScale() * 0.5f;
    const glm::quat turn = t->rotation();
    const glm::vec3 end = t->TransformPoint(m_trigger->center());
    // The physics sees the box at every fixed step, and a frame without a step leaves its move to
    // the next step. While the box covers more than the stretch between two positions the physics
    // sees (this frame's move plus at most one fixed step's worth), it cannot pass a trigger
    // unseen, and the casts are saved; slow frames and high speeds are swept.
    const float extent = ExtentAlongZ(half, turn);
    const float seenGap =
        forward + forward / std::max(engine::Time::deltaTime(), 1e-4f) * engine::Time::fixedDeltaTime();
    const float cover = std::min(extent, m_lastExtent);
    m_lastExtent = extent;
    if (seenGap < 0.9f * cover) return;
    const std::uint32_t mask = MaskFor(layer);
    if (mask == 0u) return;
    const glm::vec3 dir(0.0f, 0.0f, 1.0f);
    const engine::Transform* own = car.transform();
    const std::int64_t frame = engine::Time::frameCount();
    const float now = engine::Time::time();
    // Casts from the start of the stretch; past each hit the next cast goes on from just beyond it.
    constexpr float STEP_PAST = 0.005f;
    float travelled = 0.0f;
    for (int i = 0; i < 32 && travelled < forward && car.enabled(); ++i) {
        engine::RaycastHit hit;
        const glm::vec3 from = end - dir * (forward - travelled);
        if (!engine::Physics::BoxCast(from, half, dir, hit, turn, forward - travelled, mask,
                                      engine::QueryTriggerInteraction::Collide))
            break;
        travelled += hit.distance + STEP_PAST;
        engine::Collider* other = hit.collider;
        if (!other || !other->isTrigger() || other->transform()->IsChildOf(own)) continue;
        if (std::any_of(m_swept.begin(), m_swept.end(),
                        [&](const Swept& s) { return s.collider.Get() == other; }))
            continue;
        m_swept.push_back({other, frame, now});
        handle(*other);
    }
}

bool TriggerSweep::TakeReported(engine::Collider& other) {
    Forget();
    const std::int64_t frame = engine::Time::frameCount();
    const float now = engine::Time::time();
    const auto it = std::find_if(m_swept.begin(), m_swept.end(),
                                 [&](const Swept& s) { return s.collider.Get() == &other; });
    if (it != m_swept.end()) {
        // Kept a little longer, for the report through the car's other collider.
        it->frame = frame;
        it->time = now;
        return false;
    }
    m_swept.push_back({&other, frame, now});
    return true;
}

}  // namespace game
