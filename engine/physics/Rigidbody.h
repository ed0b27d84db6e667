#pragma once
// Rigidbody: puts its object (and the solid colliders on it and on children without a body of
// their own) under physics.
//
// - Kinematic: follows its transform; whatever moves the transform moves the body before the next
//   step (and before queries). It pushes dynamic bodies and meets triggers and static colliders;
//   its velocity is derived from how far it moved in each step. The cars are kinematic.
// - Dynamic: simulated; its transform is written after every step. The body's origin is the
//   transform's position (the centre of mass does not move with the colliders).
//
// Switching between the two applies at once and keeps the transform's pose. Velocities, forces and
// impulses act only on dynamic bodies; set on a kinematic one they are kept for when it turns
// dynamic (velocity and angular velocity) or dropped (forces).

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

// Per-axis freezes of a dynamic body, world axes; combine with |.
enum RigidbodyConstraints : std::uint32_t {
    CONSTRAINTS_NONE = 0,
    FREEZE_POSITION_X = 2,
    FREEZE_POSITION_Y = 4,
    FREEZE_POSITION_Z = 8,
    FREEZE_ROTATION_X = 16,
    FREEZE_ROTATION_Y = 32,
    FREEZE_ROTATION_Z = 64,
    FREEZE_POSITION = FREEZE_POSITION_X | FREEZE_POSITION_Y | FREEZE_POSITION_Z,
    FREEZE_ROTATION = FREEZE_ROTATION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z,
    FREEZE_ALL = FREEZE_POSITION | FREEZE_ROTATION,
};

enum class RigidbodyInterpolation {
    None,         // the transform shows the pose of the last step
    Interpolate,  // the drawn pose blends the last two steps (up to one step behind, but smooth)
};

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // m/s², over the next step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

class Rigidbody final : public Component, private TransformWatcher {
public:
    Rigidbody();
    ~Rigidbody() override;

    bool isKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic);
    // World gravity on a dynamic body.
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    std::uint32_t constraints() const { return m_constraints; }
    void SetConstraints(std::uint32_t constraints);
    // kg, > 0 (others are refused and logged).
    float mass() const { return m_mass; }
    void SetMass(float mass);
    RigidbodyInterpolation interpolation() const { return m_interpolation; }
    void SetInterpolation(RigidbodyInterpolation interpolation);

    // m/s, world. A kinematic body reports the velocity of its last step's move.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // Radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);

    // At the body's origin.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // World axes; Force and Impulse in N·m and N·m·s, the other modes as angular acceleration or
    // velocity change.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // A dynamic body at rest is put to sleep by the simulation; anything that pushes it wakes it.
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // The world brings this body up to date before its next step or query.
    void OnWatchedTransformChanged() override;

    bool m_isKinematic = false;
    bool m_useGravity = true;
    std::uint32_t m_constraints = CONSTRAINTS_NONE;
    float m_mass = 1.0f;
    RigidbodyInterpolation m_interpolation = RigidbodyInterpolation::None;
    glm::vec3 m_velocity{0.0f}, m_angularVelocity{0.0f};  // used while no Bullet body exists

    PhysicsWorld* m_world = nullptr;
    bool m_leaving = false;  // unregistering: colliders must not attach to it
    int m_dirtySlot = -1;    // place in the world's list of bodies to bring up to date
    // The solid colliders placed relative to the body; the body uses it unless it has one
    // collider right at its origin, which it then uses on its own (m_plain).
    std::unique_ptr<btCompoundShape> m_shape;
    bool m_plain = false;
    std::unique_ptr<btRigidBody> m_body;
    std::vector<Collider*> m_children;  // solid colliders in the shape, by child index
    std::vector<Collider*> m_triggers;  // separate triggers that belong to this body
    PhysicsProxy m_proxy;
    int m_index = -1;                     // slot in the world's body list
    std::uint64_t m_syncedVersion = 0;    // transform version last pushed to the body
    std::uint64_t m_writtenVersion = 0;   // transform version after the world wrote it
    Pose m_previous, m_current;           // last two step poses of a dynamic body (interpolation)
    glm::vec3 m_stepStartVelocity{0.0f};  // a dynamic body's velocity before the current step
    std::uint32_t m_group = 0, m_mask = 0;
};

}  // namespace engine
