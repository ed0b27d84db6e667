#pragma once
// Physics: the game's entry points to the current engine's physics world (queries, gravity and
// the layer matrix).

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collision.h"

namespace engine {

class Physics {
public:
    // Every layer but "Ignore Raycast" (2).
    static constexpr std::uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << 2);
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    // The nearest collider a box of `halfExtents` (metres, turned by `orientation`) meets when
    // swept from `center` along `direction` (any length; zero finds nothing) for up to
    // `maxDistance` metres, among layers in `layerMask`. Colliders the box overlaps at its start
    // are not reported. Transforms moved since the last step are taken into account.
    static bool BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction,
                        RaycastHit& hit, const glm::quat& orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                        float maxDistance = INFINITE_DISTANCE,
                        std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE,
                        std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);

    // Edits the current world's layer matrix (symmetric); takes effect at the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Whether queries asked with UseGlobal see triggers (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Pushes every transform moved since the last step to the world now (steps and queries do it
    // themselves).
    static void SyncTransforms();
};

}  // namespace engine
