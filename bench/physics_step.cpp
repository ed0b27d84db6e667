// One physics step of a busy stretch of race: 10 kinematic cars driving at 250 km/h through 600
// static triggers spread over 400 m (coin rows, zombie groups and obstacles in patterns), with
// 40 dynamic bodies (wrecks and knocked-away obstacles) in flight. The cars and their moves are
// part of the measured step, as in a race: move the transforms, then step.
//
// PlainBulletStep is the floor: the same scene built straight on Bullet (the same shapes, poses,
// flags, layer filter and step), with the cars moved by setting their body poses, the dynamic
// poses read back after the step and the manifolds scanned for touching points, which is the
// least a game needs to learn of its trigger overlaps. Compare PhysicsStep with it in one run.

#include <algorithm>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "SideBySide.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/content/Layers.h"

namespace {

using namespace engine;
namespace layers = game::layers;

constexpr float TRACK = 400.0f;  // metres of track with content
constexpr float STEP = 0.02f;    // seconds per fixed step
constexpr float CAR_SPEED = 250.0f / 3.6f;
constexpr float LANES[4] = {-10.5f, -3.5f, 3.5f, 10.5f};
constexpr int CARS = 10;
constexpr int WRECKS = 40;

// What the track holds, for both worlds: one entry per trigger.
enum class Kind { Coin, Zombie, Obstacle };
struct Placed {
    Kind kind;
    glm::vec3 position;
};

// 600 triggers: every 20 m a pattern of a coin row (10 coins) in one lane, a zombie group (10) in
// another, and 10 obstacle markers for bots.
std::vector<Placed> Track() {
    std::vector<Placed> out;
    for (float z = 10.0f; out.size() < 600; z += 20.0f) {
        const int coinLane = static_cast<int>(z / 20.0f) % 4;
        for (int i = 0; i < 10; ++i) out.push_back({Kind::Coin, {LANES[coinLane], 0.5f, z + i * 1.5f}});
        for (int i = 0; i < 10; ++i)
            out.push_back(
                {Kind::Zombie, {LANES[(coinLane + 2) % 4] + (i % 3 - 1) * 1.5f, 0.9f, z + (i / 3) * 1.5f}});
        for (int i = 0; i < 10; ++i)
            out.push_back({Kind::Obstacle, {LANES[(coinLane + 1 + i % 2) % 4], 1.0f, z + i}});
    }
    return out;
}

glm::vec3 CarStart(int index) {
    return {LANES[index % 4], 0.5f, static_cast<float>(index) * 8.0f};
}

glm::vec3 CarNext(const glm::vec3& p) {
    glm::vec3 next = p + glm::vec3(0, 0, CAR_SPEED * STEP);
    if (next.z > TRACK) next.z -= TRACK;
    return next;
}

// A throw of a wreck: position, velocity, angular velocity (drawn in this order).
struct Throw {
    glm::vec3 position, velocity, angular;
};

Throw NextThrow(float z) {
    Throw t;
    t.position = {Random::Range(-10.0f, 10.0f), 2.0f, z};
    t.velocity = {Random::Range(-3.0f, 3.0f), Random::Range(8.0f, 20.0f), Random::Range(30.0f, 60.0f)};
    t.angular = {Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f)};
    return t;
}

// --- The engine's world ---

// Reacts to the race's triggers as cheaply as a component can, so delivery is measured.
class Counter : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

void LayTrack(Engine& e) {
    for (const Placed& p : Track()) {
        const char* tag = p.kind == Kind::Coin ? "Coin" : p.kind == Kind::Zombie ? "Zombie" : "Obstacle";
        SceneObject* o = e.CreateObject(tag);
        o->SetTag(tag);
        o->SetLayer(p.kind == Kind::Obstacle ? layers::OBSTACLES_FOR_BOT : layers::DEFAULT);
        o->transform()->SetPosition(p.position);
        Collider* c = nullptr;
        if (p.kind == Kind::Coin) c = o->AddComponent<SphereCollider>(0.5f);
        if (p.kind == Kind::Zombie) c = o->AddComponent<CapsuleCollider>(0.4f, 1.8f);
        if (p.kind == Kind::Obstacle) c = o->AddComponent<BoxCollider>(glm::vec3(2, 2, 1));
        c->SetIsTrigger(true);
    }
}

