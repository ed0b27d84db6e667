#pragma once
// Colliders: the shapes of an object in the physics world (box, sphere, capsule), sizes in the
// object's local metres (scaled by the transform's lossy scale), offset by `center`.
//
// A collider belongs to the nearest Rigidbody on its own object or an ancestor
// (attachedRigidbody). A solid collider with a body is part of that body's shape; a trigger with a
// body, or any collider without one, is a separate object in the world that follows its
// transform before every step and before every query. A collider without a body is static: it
// only meets bodies (kinematic or dynamic), never another static collider.
//
// Layers: a separate collider meets others by its own object's layer; the solid colliders that make
// up a body's shape all use the layer of the body's object (a body has one filter), so a layer
// set on a child object under a body does not apply to its solid colliders.
//
// A collider joins the world when it becomes enabled and active, and leaves it when disabled,
// deactivated or destroyed. Contacts of a collider that leaves end without exit callbacks. Which
// body it belongs to is settled when it or a body above it joins or leaves the world (not when
// its transform is re-parented: disable and enable it for that).

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// What a Bullet collision object stands for (its user pointer).
struct PhysicsProxy {
    Collider* collider = nullptr;  // a separate collider object, or nullptr for a body
    Rigidbody* body = nullptr;     // the body, or the body a separate trigger belongs to
};

class Collider : public Component, private TransformWatcher {
public:
    Collider();
    ~Collider() override;

    // A trigger reports overlaps (OnTriggerEnter/Exit) and never pushes anything. Can change at run
    // time (a knocked-away obstacle's collider turns solid); it applies at once.
    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);

    // Offset of the shape's centre from the transform, local metres.
    const glm::vec3& center() const { return m_center; }
    void SetCenter(const glm::vec3& center);

    // The body this collider belongs to while both are in the world, or nullptr.
    Rigidbody* attachedRigidbody() const { return m_attached; }

    // The world-space box around the shape, metres (an empty box at the transform when the shape
    // cannot be built).
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The shape for the given lossy scale, centred on the origin; nullptr for a degenerate size.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const = 0;
    // Derived classes call this when a size changes.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    // The world brings this collider up to date before its next step or query.
    void OnWatchedTransformChanged() override;

    PhysicsWorld* m_world = nullptr;
    int m_dirtySlot = -1;    // place in the world's list of colliders to bring up to date
    std::uint32_t m_id = 0;  // stable for this collider's life, set on first registration
    bool m_isTrigger = false;
    glm::vec3 m_center{0.0f};
    Rigidbody* m_attached = nullptr;
    std::unique_ptr<btCollisionShape> m_shape;
    std::unique_ptr<btCollisionObject> m_object;  // when separate (not part of a body's shape)
    PhysicsProxy m_proxy;
    int m_index = -1;  // slot in the world's separate list, or child index in the body's shape
    std::uint64_t m_syncedVersion = 0;
    glm::vec3 m_syncedScale{1.0f};
    std::uint32_t m_group = 0, m_mask = 0;  // filter it was added with (separate colliders)
};

class BoxCollider final : public Collider {
public:
    explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f)) : m_size(size) {}
    // Full edge lengths, local metres.
    const glm::vec3& size() const { return m_size; }
    void SetSize(const glm::vec3& size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;

private:
    glm::vec3 m_size;
};

class SphereCollider final : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f) : m_radius(radius) {}
    // Local metres, scaled by the largest axis of the lossy scale.
    float radius() const { return m_radius; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;

private:
    float m_radius;
};

class CapsuleCollider final : public Collider {
public:
    enum Direction { X_AXIS = 0, Y_AXIS = 1, Z_AXIS = 2 };
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int direction = Y_AXIS)
        : m_radius(radius), m_height(height), m_direction(direction) {}
    // Radius and total height (caps included; never less than two radii), local metres, along the
    // local axis `direction`.
    float radius() const { return m_radius; }
    float height() const { return m_height; }
    int direction() const { return m_direction; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int direction);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;

private:
    float m_radius, m_height;
    int m_direction;
};

}  // namespace engine
