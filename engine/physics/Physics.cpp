/*
 * Forwards static calls to the current engine's physics world and keeps no state of its own. The
 * world is looked up on each call, so settings made here belong to that world alone.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

PhysicsWorld& World() {
    return PhysicsWorld::Of(Engine::Get());
}

}  // namespace

bool Physics::BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction,
                      RaycastHit& hit, const glm::quat& orientation, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // The world resets hit first, so a miss leaves null pointers in it. A zero half extent finds
    // nothing.
    return World().BoxCast(center, halfExtents, direction, hit, orientation, maxDistance, layerMask,
                           triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // The direction is normalised, so its length does not stretch the range.
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

glm::vec3 Physics::gravity() {
    return World().gravity();
}
void Physics::SetGravity(const glm::vec3& gravity) {
    // Also updates and wakes dynamic bodies that use gravity; a sleeping one would otherwise stay
    // put.
    World().SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // The matrix stores who collides, hence the negation.
    World().SetLayerCollision(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // An out-of-range layer reads as ignored, since Collides returns false for it.
    return !World().matrix().Collides(layer1, layer2);
}

bool Physics::queriesHitTriggers() {
    return World().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    World().queriesHitTriggers = hit;
}

void Physics::SyncTransforms() {
    World().SyncTransforms();
}

}  // namespace engine
