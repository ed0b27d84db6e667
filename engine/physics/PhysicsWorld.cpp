#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Systems.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// A sweep or ray beyond this many metres is cut to it (Bullet needs finite ends).
constexpr float MAX_QUERY_DISTANCE = 100000.0f;
// A kinematic body moved further than this (metres) before one step is teleported (no velocity).
constexpr float KINEMATIC_TELEPORT_DISTANCE = 50.0f;
// Changes of scale below this are ignored (the shape is not rebuilt).
constexpr float SCALE_EPSILON = 1e-6f;

const PhysicsProxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<const PhysicsProxy*>(o->getUserPointer()) : nullptr;
}

// Pairs pass the layer filter both ways; colliders of one body never meet each other, and two
// static colliders never need a pair (neither can move into the other by simulation).
struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const bool static0 = o0->isStaticObject(), static1 = o1->isStaticObject();
        // A static collider belongs to no body, so only two moving objects can share one.
        if (static0 || static1) return !(static0 && static1);
        const PhysicsProxy* x0 = ProxyOf(o0);
        const PhysicsProxy* x1 = ProxyOf(o1);
        return !(x0 && x1 && x0->body && x0->body == x1->body);
    }
};

struct WorldPose {
    glm::vec3 position;
    glm::quat rotation;
};

WorldPose TransformPose(const Transform* t) {
    return {t->position(), t->rotation()};
}

// The pose of a collider's shape: the transform moved by the scaled centre offset.
WorldPose ColliderPose(const Collider* c) {
    const Transform* t = c->transform();
    const glm::quat r = t->rotation();
    return {t->position() + r * (c->center() * t->lossyScale()), r};
}

bool ScaleChanged(const glm::vec3& a, const glm::vec3& b) {
    return glm::any(glm::greaterThan(glm::abs(a - b), glm::vec3(SCALE_EPSILON)));
}

int LayerOf(const PhysicsProxy* p) {
    if (p->collider) return p->collider->gameObject()->layer();
    return p->body->gameObject()->layer();
}

bool TriggerOf(const PhysicsProxy* p) {
    return p->collider && p->collider->isTrigger();
}

bool SeesTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

bool QueryAccepts(const btCollisionObject* o, std::uint32_t mask, bool triggers) {
    const PhysicsProxy* p = ProxyOf(o);
    if (!p || (!p->collider && !p->body)) return false;
    if (!((mask >> LayerOf(p)) & 1u)) return false;
    return triggers || !TriggerOf(p);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The world

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    return InstallSystem<PhysicsWorld>(engine, engine);
}

PhysicsWorld* PhysicsWorld::Find(Engine& engine) {
    return FindSystem<PhysicsWorld>(engine);
}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : m_engine(engine),
      m_matrix(CollisionMatrix::Project()),
      m_config(std::make_unique<btDefaultCollisionConfiguration>()),
      m_dispatcher(std::make_unique<btCollisionDispatcher>(m_config.get())),
      m_broadphase(std::make_unique<btDbvtBroadphase>()),
      m_solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      m_filter(std::make_unique<LayerFilter>()) {
    m_world = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(),
                                                        m_solver.get(), m_config.get());
    m_world->setGravity(bt::Vec(m_gravity));
    m_world->getPairCache()->setOverlapFilterCallback(m_filter.get());
    // Static colliders update their boxes themselves when their transform moves.
    m_world->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    m_engine.RemoveSystem(this);
    // Whatever is still registered (the world went before its objects) is detached quietly.
    while (!m_bodies.empty()) Unregister(m_bodies.back());
    while (!m_colliders.empty()) Unregister(m_colliders.begin()->second, false);
    m_world.reset();
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    m_gravity = gravity;
    m_world->setGravity(bt::Vec(gravity));
    for (Rigidbody* rb : m_bodies)
        if (!rb->m_isKinematic && rb->m_useGravity) {
            rb->m_body->setGravity(bt::Vec(gravity));
            rb->m_body->activate(true);
        }
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collides) {
    m_matrix.SetCollides(a, b, collides);
    m_filtersStale = true;
}

int PhysicsWorld::compoundBodyCount() const {
    return static_cast<int>(std::count_if(m_bodies.begin(), m_bodies.end(), [](const Rigidbody* rb) {
        return !rb->m_plain && rb->m_shape->getNumChildShapes() > 0;
    }));
}

// ---------------------------------------------------------------------------------------------
// Colliders

