#pragma once
// What the physics callbacks and queries report. Pointers in these records are valid during the
// callback or right after the query (destroyed objects go at the end of the frame); keep a Ref to
// hold on to one for longer.

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// A solid contact as one of the two objects sees it (OnCollisionEnter / OnCollisionExit).
struct Collision {
    Collider* collider = nullptr;       // the other collider
    SceneObject* gameObject = nullptr;  // its object
    Transform* transform = nullptr;     // its transform
    Rigidbody* rigidbody = nullptr;     // the body the other collider belongs to, or nullptr
    glm::vec3 point{0.0f};              // world contact point, metres (the deepest one)
    glm::vec3 normal{0.0f};             // unit, world, pointing from the other collider towards this one
    // This object's velocity minus the other's, m/s: a dynamic body's as it went into the step
    // in which the contact began or ended, a kinematic body's from its move in that step, zero for
    // a static collider.
    glm::vec3 relativeVelocity{0.0f};
};

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// The nearest hit of a cast.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    glm::vec3 point{0.0f};   // world, metres
    glm::vec3 normal{0.0f};  // unit, world, facing the cast
    float distance = 0.0f;   // metres travelled along the direction before the hit
};

}  // namespace engine
