#pragma once
// A test engine with a physics world: objects with one box collider (static, kinematic or
// dynamic), a component that records the physics callbacks it receives, and frames of exactly
// one fixed step. The engine runs a small test project of layers (test_layers below).

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"

// The test project's layers, with the kinds of rule a game sets: cars and their obstacles meet,
// one layer meets nothing (far-away bots), one passes through the player (wrecks), and one is kept
// out of the world (display copies).
namespace test_layers {
using engine::layers::DEFAULT;
constexpr int PLAYER = 8;
constexpr int BOT = 9;
constexpr int BOT_WITHOUT_COLLISIONS = 10;
constexpr int PLAYER_NON_COLLIDE = 11;
constexpr int OBSTACLES = 12;
constexpr int OBSTACLES_FOR_BOT = 13;
constexpr int TEXTURE_RENDERS = 14;

inline void Install() {
    using namespace engine::layers;
    SetLayerName(PLAYER, "Player");
    SetLayerName(BOT, "Bot");
    SetLayerName(BOT_WITHOUT_COLLISIONS, "BotWithoutCollisions");
    SetLayerName(PLAYER_NON_COLLIDE, "PlayerNonCollide");
    SetLayerName(OBSTACLES, "Obstacles");
    SetLayerName(OBSTACLES_FOR_BOT, "ObstaclesForBot");
    SetLayerName(TEXTURE_RENDERS, "TextureRenders");
    engine::CollisionMatrix m;
    for (int other = 0; other < COUNT; ++other) {
        m.SetCollides(BOT_WITHOUT_COLLISIONS, other, false);
        m.SetCollides(TEXTURE_RENDERS, other, false);
    }
    m.SetCollides(PLAYER, PLAYER_NON_COLLIDE, false);
    engine::CollisionMatrix::SetProject(m);
}
}  // namespace test_layers

namespace physics_test {

// "enter:NAME", "exit:NAME" for triggers, "hit:NAME" and "part:NAME" for collisions.
class Recorder : public engine::Component {
public:
    std::vector<std::string> events;
    std::vector<engine::Collision> collisions;
    void OnTriggerEnter(engine::Collider& other) override {
        events.push_back("enter:" + other.gameObject()->name());
    }
    void OnTriggerExit(engine::Collider& other) override {
        events.push_back("exit:" + other.gameObject()->name());
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        events.push_back("hit:" + c.gameObject->name());
        collisions.push_back(c);
    }
    void OnCollisionExit(const engine::Collision& c) override {
        events.push_back("part:" + c.gameObject->name());
    }
};

enum class Body { None, Kinematic, Dynamic };

class PhysicsFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        test_layers::Install();
    }
    static constexpr double STEP = 0.02;  // one frame = one fixed step

    engine::SceneObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                             Body body = Body::None, bool trigger = false, int layer = test_layers::DEFAULT) {
        engine::SceneObject* o = E().CreateObject(name);
        o->SetLayer(layer);
        o->transform()->SetPosition(position);
        if (body != Body::None) {
            auto* rb = o->AddComponent<engine::Rigidbody>();
            rb->SetIsKinematic(body == Body::Kinematic);
        }
        auto* c = o->AddComponent<engine::BoxCollider>(size);
        c->SetIsTrigger(trigger);
        o->AddComponent<Recorder>();
        return o;
    }
    static Recorder& Rec(engine::SceneObject* o) { return *o->GetComponent<Recorder>(); }
    void Step(int n = 1) { Frames(n, STEP); }
    engine::PhysicsWorld& World() { return engine::PhysicsWorld::Of(E()); }
    // Moves `o` by `delta` per step for `steps` steps.
    void Drive(engine::SceneObject* o, const glm::vec3& delta, int steps) {
        for (int i = 0; i < steps; ++i) {
            o->transform()->Translate(delta, engine::Space::World);
            Step();
        }
    }
};

}  // namespace physics_test