void PhysicsWorld::Register(Collider* c) {
    if (c->m_world) return;
    c->m_world = this;
    if (!c->m_id) c->m_id = ++m_nextId;
    m_colliders[c->m_id] = c;

    Rigidbody* rb = nullptr;
    for (SceneObject* o = c->gameObject(); o && !rb; o = o->parentObject())
        if (auto* r = o->GetComponent<Rigidbody>(); r && r->m_world == this && !r->m_leaving) rb = r;
    c->m_syncedScale = c->transform()->lossyScale();
    c->m_shape = c->CreateShape(c->m_syncedScale);
    if (!c->m_shape) {
        // Not in the body's lists either, so it must not point at the body: nothing would clear
        // the pointer when the body goes.
        log::Error("Collider on '" + c->gameObject()->name() +
                   "' has no volume; it takes no part in physics");
        return;
    }
    c->m_attached = rb;
    c->transform()->AddWatcher(c);
    if (rb && !c->m_isTrigger) {
        rb->m_children.push_back(c);
        RebuildBody(rb);
    } else {
        if (rb) rb->m_triggers.push_back(c);
        AddSeparate(c);
    }
}

void PhysicsWorld::Unregister(Collider* c, bool keepContacts) {
    if (c->m_world != this) return;
    const std::uint32_t id = c->m_id;
    if (!keepContacts) std::erase_if(m_touching, [id](const Pair& p) { return p.a == id || p.b == id; });
    Unmark(c);
    ++m_colliderRemovals;
    // Its own pointer: the transform may already be gone when a collider outlives its object.
    TransformWatcher* watcher = c;
    if (Transform* t = watcher->watched()) t->RemoveWatcher(watcher);
    if (c->m_object) RemoveSeparate(c);
    if (Rigidbody* rb = c->m_attached) {
        std::erase(rb->m_triggers, c);
        if (std::erase(rb->m_children, c) && !rb->m_leaving) RebuildBody(rb);
    }
    c->m_shape.reset();
    m_colliders.erase(id);
    c->m_attached = nullptr;
    c->m_world = nullptr;
    c->m_index = -1;
}

