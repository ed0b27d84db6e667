#pragma once
// A test engine with a physics world: objects with one box collider (static, kinematic or
// dynamic), a component that records the physics callbacks it receives, and frames of exactly
// one fixed step.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"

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
    static constexpr double STEP = 0.02;  // one frame = one fixed step

    engine::SceneObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                             Body body = Body::None, bool trigger = false,
                             int layer = engine::layers::DEFAULT) {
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
