// The world learns from the transforms which colliders and bodies moved: those are brought up to
// date before the next step or query, whatever moved them (themselves, a parent, a layer change),
// and colliders that never move are never looked at.

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::Body;

namespace {

class MoveTrackingTest : public physics_test::PhysicsFixture {
protected:
    // A pickup as the race builds them: a holder object with the trigger on a child.
    SceneObject* Pickup(const std::string& name, const glm::vec3& position) {
        SceneObject* holder = E().CreateObject(name + " holder");
        holder->transform()->SetPosition(position);
        SceneObject* o = E().CreateObject(name, holder->transform());
        o->transform()->SetLocalPosition({0, 0.5f, 0});
        o->AddComponent<BoxCollider>(glm::vec3(1))->SetIsTrigger(true);
        o->AddComponent<physics_test::Recorder>();
        return o;
    }
};

TEST_F(MoveTrackingTest, StaticCollidersAreNeverLookedAtOnceInPlace) {
    for (int i = 0; i < 50; ++i)
        Box("coin" + std::to_string(i), {0, 0, 2.0f * i}, {1, 1, 1}, Body::None, true);
    Pickup("nitro", {5, 0, 0});
    auto* car = Box("car", {-10, 0, 0}, {2, 1, 4}, Body::Kinematic);
    Step();
    Step();
    EXPECT_EQ(World().checkedLastSync(), 0);
    // Only what moves is looked at: the car, not the 51 colliders it drives past.
    for (int i = 0; i < 5; ++i) {
        car->transform()->Translate({0, 0, 0.5f}, Space::World);
        Step();
        EXPECT_EQ(World().checkedLastSync(), 1) << "step " << i;
    }
    // A query between steps does not look at them either.
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(World().checkedLastSync(), 0);
}

TEST_F(MoveTrackingTest, ColliderMovedByItselfOrByItsParentIsInPlaceForTheStepAndForQueries) {
    auto* car = Box("car", {0, 0, 0}, {2, 1, 4}, Body::Kinematic);
    SceneObject* nitro = Pickup("nitro", {0, -0.5f, 30});
    SceneObject* shield = Pickup("shield", {5, -0.5f, 30});
    Step();
    // The parent moves: the trigger under it goes along, and the very next step sees it.
    nitro->transform()->parent()->SetPosition({0, -0.5f, 1});
    Step();
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:nitro"}));
    EXPECT_EQ(World().checkedLastSync(), 1);
    // The trigger itself moves, and a query right after it finds it there without a step.
    shield->transform()->SetPosition({0, 0, -20});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -30}, {0, 0, 1}, hit, 20.0f, ~0u, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, shield->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 9.5f, 0.05f);
    // A grandparent's turn reaches it too.
    SceneObject* spinner = E().CreateObject("spinner");
    nitro->transform()->parent()->SetParent(spinner->transform());
    Step();
    Rec(car).events.clear();
    spinner->transform()->SetRotation(EulerToQuat({0, 90, 0}));
    spinner->transform()->SetPosition({0, 0, 40});  // the nitro is carried 40 m away
    Step(4);
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"exit:nitro"}));
}

TEST_F(MoveTrackingTest, ColliderMovedWhileDisabledOrInactiveIsInPlaceWhenBack) {
    auto* car = Box("car", {0, 0, 0}, {2, 1, 4}, Body::Kinematic);
    auto* coin = Box("coin", {0, 0, 30}, {1, 1, 1}, Body::None, true);
    auto* collider = coin->GetComponent<Collider>();
    Step();
    struct Case {
        const char* how;
        bool deactivate;
    };
    for (const Case& c : {Case{"disabled", false}, Case{"deactivated", true}}) {
        SCOPED_TRACE(c.how);
        Rec(car).events.clear();
        if (c.deactivate)
            coin->SetActive(false);
        else
            collider->SetEnabled(false);
        coin->transform()->SetPosition({0, 0, 1});  // onto the car, but out of the world
        Step();
        EXPECT_TRUE(Rec(car).events.empty());
        EXPECT_EQ(World().checkedLastSync(), 0);
        if (c.deactivate)
            coin->SetActive(true);
        else
            collider->SetEnabled(true);
        Step();
        EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:coin"}));
        // Back in the world it is tracked again: moved away, it is left.
        coin->transform()->SetPosition({0, 0, 30});
        Step(4);
        EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:coin", "exit:coin"}));
    }
}

TEST_F(MoveTrackingTest, SolidColliderMovedOnItsBodyReshapesTheBody) {
    // A car body with a bumper on a child object; only the bumper moves (it folds out).
    auto* car = Box("car", {0, 0, 0}, {2, 1, 4}, Body::Kinematic);
    SceneObject* bumper = E().CreateObject("bumper", car->transform());
    bumper->AddComponent<BoxCollider>(glm::vec3(2, 0.5f, 0.5f));
    Box("cone", {0, 0, 4}, {1, 1, 1}, Body::None, true);
    Step(2);
    EXPECT_TRUE(Rec(car).events.empty());
    bumper->transform()->SetLocalPosition({0, 0, 3.5f});
    Step();
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:cone"}));
    EXPECT_EQ(World().checkedLastSync(), 1);  // the body, once
    bumper->transform()->SetLocalPosition({0, 0, 0});
    Step(4);
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:cone", "exit:cone"}));
}

}  // namespace