void PhysicsWorld::AddSeparate(Collider* c) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c->m_shape.get());
    c->m_proxy = {c, c->m_attached};
    object->setUserPointer(&c->m_proxy);
    int flags = 0;
    if (c->m_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger that belongs to a body moves with it, so it is kinematic (and awake); any other
    // separate collider is static.
    flags |= c->m_attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object->setCollisionFlags(flags);
    object->forceActivationState(c->m_attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    object->setWorldTransform(SeparatePose(c));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    c->m_syncedVersion = c->transform()->worldVersion();

    const int layer = c->gameObject()->layer();
    c->m_group = FilterGroup(layer);
    c->m_mask = m_matrix.Row(layer);
    m_world->addCollisionObject(object.get(), static_cast<int>(c->m_group), static_cast<int>(c->m_mask));
    c->m_object = std::move(object);
    c->m_index = static_cast<int>(m_separate.size());
    m_separate.push_back(c);
}

void PhysicsWorld::RemoveSeparate(Collider* c) {
    m_world->removeCollisionObject(c->m_object.get());
    c->m_object.reset();
    const auto i = static_cast<std::size_t>(c->m_index);
    m_separate[i] = m_separate.back();
    m_separate[i]->m_index = static_cast<int>(i);
    m_separate.pop_back();
    c->m_index = -1;
}

void PhysicsWorld::MarkChanged(Collider* c) {
    if (c->m_object) {
        if (c->m_dirtySlot >= 0) return;
        c->m_dirtySlot = static_cast<int>(m_changedColliders.size());
        m_changedColliders.push_back(c);
    } else if (c->m_attached) {
        // Part of a body's shape: the body places it.
        MarkChanged(c->m_attached);
    }
}

void PhysicsWorld::MarkChanged(Rigidbody* rb) {
    // The poses the world writes itself need no bringing back (SyncBody would find them current).
    if (rb->m_dirtySlot >= 0 || m_writingPoses) return;
    rb->m_dirtySlot = static_cast<int>(m_changedBodies.size());
    m_changedBodies.push_back(rb);
}

void PhysicsWorld::Unmark(Collider* c) {
    if (c->m_dirtySlot < 0) return;
    m_changedColliders[static_cast<std::size_t>(c->m_dirtySlot)] = nullptr;
    c->m_dirtySlot = -1;
}

void PhysicsWorld::Unmark(Rigidbody* rb) {
    if (rb->m_dirtySlot < 0) return;
    m_changedBodies[static_cast<std::size_t>(rb->m_dirtySlot)] = nullptr;
    rb->m_dirtySlot = -1;
}

void PhysicsWorld::SyncSeparate(Collider* c, bool beforeStep) {
    const Transform* t = c->transform();
    if (t->worldVersion() == c->m_syncedVersion) return;
    c->m_syncedVersion = t->worldVersion();
    btCollisionObject* object = c->m_object.get();
    const glm::vec3 scale = t->lossyScale();
    if (ScaleChanged(scale, c->m_syncedScale)) {
        auto shape = c->CreateShape(scale);
        if (!shape) {
            log::Error("Collider on '" + c->gameObject()->name() +
                       "' was scaled to no volume; keeping its shape");
            c->m_syncedScale = scale;  // logged once per change of scale
        } else {
            m_world->removeCollisionObject(object);
            object->setCollisionShape(shape.get());
            c->m_shape = std::move(shape);
            c->m_syncedScale = scale;
            m_world->addCollisionObject(object, static_cast<int>(c->m_group), static_cast<int>(c->m_mask));
        }
    }
    object->setWorldTransform(SeparatePose(c));
    if (!beforeStep || !object->isActive()) m_world->updateSingleAabb(object);
}

btTransform PhysicsWorld::SeparatePose(const Collider* c) const {
    const WorldPose pose = ColliderPose(c);
    const btTransform world = bt::Pose(pose.position, pose.rotation);
    const Rigidbody* rb = c->m_attached;
    if (!rb || rb->m_isKinematic) return world;
    // A trigger riding on a dynamic body goes where the simulation has the body. The transforms
    // may show the drawn pose instead (up to one step behind when interpolating); only the
    // trigger's place relative to the body is taken from them.
    const WorldPose drawn = TransformPose(rb->transform());
    return rb->m_body->getWorldTransform() * bt::Pose(drawn.position, drawn.rotation).inverse() * world;
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::Register(Rigidbody* rb) {
    if (rb->m_world) return;
    rb->m_world = this;
    rb->m_shape = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, rb->m_shape.get(), btVector3(0, 0, 0));
    rb->m_body = std::make_unique<btRigidBody>(info);
    rb->m_proxy = {nullptr, rb};
    rb->m_body->setUserPointer(&rb->m_proxy);
    rb->m_index = static_cast<int>(m_bodies.size());
    m_bodies.push_back(rb);
    rb->transform()->AddWatcher(rb);
    RebuildBody(rb, true);
    if (!rb->m_isKinematic) {
        rb->m_body->setLinearVelocity(bt::Vec(rb->m_velocity) * rb->m_body->getLinearFactor());
        rb->m_body->setAngularVelocity(bt::Vec(rb->m_angularVelocity) * rb->m_body->getAngularFactor());
    }
    // Colliders already in the world below this object may now belong to it.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>()) {
        if (c->m_world != this || c->m_attached == rb) continue;
        Rigidbody* nearest = nullptr;
        for (SceneObject* o = c->gameObject(); o && !nearest; o = o->parentObject())
            if (auto* r = o->GetComponent<Rigidbody>(); r && r->m_world == this) nearest = r;
        if (nearest == rb) Reregister(c);
    }
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
    if (rb->m_world != this) return;
    rb->m_leaving = true;
    Unmark(rb);
    TransformWatcher* watcher = rb;
    if (Transform* t = watcher->watched()) t->RemoveWatcher(watcher);
    btRigidBody* body = rb->m_body.get();
    if (!rb->m_isKinematic) {
        rb->m_velocity = bt::Vec(body->getLinearVelocity());
        rb->m_angularVelocity = bt::Vec(body->getAngularVelocity());
    }
    if (body->isInWorld()) m_world->removeRigidBody(body);
    while (rb->m_shape->getNumChildShapes() > 0)
        rb->m_shape->removeChildShapeByIndex(rb->m_shape->getNumChildShapes() - 1);
    // Its colliders stay in the world on their own (or with a body further up).
    std::vector<Collider*> members = rb->m_children;
    members.insert(members.end(), rb->m_triggers.begin(), rb->m_triggers.end());
    for (Collider* c : members) {
        Unregister(c, true);
        Register(c);
    }
    rb->m_children.clear();
    rb->m_triggers.clear();
    const auto i = static_cast<std::size_t>(rb->m_index);
    m_bodies[i] = m_bodies.back();
    m_bodies[i]->m_index = static_cast<int>(i);
    m_bodies.pop_back();
    rb->m_body.reset();
    rb->m_shape.reset();
    rb->m_index = -1;
    rb->m_world = nullptr;
    rb->m_leaving = false;
}

