#pragma once
// HittableObstacle: how an obstacle or a zombie reacts when the player's car runs into it. It
// spawns its hit effect and is either knocked away (its bodies turn dynamic and fly on ahead of the
// car) or removed. A composite obstacle hands the hit to its parent, and a parent with children
// lets every child react instead of itself.
#include <glm/glm.hpp>
#include <vector>
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class HittableObstacle final : public engine::Component {
public:
    enum class HitType : int { Move = 0, Destroy = 1 };
    // Seconds a hit effect lives.
    static constexpr float HIT_FX_LIFETIME = 5.0f;

    engine::Ref<HittableObstacle> parent;
    std::vector<engine::Ref<HittableObstacle>> children;
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;
    std::vector<engine::Ref<engine::Collider>> colliders;
    // The player's speed is multiplied by this on impact; below 1 the hit also counts as a collision.
    float obstacleSpeedCoef = 0.7f;
    HitType hitType = HitType::Move;
    engine::Template fxOnHitPrefab;

    // Called by the player's car with its speed after the impact factor (km/h).
    void OnHitByPlayer(float hitSpeedKMPH, const glm::vec3& hitterPosition);

    // Whether a knock-away has already released this obstacle.
    bool knockedAway() const { return m_knockedAway; }

private:
    void React(float hitSpeedKMPH);
    bool m_knockedAway = false;
};

}  // namespace game