SceneObject* Car(Engine& e, int index) {
    SceneObject* o = e.CreateObject(index == 0 ? "player" : "bot");
    o->SetLayer(index == 0 ? layers::PLAYER : layers::BOT);
    o->transform()->SetPosition(CarStart(index));
    o->AddComponent<Rigidbody>()->SetIsKinematic(true);
    o->AddComponent<BoxCollider>(glm::vec3(2, 1, 4));
    o->AddComponent<Counter>();
    return o;
}

void Launch(Rigidbody* rb, float z) {
    const Throw t = NextThrow(z);
    rb->transform()->SetPosition(t.position);
    rb->SetVelocity(t.velocity);
    rb->SetAngularVelocity(t.angular);
}

void PhysicsStep(benchmark::State& state) {
    EngineConfig config;
    config.clock = std::make_unique<ManualClock>();
    config.seed = 7;
    Engine e(std::move(config));
    game::layers::InstallLayers();
    LayTrack(e);
    std::vector<SceneObject*> cars;
    for (int i = 0; i < CARS; ++i) cars.push_back(Car(e, i));
    std::vector<Rigidbody*> flying;
    for (int i = 0; i < WRECKS; ++i) {
        SceneObject* o = e.CreateObject("wreck");
        o->SetLayer(layers::PLAYER_NON_COLLIDE);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
        o->AddComponent<BoxCollider>(glm::vec3(1.5f, 1.0f, 3.0f));
        Launch(rb, Random::Range(0.0f, TRACK));
        flying.push_back(rb);
    }
    PhysicsWorld& world = PhysicsWorld::Of(e);
    for (auto _ : state) {
        for (SceneObject* car : cars) {
            Transform* t = car->transform();
            t->SetPosition(CarNext(t->position()));
        }
        world.OnPhysicsStep(STEP);
        // Bodies that fell out of the world are thrown again, so 40 stay in flight.
        for (Rigidbody* rb : flying)
            if (rb->transform()->position().y < -10.0f) Launch(rb, Random::Range(0.0f, TRACK));
    }
    int enters = 0;
    for (SceneObject* car : cars) enters += car->GetComponent<Counter>()->enters;
    state.counters["colliders"] = world.colliderObjectCount();
    state.counters["bodies"] = world.bodyCount();
    state.counters["enters/step"] = benchmark::Counter(enters, benchmark::Counter::kAvgIterations);
}

// --- The same scene on Bullet alone ---

btVector3 Bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

btTransform At(const glm::vec3& p) {
    return btTransform(btQuaternion::getIdentity(), Bt(p));
}

// The layer filter both ways, and no pairs between two static objects (as the engine's world).
struct PlainFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !(o0->isStaticObject() && o1->isStaticObject());
    }
};

std::unique_ptr<btBoxShape> Box(const glm::vec3& size) {
    const glm::vec3 half = size * 0.5f;
    auto shape = std::make_unique<btBoxShape>(Bt(half));
    shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return shape;
}

struct PlainWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PlainFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    PlainWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
    }
    ~PlainWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void Add(std::unique_ptr<btCollisionObject> o, int layer) {
        const auto& matrix = CollisionMatrix::Project();
        if (auto* rb = btRigidBody::upcast(o.get()))
            world.addRigidBody(rb, 1 << layer, static_cast<int>(matrix.Row(layer)));
        else
            world.addCollisionObject(o.get(), 1 << layer, static_cast<int>(matrix.Row(layer)));
        objects.push_back(std::move(o));
    }
    btCollisionShape* Keep(std::unique_ptr<btCollisionShape> s) {
        shapes.push_back(std::move(s));
        return shapes.back().get();
    }
};