void PhysicsWorld::RebuildBody(Rigidbody* rb, bool resetPose) {
    btRigidBody* body = rb->m_body.get();
    if (!body) return;
    if (body->isInWorld()) m_world->removeRigidBody(body);

    // Shape: every solid collider that belongs to the body, placed relative to the body's transform.
    btCompoundShape* compound = rb->m_shape.get();
    while (compound->getNumChildShapes() > 0)
        compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    const WorldPose bodyPose = TransformPose(rb->transform());
    const btTransform toBody = bt::Pose(bodyPose.position, bodyPose.rotation).inverse();
    for (std::size_t i = 0; i < rb->m_children.size(); ++i) {
        Collider* c = rb->m_children[i];
        c->m_index = static_cast<int>(i);
        const glm::vec3 scale = c->transform()->lossyScale();
        if (ScaleChanged(scale, c->m_syncedScale))
            if (auto shape = c->CreateShape(scale)) c->m_shape = std::move(shape);
        c->m_syncedScale = scale;
        c->m_syncedVersion = c->transform()->worldVersion();
        const WorldPose pose = ColliderPose(c);
        compound->addChildShape(toBody * bt::Pose(pose.position, pose.rotation), c->m_shape.get());
    }
    compound->recalculateLocalAabb();
    // One collider right at the body's origin needs no compound around it (a compound costs a
    // child lookup in every contact and query). The compound is kept up to date all the same:
    // the mass properties come from it either way, so a body moves the same with both shapes.
    rb->m_plain = rb->m_children.size() == 1 && rb->m_children[0]->transform() == rb->transform() &&
                  rb->m_children[0]->m_center == glm::vec3(0.0f);
    body->setCollisionShape(rb->m_plain ? compound->getChildShape(0)
                                        : static_cast<btCollisionShape*>(compound));

    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb->m_isKinematic) {
        // Mass 0 makes Bullet flag the body static; the flags set after it say kinematic only.
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setLinearFactor(btVector3(1, 1, 1));
        body->setAngularFactor(btVector3(1, 1, 1));
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        if (compound->getNumChildShapes() > 0)
            compound->calculateLocalInertia(rb->m_mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * rb->m_mass);  // a body without colliders: a small ball
        body->setMassProps(rb->m_mass, inertia);
        const std::uint32_t k = rb->m_constraints;
        body->setLinearFactor(btVector3(k & FREEZE_POSITION_X ? 0 : 1, k & FREEZE_POSITION_Y ? 0 : 1,
                                        k & FREEZE_POSITION_Z ? 0 : 1));
        body->setAngularFactor(btVector3(k & FREEZE_ROTATION_X ? 0 : 1, k & FREEZE_ROTATION_Y ? 0 : 1,
                                         k & FREEZE_ROTATION_Z ? 0 : 1));
        // Frozen axes stop at once.
        body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
        body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
        if (rb->m_useGravity) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        } else {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
        body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
    if (resetPose) {
        body->setCenterOfMassTransform(bt::Pose(bodyPose.position, bodyPose.rotation));
        rb->m_previous = rb->m_current = {bodyPose.position, bodyPose.rotation};
        rb->m_syncedVersion = rb->transform()->worldVersion();
        rb->m_writtenVersion = 0;
    }
    body->updateInertiaTensor();

    const int layer = rb->gameObject()->layer();
    // A body without solid colliders only moves; it meets nothing.
    const bool solid = compound->getNumChildShapes() > 0;
    rb->m_group = solid ? FilterGroup(layer) : 0u;
    rb->m_mask = solid ? m_matrix.Row(layer) : 0u;
    m_world->addRigidBody(body, static_cast<int>(rb->m_group), static_cast<int>(rb->m_mask));
}

