#pragma once
// PhysicsWorld: one Bullet world per Engine, stepped once per engine fixed step (the engine runs
// the fixed-step accumulator). Each step:
//   1. colliders and bodies pick up moved transforms, changed layers and matrix edits;
//   2. Bullet advances by exactly the fixed step;
//   3. dynamic bodies write their transforms;
//   4. contacts that began or ended in this step are delivered: OnTriggerEnter/Exit when either
//      collider is a trigger, OnCollisionEnter/Exit otherwise, to every enabled component on the
//      objects of both colliders (and of the body each belongs to). A pair touches when Bullet has
//      a contact point at distance <= 0; an end is reported about two steps after the shapes part.
// Callbacks may disable, deactivate or destroy anything; later callbacks of the same step to
// objects that have left the world are dropped. A frame that runs no fixed step reports nothing.
//
// Before drawing (the visibility phase), interpolating dynamic bodies write a pose blended between
// their last two steps.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionMatrix.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btTransform;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
public:
    // The engine's world, made on first use (engine/core/Systems.h has the rule).
    static PhysicsWorld& Of(Engine& engine);
    // The engine's world if one exists.
    static PhysicsWorld* Find(Engine& engine);

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnPhysicsStep(float dt) override;
    void OnVisibility() override;

    // m/s², default (0, -9.81, 0).
    glm::vec3 gravity() const { return m_gravity; }
    void SetGravity(const glm::vec3& gravity);

    // This world's copy of the layer matrix; edits apply at the next step.
    const CollisionMatrix& matrix() const { return m_matrix; }
    void SetLayerCollision(int a, int b, bool collides);
    void SetMatrix(const CollisionMatrix& matrix) {
        m_matrix = matrix;
        m_filtersStale = true;
    }

    // The nearest hit of a box of `halfExtents` (metres) turned by `orientation`, swept from
    // `center` along `direction` up to `maxDistance` metres, among colliders whose layer is in
    // `layerMask`. Colliders the box already overlaps at the start are not reported.
    bool BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction,
                 RaycastHit& hit, const glm::quat& orientation, float maxDistance, std::uint32_t layerMask,
                 QueryTriggerInteraction triggers);
    // The nearest collider hit by a ray from `origin` along `direction`.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask, QueryTriggerInteraction triggers);
    // Whether queries see triggers when asked with UseGlobal (default true).
    bool queriesHitTriggers = true;

    // Pushes every moved transform to its collider or kinematic body (also done before each step).
    // Only colliders and bodies whose transform or layer changed since they were last brought up
    // to date are looked at: their transforms tell the world (TransformWatcher), so a collider
    // that does not move costs nothing per step.
    void SyncTransforms();

    // Counts for diagnostics and tests.
    int colliderObjectCount() const { return static_cast<int>(m_separate.size()); }
    int bodyCount() const { return static_cast<int>(m_bodies.size()); }
    int touchingPairCount() const { return static_cast<int>(m_touching.size()); }
    // Separate colliders and bodies the last step or query brought up to date (those whose
    // transform or layer had changed, or all of them after an edit of the layer matrix).
    int checkedLastSync() const { return m_checkedLastSync; }
    // Bodies whose shape is a compound of their colliders (several of them, or one away from the
    // body's origin); the others use their one collider's shape as it is.
    int compoundBodyCount() const;

private:
    friend class Collider;
    friend class Rigidbody;

    struct Pair {
        std::uint32_t a = 0, b = 0;  // collider ids, a < b
        bool trigger = false;
        glm::vec3 point{0.0f};
        glm::vec3 normalOnB{0.0f};  // from b towards a
        float distance = 0.0f;      // of the contact point, metres, <= 0 (more negative is deeper)
        glm::vec3 velocityA{0.0f}, velocityB{0.0f};
        std::uint32_t found = 0;  // order in which the step's contacts were collected
        // The colliders of a and b. Every pair in m_touching refers to registered colliders (one
        // that leaves takes its pairs along), so these hold until a collider leaves the world.
        Collider* colliderA = nullptr;
        Collider* colliderB = nullptr;
        bool operator<(const Pair& o) const {
            return a != o.a ? a < o.a : (b != o.b ? b < o.b : trigger < o.trigger);
        }
        bool SameKey(const Pair& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
    };

    void Register(Collider* c);
    void Unregister(Collider* c, bool keepContacts);
    void Reregister(Collider* c) {
        Unregister(c, true);
        Register(c);
    }
    void Register(Rigidbody* rb);
    void Unregister(Rigidbody* rb);
    // Rebuilds a body's shape, mass and flags and puts it back into the world; with resetPose the
    // body also jumps to its transform's pose.
    void RebuildBody(Rigidbody* rb, bool resetPose = false);

    void AddSeparate(Collider* c);
    void RemoveSeparate(Collider* c);
    // The transform or layer of a registered collider or body changed (from its watcher).
    void MarkChanged(Collider* c);
    void MarkChanged(Rigidbody* rb);
    void Unmark(Collider* c);
    void Unmark(Rigidbody* rb);
    // Brings the changed colliders and bodies up to date. Right before a step, Bullet refreshes
    // the boxes of awake objects itself, so only sleeping and static ones are refreshed here.
    void SyncChanged(bool beforeStep);
    void SyncSeparate(Collider* c, bool beforeStep);
    void SyncSeparateFilter(Collider* c);
    void SyncBodyFilter(Rigidbody* rb);
    // The world pose of a separate collider's object.
    btTransform SeparatePose(const Collider* c) const;
    void SyncBody(Rigidbody* rb, bool beforeStep);
    // Every filter, after an edit of the matrix.
    void SyncFilters();
    void WriteDynamicPoses();
    void CollectContacts(std::vector<Pair>& out) const;
    void DeliverContacts();
    // `removalsAtStart`: m_colliderRemovals when the delivery began (while it holds, the pair's
    // collider pointers are good).
    void Deliver(const Pair& pair, bool enter, std::uint64_t removalsAtStart);
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    // The one collider an object stands for whatever the contact's child index, or nullptr when
    // it stands for several (or none).
    Collider* SingleColliderOf(const btCollisionObject* object) const;
    static glm::vec3 VelocityOf(const btCollisionObject* object);
    std::uint32_t FilterGroup(int layer) const { return 1u << layer; }

    Engine& m_engine;
    glm::vec3 m_gravity{0.0f, -9.81f, 0.0f};
    CollisionMatrix m_matrix;
    std::unique_ptr<btDefaultCollisionConfiguration> m_config;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btOverlapFilterCallback> m_filter;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;

    std::uint32_t m_nextId = 0;
    std::unordered_map<std::uint32_t, Collider*> m_colliders;  // every registered collider by id
    std::vector<Collider*> m_separate;                         // colliders with their own object
    std::vector<Rigidbody*> m_bodies;
    std::vector<Collider*> m_changedColliders;  // separate colliders to bring up to date (nullptr: gone)
    std::vector<Rigidbody*> m_changedBodies;    // bodies to bring up to date (nullptr: gone)
    bool m_filtersStale = false;                // the matrix changed: every filter is checked once
    bool m_writingPoses = false;                // the world writes body poses to their transforms
    int m_checkedLastSync = 0;
    std::uint64_t m_colliderRemovals = 0;  // counts colliders leaving the world
    std::vector<Pair> m_touching;          // sorted
    // Buffers kept from step to step, so delivering contacts allocates nothing once warm.
    std::vector<Pair> m_scratch, m_exits, m_enters;
    std::vector<Ref<Component>> m_listeners;  // a stack: nested deliveries each use their own top
};

}  // namespace engine
