// Which body a collider belongs to as bodies and colliders come and go, and the world emptying
// with scene switches.

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::Body;

namespace {

class AttachmentTest : public physics_test::PhysicsFixture {};

TEST_F(AttachmentTest, BodyAddedAfterItsCollidersTakesThemAndGivesThemBackWhenRemoved) {
    Physics::SetGravity({0, -10, 0});
    auto* crate = Box("crate", {0, 5, 0}, {1, 1, 1});  // a static collider for now
    SceneObject* lid = E().CreateObject("lid", crate->transform());
    lid->transform()->SetLocalPosition({0, 0.75f, 0});
    auto* lidBox = lid->AddComponent<BoxCollider>(glm::vec3(1, 0.5f, 1));
    Step();
    EXPECT_EQ(World().colliderObjectCount(), 2);

    auto* rb = crate->AddComponent<Rigidbody>();
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(lidBox->attachedRigidbody(), rb);
    EXPECT_EQ(World().colliderObjectCount(), 0);  // both are now part of the body's shape
    Step(10);                                     // falls, carrying the lid
    EXPECT_LT(crate->transform()->position().y, 4.9f);
    EXPECT_NEAR(lid->transform()->position().y - crate->transform()->position().y, 0.75f, 1e-4f);
    // The lid is part of the body: a ray finds it at its place above the crate.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(crate->transform()->position() + glm::vec3(0, 10, 0), {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, lidBox);
    EXPECT_EQ(hit.rigidbody, rb);

    E().Destroy(rb);
    Step();
    EXPECT_EQ(lidBox->attachedRigidbody(), nullptr);
    EXPECT_EQ(World().colliderObjectCount(), 2);
    EXPECT_EQ(World().bodyCount(), 0);
    const float y = crate->transform()->position().y;
    Step(5);
    EXPECT_EQ(crate->transform()->position().y, y);  // static again
}

TEST_F(AttachmentTest, ColliderWithoutVolumeBelongsToNoBodyAndJoinsOnceSized) {
    // A flat box is refused by the world; it must not keep pointing at the body, which can go
    // before it does.
    auto* crate = Box("crate", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
    auto* flat = crate->AddComponent<BoxCollider>(glm::vec3(2, 0, 2));
    EXPECT_EQ(flat->attachedRigidbody(), nullptr);
    E().Destroy(crate->GetComponent<Rigidbody>());
    Step();
    flat->SetSize({2, 0.5f, 2});
    EXPECT_EQ(flat->attachedRigidbody(), nullptr);
    EXPECT_EQ(World().colliderObjectCount(), 2);  // both boxes, static now
}

TEST_F(AttachmentTest, SceneSwitchEmptiesTheWorldButKeepsSurvivors) {
    SceneManager::RegisterScene("PhysicsTrack", [this](Scene&) {
        Box("coin", {0, 0, 0}, {1, 1, 1}, Body::None, true);
        Box("bot", {0, 0, 0}, {2, 1, 2}, Body::Kinematic);
    });
    SceneManager::RegisterScene("PhysicsEmpty", [](Scene&) {});
    auto* car = Box("car", {0, 0, 50}, {2, 1, 2}, Body::Kinematic);
    E().DontDestroyOnLoad(car);
    E().scenes().LoadScene("PhysicsTrack");
    Step(2);
    EXPECT_EQ(World().bodyCount(), 2);
    EXPECT_EQ(World().touchingPairCount(), 1);
    E().scenes().LoadScene("PhysicsEmpty");
    Step();
    EXPECT_EQ(World().bodyCount(), 1);
    EXPECT_EQ(World().colliderObjectCount(), 0);
    EXPECT_EQ(World().touchingPairCount(), 0);
    car->transform()->SetPosition({0, 0, 0});
    Step(2);
    EXPECT_TRUE(Rec(car).events.empty());
}

}  // namespace