void PhysicsWorld::SyncBody(Rigidbody* rb, bool beforeStep) {
    btRigidBody* body = rb->m_body.get();
    const Transform* t = rb->transform();
    const std::uint64_t version = t->worldVersion();
    if (version != rb->m_syncedVersion && version != rb->m_writtenVersion) {
        // Moved by the game: a kinematic body follows; a dynamic one is teleported.
        rb->m_syncedVersion = version;
        const WorldPose pose = TransformPose(t);
        const btTransform target = bt::Pose(pose.position, pose.rotation);
        // A kinematic body that jumps further than any car drives in a step (the world shifted
        // back, a respawn) is teleported: it must not hit things at the speed of the jump.
        const bool jump = (target.getOrigin() - body->getWorldTransform().getOrigin()).length2() >
                          KINEMATIC_TELEPORT_DISTANCE * KINEMATIC_TELEPORT_DISTANCE;
        body->setWorldTransform(target);
        if (rb->m_isKinematic && jump) body->setInterpolationWorldTransform(target);
        if (!rb->m_isKinematic) {
            body->setInterpolationWorldTransform(target);
            rb->m_previous = rb->m_current = {pose.position, pose.rotation};
            body->activate(true);
        }
        if (!beforeStep || !body->isActive()) m_world->updateSingleAabb(body);
    }
    // Solid colliders on child objects that moved relative to the body.
    if (rb->m_children.empty()) return;
    bool rebuild = false;
    bool moved = false;
    const WorldPose bodyPose = TransformPose(t);
    const btTransform toBody = bt::Pose(bodyPose.position, bodyPose.rotation).inverse();
    for (Collider* c : rb->m_children) {
        const Transform* ct = c->transform();
        if (ct->worldVersion() == c->m_syncedVersion) continue;
        c->m_syncedVersion = ct->worldVersion();
        if (ScaleChanged(ct->lossyScale(), c->m_syncedScale)) {
            rebuild = true;
            continue;
        }
        if (ct == t) continue;  // on the body's own object: fixed relative to it
        const WorldPose pose = ColliderPose(c);
        const btTransform local = toBody * bt::Pose(pose.position, pose.rotation);
        const btTransform& old = rb->m_shape->getChildTransform(c->m_index);
        if ((local.getOrigin() - old.getOrigin()).length2() > 1e-10f ||
            (local.getRotation() - old.getRotation()).length2() > 1e-10f) {
            rb->m_shape->updateChildTransform(c->m_index, local, false);
            moved = true;
        }
    }
    if (rebuild || (moved && rb->m_plain)) {
        // A plain shape that moved off the body's origin needs its compound now.
        RebuildBody(rb);
    } else if (moved) {
        rb->m_shape->recalculateLocalAabb();
        if (!beforeStep || !body->isActive()) m_world->updateSingleAabb(body);
    }
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::SyncTransforms() {
    SyncChanged(false);
}

void PhysicsWorld::SyncChanged(bool beforeStep) {
    m_checkedLastSync = 0;
    if (m_filtersStale) {
        m_filtersStale = false;
        SyncFilters();
    }
    // Bodies first: triggers on a dynamic body are placed by the body's (possibly teleported) pose.
    // Nothing here moves a transform, so the lists do not grow while they are walked.
    for (std::size_t i = 0; i < m_changedBodies.size(); ++i) {
        Rigidbody* rb = m_changedBodies[i];
        if (!rb) continue;
        rb->m_dirtySlot = -1;
        ++m_checkedLastSync;
        SyncBodyFilter(rb);
        SyncBody(rb, beforeStep);
    }
    m_changedBodies.clear();
    for (std::size_t i = 0; i < m_changedColliders.size(); ++i) {
        Collider* c = m_changedColliders[i];
        if (!c) continue;
        c->m_dirtySlot = -1;
        ++m_checkedLastSync;
        SyncSeparateFilter(c);
        SyncSeparate(c, beforeStep);
    }
    m_changedColliders.clear();
}

void PhysicsWorld::SyncSeparateFilter(Collider* c) {
    const int layer = c->gameObject()->layer();
    const std::uint32_t group = FilterGroup(layer), mask = m_matrix.Row(layer);
    if (group == c->m_group && mask == c->m_mask) return;
    // Re-adding drops the stale pairs and finds the new ones at once.
    c->m_group = group;
    c->m_mask = mask;
    m_world->removeCollisionObject(c->m_object.get());
    m_world->addCollisionObject(c->m_object.get(), static_cast<int>(group), static_cast<int>(mask));
}

void PhysicsWorld::SyncBodyFilter(Rigidbody* rb) {
    if (rb->m_children.empty()) return;
    const int layer = rb->gameObject()->layer();
    if (FilterGroup(layer) != rb->m_group || m_matrix.Row(layer) != rb->m_mask) RebuildBody(rb);
}

void PhysicsWorld::SyncFilters() {
    m_checkedLastSync += static_cast<int>(m_separate.size() + m_bodies.size());
    for (Collider* c : m_separate) SyncSeparateFilter(c);
    for (std::size_t i = 0; i < m_bodies.size(); ++i) SyncBodyFilter(m_bodies[i]);
}

void PhysicsWorld::WriteDynamicPoses() {
    m_writingPoses = true;
    for (Rigidbody* rb : m_bodies) {
        if (rb->m_isKinematic) continue;
        btRigidBody* body = rb->m_body.get();
        rb->m_previous = rb->m_current;
        if (!body->isActive()) continue;
        const btTransform& pose = body->getWorldTransform();
        rb->m_current = {bt::Vec(pose.getOrigin()), bt::Quat(pose.getRotation())};
        rb->transform()->SetPositionAndRotation(rb->m_current.position, rb->m_current.rotation);
        rb->m_writtenVersion = rb->transform()->worldVersion();
    }
    m_writingPoses = false;
}

void PhysicsWorld::OnPhysicsStep(float dt) {
    SyncChanged(true);
    for (Rigidbody* rb : m_bodies)
        if (!rb->m_isKinematic) rb->m_stepStartVelocity = bt::Vec(rb->m_body->getLinearVelocity());
    m_world->stepSimulation(dt, 0, dt);
    WriteDynamicPoses();
    DeliverContacts();
}

void PhysicsWorld::OnVisibility() {
    const TimeState& time = m_engine.time();
    if (time.fixedDeltaTime <= 0.0f) return;
    const float alpha =
        std::clamp(static_cast<float>(time.fixedAccumulator / time.fixedDeltaTime), 0.0f, 1.0f);
    m_writingPoses = true;
    for (Rigidbody* rb : m_bodies) {
        if (rb->m_isKinematic || rb->m_interpolation != RigidbodyInterpolation::Interpolate) continue;
        const Rigidbody::Pose& a = rb->m_previous;
        const Rigidbody::Pose& b = rb->m_current;
        if (a.position == b.position && a.rotation == b.rotation) continue;
        // Moved by the game since the last step (a teleport from Update or a callback): keep that
        // pose for the next step to pick up instead of drawing over it.
        const std::uint64_t version = rb->transform()->worldVersion();
        if (version != rb->m_writtenVersion && version != rb->m_syncedVersion) continue;
        // Between the last two steps: the drawn pose trails the simulation by up to one step.
        const glm::vec3 p = glm::mix(a.position, b.position, alpha);
        const glm::quat r = glm::slerp(a.rotation, b.rotation, alpha);
        rb->transform()->SetPositionAndRotation(p, r);
        rb->m_writtenVersion = rb->transform()->worldVersion();
    }
    m_writingPoses = false;
}

// ---------------------------------------------------------------------------------------------
// Contacts

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const PhysicsProxy* p = ProxyOf(object);
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    if (!p->body || p->body->m_children.empty()) return nullptr;
    const auto& children = p->body->m_children;
    if (childIndex >= 0 && childIndex < static_cast<int>(children.size()))
        return children[static_cast<std::size_t>(childIndex)];
    return children.front();
}

