// Rigid bodies: kinematic bodies follow their transform, dynamic ones write it; switching at run
// time, gravity, constraints, mass and interpolation.

#include <utility>

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::Body;

namespace {

class RigidbodyTest : public physics_test::PhysicsFixture {};

TEST_F(RigidbodyTest, KinematicSwitchedToDynamicFallsWithTheVelocityItWasGiven) {
    // A wrecked bot: kinematic while driving, then thrown forward and up.
    auto* bot = Box("bot", {0, 0, 0}, {2, 1, 4}, Body::Kinematic, false, test_layers::BOT);
    auto* rb = bot->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(FREEZE_ALL);
    Drive(bot, {0, 0, 0.5f}, 10);  // 25 m/s along +z, driven by the transform
    EXPECT_NEAR(rb->velocity().z, 25.0f, 0.01f);
    const glm::vec3 start = bot->transform()->position();

    rb->SetIsKinematic(false);
    rb->SetUseGravity(true);
    rb->SetConstraints(CONSTRAINTS_NONE);
    bot->SetLayer(test_layers::PLAYER_NON_COLLIDE);
    rb->SetVelocity({0, 20, 10});
    Step(50);  // one second
    const glm::vec3 moved = bot->transform()->position() - start;
    EXPECT_NEAR(moved.z, 10.0f, 0.05f);
    // Semi-implicit Euler over 50 steps: 20 - 9.81 * (1 + 1/50) / 2.
    EXPECT_NEAR(moved.y, 20.0f - 9.81f * 0.51f, 0.05f);
    EXPECT_NEAR(rb->velocity().y, 20.0f - 9.81f, 0.05f);
    EXPECT_FALSE(rb->isKinematic());
}

TEST_F(RigidbodyTest, DynamicBodyLandsOnAStaticFloorOnceAndRests) {
    auto* floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto* crate = Box("crate", {0, 2, 0}, {1, 1, 1}, Body::Dynamic);
    Step(150);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
    EXPECT_EQ(Rec(crate).events, (std::vector<std::string>{"hit:floor"}));
    EXPECT_EQ(Rec(floor).events, (std::vector<std::string>{"hit:crate"}));
    EXPECT_GT(glm::length(Rec(crate).collisions[0].relativeVelocity), 5.0f);  // about 6.3 m/s on impact
    EXPECT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(RigidbodyTest, FreedConstraintLetsTheBodyRotate) {
    Physics::SetGravity({0, 0, 0});
    auto* body = Box("body", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
    auto* rb = body->GetComponent<Rigidbody>();
    rb->SetConstraints(FREEZE_ROTATION | FREEZE_POSITION_Y);
    rb->SetAngularVelocity({0, 3, 0});
    rb->SetVelocity({1, 1, 0});
    rb->AddTorque({0, 5, 0}, ForceMode::Impulse);
    Step(10);
    EXPECT_NEAR(glm::angle(body->transform()->rotation()), 0.0f, 1e-4f);
    EXPECT_NEAR(body->transform()->position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(body->transform()->position().x, 0.2f, 1e-3f);

    rb->SetConstraints(CONSTRAINTS_NONE);
    rb->SetAngularVelocity({0, 3, 0});
    Step(10);  // 0.2 s at 3 rad/s
    EXPECT_NEAR(glm::angle(body->transform()->rotation()), 0.6f, 0.01f);
}

TEST_F(RigidbodyTest, ForcesAndImpulsesMoveOnlyDynamicBodies) {
    Physics::SetGravity({0, 0, 0});
    auto* heavy = Box("heavy", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
    auto* still = Box("still", {10, 0, 0}, {1, 1, 1}, Body::Kinematic);
    heavy->GetComponent<Rigidbody>()->SetMass(4.0f);
    heavy->GetComponent<Rigidbody>()->SetMass(-1.0f);  // refused
    heavy->GetComponent<Rigidbody>()->AddForce({8, 0, 0}, ForceMode::Impulse);
    still->GetComponent<Rigidbody>()->AddForce({8, 0, 0}, ForceMode::Impulse);
    Step();
    EXPECT_FLOAT_EQ(heavy->GetComponent<Rigidbody>()->mass(), 4.0f);
    EXPECT_NEAR(heavy->GetComponent<Rigidbody>()->velocity().x, 2.0f, 1e-4f);
    heavy->GetComponent<Rigidbody>()->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(heavy->GetComponent<Rigidbody>()->velocity().z, 3.0f, 1e-4f);
    EXPECT_EQ(still->transform()->position(), glm::vec3(10, 0, 0));
}

TEST_F(RigidbodyTest, KnockedAwayObstacleFliesAsASolidBody) {
    // An obstacle: a kinematic body with a trigger; on a hit its collider turns solid, it moves to
    // "PlayerNonCollide" and flies off. It then lands on a solid floor instead of falling through.
    Box("floor", {0, -0.5f, 30}, {20, 1, 80}, Body::None, false, test_layers::DEFAULT);
    auto* obstacle = Box("obstacle", {0, 0.6f, 0}, {1, 1, 1}, Body::Kinematic, true, test_layers::OBSTACLES);
    Step();
    EXPECT_TRUE(Rec(obstacle).events.empty());
    obstacle->SetLayer(test_layers::PLAYER_NON_COLLIDE);
    obstacle->GetComponent<Collider>()->SetIsTrigger(false);
    auto* rb = obstacle->GetComponent<Rigidbody>();
    rb->SetIsKinematic(false);
    rb->SetVelocity({0, 3, 15});
    rb->SetAngularVelocity({0, 2, 0});
    Step(150);
    EXPECT_GT(obstacle->transform()->position().z, 5.0f);
    EXPECT_GT(obstacle->transform()->position().y, 0.0f);
    EXPECT_LT(obstacle->transform()->position().y, 1.5f);
    EXPECT_EQ(Rec(obstacle).events.front(), "hit:floor");
}

TEST_F(RigidbodyTest, KinematicBodyShiftedFarIsTeleportedWithoutVelocity) {
    auto* car = Box("car", {0, 0, 9990}, {2, 1, 4}, Body::Kinematic);
    auto* rb = car->GetComponent<Rigidbody>();
    Drive(car, {0, 0, 1.0f}, 5);
    EXPECT_NEAR(rb->velocity().z, 50.0f, 0.01f);
    car->transform()->Translate({0, 0, -10000.0f}, Space::World);  // the world shifts back
    Step();
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-3f);
    Drive(car, {0, 0, 1.0f}, 1);
    EXPECT_NEAR(rb->velocity().z, 50.0f, 0.01f);
}

TEST_F(RigidbodyTest, TeleportingADynamicBodyMovesIt) {
    Physics::SetGravity({0, 0, 0});
    auto* body = Box("body", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
    body->GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
    Step(10);
    EXPECT_NEAR(body->transform()->position().z, 1.0f, 1e-3f);
    body->transform()->SetPosition({0, 0, -100});  // e.g. the world shifted back
    Step();
    EXPECT_NEAR(body->transform()->position().z, -99.9f, 1e-3f);
}

// Moves its object to z = -100 in its first Update.
class Teleporter : public Component {
public:
    bool done = false;
    void Update() override {
        if (std::exchange(done, true)) return;
        transform()->SetPosition({0, 0, -100});
    }
};

TEST_F(RigidbodyTest, TeleportFromUpdateIsKeptWithOrWithoutInterpolation) {
    // Update runs after the step and before an interpolating body is drawn: the drawing must not
    // put the body back where it was.
    Physics::SetGravity({0, 0, 0});
    for (const auto interpolation : {RigidbodyInterpolation::None, RigidbodyInterpolation::Interpolate}) {
        auto* body = Box("body", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
        body->GetComponent<Rigidbody>()->SetInterpolation(interpolation);
        body->GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
        Step(10);
        body->AddComponent<Teleporter>();
        Step();  // its Start and the Update that moves it, after this frame's step
        EXPECT_NEAR(body->transform()->position().z, -100.0f, 1e-3f);
        Step(2);  // 0.2 m on from there, drawn one step behind when interpolating
        EXPECT_NEAR(body->transform()->position().z,
                    interpolation == RigidbodyInterpolation::None ? -99.8f : -99.9f, 1e-3f);
        E().Destroy(body);
        Step();
    }
}

TEST_F(RigidbodyTest, InterpolationDrawsBetweenTheLastTwoSteps) {
    Physics::SetGravity({0, 0, 0});
    auto* body = Box("body", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
    auto* rb = body->GetComponent<Rigidbody>();
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetVelocity({0, 0, 10});  // 0.2 m per 0.02 s step
    Step(5);                      // at z = 1.0
    // A frame of 0.01 s runs no step: the drawn pose is halfway between z = 0.8 and z = 1.0.
    Frame(0.01);
    EXPECT_NEAR(body->transform()->position().z, 0.9f, 1e-3f);
    // The next step starts from the simulated z = 1.0, not from the drawn pose, and the drawn
    // pose then trails it by one step.
    Frame(0.01);
    EXPECT_NEAR(body->transform()->position().z, 1.0f, 1e-3f);
    Step(4);
    EXPECT_NEAR(body->transform()->position().z, 1.8f, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-4f);
}

TEST_F(RigidbodyTest, InterpolationDoesNotDelayTheBodysTriggers) {
    // A wreck's car trigger rides on a dynamic body. Drawing the body one step behind must not
    // move the trigger behind too: it meets a gate on the same frame either way.
    Physics::SetGravity({0, 0, 0});
    int enterFrame[2] = {-1, -1};
    for (int interpolate = 0; interpolate < 2; ++interpolate) {
        auto* gate = Box("gate", {0, 0, 3}, {4, 4, 1}, Body::None, true);
        SceneObject* wreck = E().CreateObject("wreck");
        auto* rb = wreck->AddComponent<Rigidbody>();
        rb->SetInterpolation(interpolate ? RigidbodyInterpolation::Interpolate
                                         : RigidbodyInterpolation::None);
        wreck->AddComponent<BoxCollider>(glm::vec3(1))->SetIsTrigger(true);
        rb->SetVelocity({0, 0, 10});  // 0.2 m per step
        for (int frame = 0; frame < 40 && Rec(gate).events.empty(); ++frame) {
            Frame(0.01);  // a step every other frame, drawn in between
            enterFrame[interpolate] = frame;
        }
        EXPECT_EQ(Rec(gate).events, (std::vector<std::string>{"enter:wreck"}));
        E().Destroy(gate);
        E().Destroy(wreck);
        Step();
    }
    EXPECT_EQ(enterFrame[1], enterFrame[0]);
}

}  // namespace
