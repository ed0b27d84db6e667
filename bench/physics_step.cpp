// One physics step of a busy stretch of race: 10 kinematic cars driving at 250 km/h through 600
// static triggers spread over 400 m (coin rows, zombie groups and obstacles in patterns), with
// 40 dynamic bodies (wrecks and knocked-away obstacles) in flight. The cars and their moves are
// part of the measured step, as in a race: move the transforms, then step.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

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

// Reacts to the race's triggers as cheaply as a component can, so delivery is measured.
class Counter : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

SceneObject* Trigger(Engine& e, const char* tag, int layer, const glm::vec3& p, bool sphere) {
    SceneObject* o = e.CreateObject(tag);
    o->SetTag(tag);
    o->SetLayer(layer);
    o->transform()->SetPosition(p);
    Collider* c = sphere ? static_cast<Collider*>(o->AddComponent<SphereCollider>(0.5f))
                         : static_cast<Collider*>(o->AddComponent<CapsuleCollider>(0.4f, 1.8f));
    c->SetIsTrigger(true);
    return o;
}

// 600 triggers: every 20 m a pattern of a coin row (10 coins) in one lane, a zombie group (10) in
// another, and 10 obstacle markers for bots.
void LayTrack(Engine& e) {
    int made = 0;
    for (float z = 10.0f; made < 600; z += 20.0f) {
        const int coinLane = static_cast<int>(z / 20.0f) % 4;
        for (int i = 0; i < 10; ++i, ++made)
            Trigger(e, "Coin", layers::DEFAULT, {LANES[coinLane], 0.5f, z + i * 1.5f}, true);
        for (int i = 0; i < 10; ++i, ++made)
            Trigger(e, "Zombie", layers::DEFAULT,
                    {LANES[(coinLane + 2) % 4] + (i % 3 - 1) * 1.5f, 0.9f, z + (i / 3) * 1.5f}, false);
        for (int i = 0; i < 10; ++i, ++made) {
            SceneObject* o = e.CreateObject("Obstacle");
            o->SetTag("Obstacle");
            o->SetLayer(layers::OBSTACLES_FOR_BOT);
            o->transform()->SetPosition({LANES[(coinLane + 1 + i % 2) % 4], 1.0f, z + i});
            o->AddComponent<BoxCollider>(glm::vec3(2, 2, 1))->SetIsTrigger(true);
        }
    }
}

SceneObject* Car(Engine& e, int index) {
    SceneObject* o = e.CreateObject(index == 0 ? "player" : "bot");
    o->SetLayer(index == 0 ? layers::PLAYER : layers::BOT);
    o->transform()->SetPosition({LANES[index % 4], 0.5f, static_cast<float>(index) * 8.0f});
    o->AddComponent<Rigidbody>()->SetIsKinematic(true);
    o->AddComponent<BoxCollider>(glm::vec3(2, 1, 4));
    o->AddComponent<Counter>();
    return o;
}

void Launch(Rigidbody* rb, float z) {
    rb->transform()->SetPosition({Random::Range(-10.0f, 10.0f), 2.0f, z});
    rb->SetVelocity({Random::Range(-3.0f, 3.0f), Random::Range(8.0f, 20.0f), Random::Range(30.0f, 60.0f)});
    rb->SetAngularVelocity(
        {Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f)});
}

void PhysicsStep(benchmark::State& state) {
    EngineConfig config;
    config.clock = std::make_unique<ManualClock>();
    config.seed = 7;
    Engine e(std::move(config));
    game::layers::InstallLayers();
    LayTrack(e);
    std::vector<SceneObject*> cars;
    for (int i = 0; i < 10; ++i) cars.push_back(Car(e, i));
    std::vector<Rigidbody*> flying;
    for (int i = 0; i < 40; ++i) {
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
            glm::vec3 p = t->position() + glm::vec3(0, 0, CAR_SPEED * STEP);
            if (p.z > TRACK) p.z -= TRACK;
            t->SetPosition(p);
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

}  // namespace

BENCHMARK(PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