Collider* PhysicsWorld::SingleColliderOf(const btCollisionObject* object) const {
    const PhysicsProxy* p = ProxyOf(object);
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    return p->body && p->body->m_children.size() == 1 ? p->body->m_children.front() : nullptr;
}

// A contact's velocity: a dynamic body's as it went into the step (before the solver stopped it),
// a kinematic body's from its move in the step.
glm::vec3 PhysicsWorld::VelocityOf(const btCollisionObject* o) {
    const PhysicsProxy* p = ProxyOf(o);
    if (!p || !p->body) return glm::vec3(0.0f);
    return p->body->m_isKinematic ? p->body->velocity() : p->body->m_stepStartVelocity;
}

void PhysicsWorld::CollectContacts(std::vector<Pair>& out) const {
    const int manifolds = m_dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const glm::vec3 v0 = VelocityOf(o0), v1 = VelocityOf(o1);
        auto add = [&](Collider* c0, Collider* c1, const btManifoldPoint& pt) {
            Pair p;
            p.trigger = c0->isTrigger() || c1->isTrigger();
            p.point = bt::Vec(pt.getPositionWorldOnB());
            p.normalOnB = bt::Vec(pt.m_normalWorldOnB);  // from body1 towards body0
            p.distance = pt.getDistance();
            p.velocityA = v0;
            p.velocityB = v1;
            p.a = c0->m_id;
            p.b = c1->m_id;
            p.colliderA = c0;
            p.colliderB = c1;
            if (p.a > p.b) {
                std::swap(p.a, p.b);
                std::swap(p.colliderA, p.colliderB);
                std::swap(p.velocityA, p.velocityB);
                p.normalOnB = -p.normalOnB;
            }
            out.push_back(p);
        };
        Collider* only0 = SingleColliderOf(o0);
        Collider* only1 = SingleColliderOf(o1);
        if (only0 && only1) {
            // One collider on each side (the usual case): only the deepest touching point of the
            // manifold can be the pair's record.
            if (only0 == only1 || only0->gameObject() == only1->gameObject()) continue;
            int deepest = -1;
            for (int j = 0; j < points; ++j) {
                const float d = m->getContactPoint(j).getDistance();
                if (d <= 0.0f && (deepest < 0 || d < m->getContactPoint(deepest).getDistance())) deepest = j;
            }
            if (deepest >= 0) add(only0, only1, m->getContactPoint(deepest));
            continue;
        }
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > 0.0f) continue;
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || c0->gameObject() == c1->gameObject()) continue;
            add(c0, c1, pt);
        }
    }
}