void PlainLaunch(btRigidBody* body, float z) {
    const Throw t = NextThrow(z);
    body->setWorldTransform(At(t.position));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setLinearVelocity(Bt(t.velocity));
    body->setAngularVelocity(Bt(t.angular));
    body->activate(true);
}

void PlainBulletStep(benchmark::State& state) {
    EngineConfig config;
    config.clock = std::make_unique<ManualClock>();
    config.seed = 7;  // the same throws as the engine's run
    Engine e(std::move(config));
    game::layers::InstallLayers();
    PlainWorld w;
    for (const Placed& p : Track()) {
        btCollisionShape* shape = nullptr;
        if (p.kind == Kind::Coin) shape = w.Keep(std::make_unique<btSphereShape>(0.5f));
        if (p.kind == Kind::Zombie) shape = w.Keep(std::make_unique<btCapsuleShape>(0.4f, 1.0f));
        if (p.kind == Kind::Obstacle) shape = w.Keep(Box({2, 2, 1}));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
        o->forceActivationState(ISLAND_SLEEPING);
        o->setWorldTransform(At(p.position));
        w.Add(std::move(o), p.kind == Kind::Obstacle ? layers::OBSTACLES_FOR_BOT : layers::DEFAULT);
    }
    std::vector<btRigidBody*> cars;
    std::vector<glm::vec3> carPositions;
    for (int i = 0; i < CARS; ++i) {
        btCollisionShape* shape = w.Keep(Box({2, 1, 4}));
        auto body = std::make_unique<btRigidBody>(0.0f, nullptr, shape);
        body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        body->forceActivationState(DISABLE_DEACTIVATION);
        body->setWorldTransform(At(CarStart(i)));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        cars.push_back(body.get());
        carPositions.push_back(CarStart(i));
        w.Add(std::move(body), i == 0 ? layers::PLAYER : layers::BOT);
    }
    std::vector<btRigidBody*> flying;
    for (int i = 0; i < WRECKS; ++i) {
        btCollisionShape* shape = w.Keep(Box({1.5f, 1.0f, 3.0f}));
        btVector3 inertia;
        shape->calculateLocalInertia(1.0f, inertia);
        auto body = std::make_unique<btRigidBody>(1.0f, nullptr, shape, inertia);
        body->forceActivationState(ACTIVE_TAG);
        PlainLaunch(body.get(), Random::Range(0.0f, TRACK));
        flying.push_back(body.get());
        w.Add(std::move(body), layers::PLAYER_NON_COLLIDE);
    }
    std::vector<btTransform> drawn(flying.size());
    int touching = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            carPositions[i] = CarNext(carPositions[i]);
            cars[i]->setWorldTransform(At(carPositions[i]));
        }
        w.world.stepSimulation(STEP, 0, STEP);
        for (std::size_t i = 0; i < flying.size(); ++i)
            if (flying[i]->isActive()) drawn[i] = flying[i]->getWorldTransform();
        const int manifolds = w.dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= 0.0f) ++touching;
        }
        for (btRigidBody* body : flying)
            if (body->getWorldTransform().getOrigin().y() < -10.0f)
                PlainLaunch(body, Random::Range(0.0f, TRACK));
    }
    benchmark::DoNotOptimize(drawn.data());
    state.counters["objects"] = static_cast<double>(w.objects.size());
    state.counters["touching/step"] = benchmark::Counter(touching, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(8)->ReportAggregatesOnly(true);
BENCHMARK(PlainBulletStep)->Unit(benchmark::kMicrosecond)->Repetitions(8)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::RunSideBySide(argc, argv, {{"PhysicsStep", "PlainBulletStep"}});
}
