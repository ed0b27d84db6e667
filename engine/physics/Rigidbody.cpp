/*
 * Keeps a body's settings in plain fields and passes them on to the Bullet body while the object
 * is in a physics world. OnEnable registers with the world; OnDisable or the destructor
 * unregisters. Mode, gravity, constraints and mass are stored first, then the world is asked to
 * rebuild the body, while velocities, forces and torques go straight to the Bullet body and wake
 * it. Without a body, settings and velocities are still stored, but forces and torques are
 * dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // OnEnable gave the world a plain pointer to this object, so it must be withdrawn before the
    // memory goes.
    if (m_world) m_world->Unregister(this);
}

void Rigidbody::OnWatchedTransformChanged() {
    if (m_world) m_world->MarkChanged(this);
}

void Rigidbody::OnEnable() {
    if (Engine* e = Engine::Current()) PhysicsWorld::Of(*e).Register(this);
}

void Rigidbody::OnDisable() {
    if (m_world) m_world->Unregister(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == m_isKinematic) return;
    m_isKinematic = kinematic;
    // Cleared before the rebuild, so a body that later turns dynamic starts at rest unless
    // velocities were set in between.
    if (kinematic) m_velocity = m_angularVelocity = glm::vec3(0.0f);
    if (!m_world) return;
    m_world->RebuildBody(this, true);
    if (!kinematic) {
        // The body starts from its transform's pose, with the velocities set on it.
        m_body->setLinearVelocity(bt::Vec(m_velocity) * m_body->getLinearFactor());
        m_body->setAngularVelocity(bt::Vec(m_angularVelocity) * m_body->getAngularFactor());
        m_body->activate(true);
    }
}

void Rigidbody::SetUseGravity(bool use) {
    m_useGravity = use;
    if (m_world) m_world->RebuildBody(this);
}

void Rigidbody::SetConstraints(std::uint32_t constraints) {
    m_constraints = constraints;
    if (m_world) m_world->RebuildBody(this);
}

void Rigidbody::SetMass(float mass) {
    // NaN would pass the <= 0 test, hence isfinite; a refused value leaves the old mass in force.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        log::Error("Rigidbody mass must be positive, not " + std::to_string(mass) + " (object '" +
                   (gameObject() ? name() : std::string()) + "')");
        return;
    }
    m_mass = mass;
    // A kinematic body only stores the mass; the rebuild in SetIsKinematic comes when it turns
    // dynamic.
    if (m_world && !m_isKinematic) m_world->RebuildBody(this);
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation interpolation) {
    m_interpolation = interpolation;
    // With both poses equal, a blend between them gives the last step's pose until a later step
    // moves them apart.
    m_previous = m_current;
}

glm::vec3 Rigidbody::velocity() const {
    return m_body ? bt::Vec(m_body->getLinearVelocity()) : m_velocity;
}

glm::vec3 Rigidbody::angularVelocity() const {
    return m_body ? bt::Vec(m_body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    m_velocity = velocity;
    if (m_body && !m_isKinematic) {
        // Bullet's setter does not apply the linear factor, so it is done here: (3, 4, 0) with
        // factor (1, 0, 1) gives (3, 0, 0).
        m_body->setLinearVelocity(bt::Vec(velocity) * m_body->getLinearFactor());
        m_body->activate(true);
    }
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    m_angularVelocity = angularVelocity;
    if (m_body && !m_isKinematic) {
        m_body->setAngularVelocity(bt::Vec(angularVelocity) * m_body->getAngularFactor());
        m_body->activate(true);
    }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!m_body || m_isKinematic) return;
    const btVector3 f = bt::Vec(force);
    switch (mode) {
        case ForceMode::Force:
            m_body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again: 3 m/s² on 2 kg is applied as 6 N.
            m_body->applyCentralForce(f * m_mass);
            break;
        case ForceMode::Impulse:
            m_body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            m_body->setLinearVelocity(m_body->getLinearVelocity() + f * m_body->getLinearFactor());
            break;
    }
    m_body->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!m_body || m_isKinematic) return;
    const btVector3 t = bt::Vec(torque);
    switch (mode) {
        case ForceMode::Force:
            m_body->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // Angular acceleration times the inertia, in the body's principal frame (an axis with
            // no inverse inertia cannot be turned).
            const btMatrix3x3 basis = m_body->getWorldTransform().getBasis();
            // The transpose of a rotation is its inverse, so this takes world axes to body axes.
            // With an inverse inertia of 0.5, a local 3 is scaled to 6, which Bullet turns back
            // into 3.
            const btVector3 local = basis.transpose() * t;
            const btVector3 inv = m_body->getInvInertiaDiagLocal();
            btVector3 scaled(0, 0, 0);
            for (int i = 0; i < 3; ++i)
                if (inv[i] > 0) scaled[i] = local[i] / inv[i];
            m_body->applyTorque(basis * scaled);
            break;
        }
        case ForceMode::Impulse:
            m_body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            m_body->setAngularVelocity(m_body->getAngularVelocity() + t * m_body->getAngularFactor());
            break;
    }
    m_body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return m_body && !m_isKinematic && m_body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (m_body && !m_isKinematic) m_body->activate(true);
}

}  // namespace engine