void PhysicsWorld::DeliverContacts() {
    m_scratch.clear();
    CollectContacts(m_scratch);
    // One record per pair: its deepest point comes first and is kept (of equal ones, the first
    // found). std::sort with the finding order as the last key: stable_sort would allocate.
    for (std::size_t i = 0; i < m_scratch.size(); ++i) m_scratch[i].found = static_cast<std::uint32_t>(i);
    std::sort(m_scratch.begin(), m_scratch.end(), [](const Pair& x, const Pair& y) {
        if (!x.SameKey(y)) return x < y;
        return x.distance != y.distance ? x.distance < y.distance : x.found < y.found;
    });
    m_scratch.erase(std::unique(m_scratch.begin(), m_scratch.end(),
                                [](const Pair& x, const Pair& y) { return x.SameKey(y); }),
                    m_scratch.end());

    // Taken out for the delivery and put back after it, keeping their capacity: a callback that
    // steps the world again (a test harness) works on buffers of its own.
    std::vector<Pair> exits = std::move(m_exits), enters = std::move(m_enters);
    exits.clear();
    enters.clear();
    std::set_difference(m_touching.begin(), m_touching.end(), m_scratch.begin(), m_scratch.end(),
                        std::back_inserter(exits));
    std::set_difference(m_scratch.begin(), m_scratch.end(), m_touching.begin(), m_touching.end(),
                        std::back_inserter(enters));
    // Exits report the contact as it last was.
    std::swap(m_touching, m_scratch);
    const std::uint64_t removals = m_colliderRemovals;
    for (const Pair& p : exits) Deliver(p, false, removals);
    for (const Pair& p : enters) Deliver(p, true, removals);
    m_exits = std::move(exits);
    m_enters = std::move(enters);
}

