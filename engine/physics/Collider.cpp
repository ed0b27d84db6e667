/*
 * Builds Bullet shapes from local sizes and the transform's scale, and tells the physics world
 * when something about them changes. Registration on enable sets m_world; before that the setters
 * only store values, which CreateShape reads later. Trigger, centre and size changes re-register
 * the collider at once, while transform moves are only marked and picked up by the next sync.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// The comparison alone turns away NaN, zero and negatives; isfinite is there for infinity.
bool Positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
    // The world keeps raw pointers to its colliders, so this one must be taken out before its
    // memory goes.
    if (m_world) m_world->Unregister(this, false);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == m_isTrigger) return;
    m_isTrigger = trigger;
    // A solid collider on a body is a child of the body's compound, a trigger a separate object,
    // so changing a flag in place would not do.
    if (m_world) m_world->Reregister(this);
}

void Collider::SetCenter(const glm::vec3& center) {
    m_center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (m_world) m_world->Reregister(this);
}

void Collider::OnWatchedTransformChanged() {
    // Only queues work, so many moves between two syncs cost one update. For a solid collider on a
    // body the world queues the body instead.
    if (m_world) m_world->MarkChanged(this);
}

void Collider::OnEnable() {
    if (Engine* e = Engine::Current()) PhysicsWorld::Of(*e).Register(this);
}

void Collider::OnDisable() {
    if (m_world) m_world->Unregister(this, false);
}

Bounds Collider::bounds() const {
    const Transform* t = transform();
    const glm::vec3 scale = t->lossyScale();
    // The offset is scaled first, then rotated, as the world does when it places the shape: centre
    // (1, 0, 0) at scale 2 lies 2 m along the rotated x axis.
    const glm::vec3 centre = t->position() + t->rotation() * (m_center * scale);
    std::unique_ptr<btCollisionShape> temporary;
    const btCollisionShape* shape = m_shape.get();
    // An unregistered collider has no shape, and a rescaled one may not be synced yet. Both get a
    // temporary shape, leaving m_shape alone because Bullet may still point at it.
    if (!shape || glm::any(glm::greaterThan(glm::abs(scale - m_syncedScale), glm::vec3(1e-6f)))) {
        temporary = CreateShape(scale);
        shape = temporary.get();
    }
    if (!shape) return {centre, glm::vec3(0.0f)};
    btVector3 mn, mx;
    shape->getAabb(bt::Pose(centre, t->rotation()), mn, mx);
    return Bounds::FromMinMax(bt::Vec(mn), bt::Vec(mx));
}

// --- Box ---

void BoxCollider::SetSize(const glm::vec3& size) {
    m_size = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) const {
    // abs lets a mirrored scale through: size (2, 1, 1) at scale (-1, 2, 1) gives half extents (1,
    // 1, 0.5).
    const glm::vec3 half = glm::abs(m_size * scale) * 0.5f;
    if (!Positive(half.x) || !Positive(half.y) || !Positive(half.z)) return nullptr;
    auto shape = std::make_unique<btBoxShape>(bt::Vec(half));
    // Bullet keeps the margin inside the half extents; a thin box needs a thinner margin.
    shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return shape;
}

// --- Sphere ---

void SphereCollider::SetRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    // Radius 0.5 at scale (1, 3, 2) becomes 1.5.
    const float r = m_radius * std::max({s.x, s.y, s.z});
    if (!Positive(r)) return nullptr;
    return std::make_unique<btSphereShape>(r);
}

// --- Capsule ---

void CapsuleCollider::SetRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    m_height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // Checked before storing, because CreateShape would build a y capsule for any value other than
    // x or z.
    if (direction < X_AXIS || direction > Z_AXIS) {
        log::Error("Capsule direction must be 0 (x), 1 (y) or 2 (z), not " + std::to_string(direction));
        return;
    }
    m_direction = direction;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    // The radius scales with the larger of the two cross axes, the height with the long axis.
    float along = s.y, across = std::max(s.x, s.z);
    if (m_direction == X_AXIS) along = s.x, across = std::max(s.y, s.z);
    if (m_direction == Z_AXIS) along = s.z, across = std::max(s.x, s.y);
    const float r = m_radius * across;
    if (!Positive(r)) return nullptr;
    // Bullet's height leaves out the caps: radius 0.5 and height 2 at scale 1 give a cylinder of
    // 1. A height below two radii gives 0, which is a sphere.
    const float cylinder = std::max(0.0f, m_height * along - 2.0f * r);
    if (!std::isfinite(cylinder)) return nullptr;
    if (m_direction == X_AXIS) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (m_direction == Z_AXIS) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

}  // namespace engine