void PhysicsWorld::Deliver(const Pair& pair, bool enter, std::uint64_t removalsAtStart) {
    const std::uint8_t hook = pair.trigger ? Component::HOOK_TRIGGER : Component::HOOK_COLLISION;
    // Each side hears about the other; either may leave the world in a callback.
    for (int side = 0; side < 2; ++side) {
        const std::uint32_t selfId = side == 0 ? pair.a : pair.b;
        const std::uint32_t otherId = side == 0 ? pair.b : pair.a;
        Collider* me = side == 0 ? pair.colliderA : pair.colliderB;
        Collider* them = side == 0 ? pair.colliderB : pair.colliderA;
        if (m_colliderRemovals != removalsAtStart) {
            // Some collider left the world during this delivery: look both up again.
            auto self = m_colliders.find(selfId);
            auto other = m_colliders.find(otherId);
            if (self == m_colliders.end() || other == m_colliders.end()) return;
            me = self->second;
            them = other->second;
        }
        // An object destroyed earlier in this frame takes no further part.
        if (me->IsDestroyRequested() || them->IsDestroyRequested()) return;

        Collision collision;
        if (!pair.trigger) {
            collision.collider = them;
            collision.gameObject = them->gameObject();
            collision.transform = them->transform();
            collision.rigidbody = them->m_attached;
            collision.point = pair.point;
            collision.normal = side == 0 ? pair.normalOnB : -pair.normalOnB;
            collision.relativeVelocity =
                side == 0 ? pair.velocityA - pair.velocityB : pair.velocityB - pair.velocityA;
        }
        SceneObject* targets[2] = {me->gameObject(), nullptr};
        if (me->m_attached && me->m_attached->gameObject() != targets[0])
            targets[1] = me->m_attached->gameObject();
        const Ref<Collider> themRef(them);
        for (SceneObject* target : targets) {
            if (!target || !(target->physicsHooks() & hook)) continue;
            // The listeners as they are now (components of types that take this callback), held
            // weakly because a callback may destroy any of them, on top of the shared stack;
            // popped on every way out.
            const std::size_t base = m_listeners.size();
            struct Pop {
                std::vector<Ref<Component>>& stack;
                std::size_t base;
                ~Pop() { stack.resize(base); }
            } pop{m_listeners, base};
            for (auto& c : target->components())
                if (c->physicsHooks() & hook) m_listeners.emplace_back(c.get());
            const std::size_t end = m_listeners.size();
            std::uint64_t removals = m_colliderRemovals;
            for (std::size_t i = base; i < end; ++i) {
                Component* c = m_listeners[i].Get();
                if (!c || !c->isActiveAndEnabled() || c->IsDestroyRequested()) continue;
                // Stop as soon as either collider has left the world (looked up again only when
                // some collider left since the last look).
                if (!themRef) return;
                if (removals != m_colliderRemovals) {
                    if (!m_colliders.contains(selfId) || !m_colliders.contains(otherId)) return;
                    removals = m_colliderRemovals;
                }
                if (pair.trigger) {
                    if (enter)
                        GuardedCall("OnTriggerEnter", c, [&] { c->OnTriggerEnter(*them); });
                    else
                        GuardedCall("OnTriggerExit", c, [&] { c->OnTriggerExit(*them); });
                } else {
                    if (enter)
                        GuardedCall("OnCollisionEnter", c, [&] { c->OnCollisionEnter(collision); });
                    else
                        GuardedCall("OnCollisionExit", c, [&] { c->OnCollisionExit(collision); });
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    std::uint32_t mask = 0;
    bool triggers = true;
    const btCollisionObject* hitObject = nullptr;
    int child = -1;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A shape the box overlaps where it starts is not a hit (it would always be the nearest).
        if (r.m_hitFraction <= 0.0f || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hitObject = r.m_hitCollisionObject;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : hitObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;  // Bullet reports the world point here
        return r.m_hitFraction;
    }
};

struct RayCallback : btCollisionWorld::RayResultCallback {
    std::uint32_t mask = 0;
    bool triggers = true;
    int child = -1;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// The collider a cast hit, its body and transform; false when the object stands for no collider.
bool HitCollider(Collider* c, RaycastHit& hit) {
    if (!c) return false;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = c->transform();
    return true;
}

bool ValidDirection(const glm::vec3& d, float maxDistance) {
    return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && glm::dot(d, d) > 1e-12f &&
           !std::isnan(maxDistance) && maxDistance > 0.0f;
}

}  // namespace

bool PhysicsWorld::BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction,
                           RaycastHit& hit, const glm::quat& orientation, float maxDistance,
                           std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    hit = {};
    if (!ValidDirection(direction, maxDistance)) return false;
    const glm::vec3 half = glm::abs(halfExtents);
    if (!(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f)) return false;
    SyncTransforms();
    const float distance = std::min(maxDistance, MAX_QUERY_DISTANCE);
    const glm::vec3 dir = glm::normalize(direction);
    btBoxShape box(bt::Vec(half));
    box.setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    const glm::quat r = glm::normalize(orientation);
    SweepCallback cb;
    cb.mask = layerMask;
    cb.triggers = SeesTriggers(triggers, queriesHitTriggers);
    m_world->convexSweepTest(&box, bt::Pose(center, r), bt::Pose(center + dir * distance, r), cb);
    if (!cb.hitObject || !HitCollider(ColliderOf(cb.hitObject, cb.child), hit)) return false;
    hit.point = bt::Vec(cb.point);
    hit.normal = bt::Vec(cb.normal);
    hit.distance = cb.m_closestHitFraction * distance;
    return true;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    hit = {};
    if (!ValidDirection(direction, maxDistance)) return false;
    SyncTransforms();
    const float distance = std::min(maxDistance, MAX_QUERY_DISTANCE);
    const glm::vec3 to = origin + glm::normalize(direction) * distance;
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = SeesTriggers(triggers, queriesHitTriggers);
    m_world->rayTest(bt::Vec(origin), bt::Vec(to), cb);
    if (!cb.m_collisionObject || !HitCollider(ColliderOf(cb.m_collisionObject, cb.child), hit)) return false;
    hit.distance = cb.m_closestHitFraction * distance;
    hit.point = origin + glm::normalize(direction) * hit.distance;
    hit.normal = bt::Vec(cb.normal);
    return true;
}

}  // namespace engine
