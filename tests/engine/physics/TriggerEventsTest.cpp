// Trigger and collision callbacks: once per contact start and end, to every enabled component of
// both objects, safe against callbacks that destroy or disable things.

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using physics_test::Body;
using physics_test::Recorder;

namespace {

class TriggerEventsTest : public physics_test::PhysicsFixture {};

TEST_F(TriggerEventsTest, KinematicBoxThroughTriggerEntersOnceAndExitsOnce) {
    auto* coin = Box("coin", {0, 0, 10}, {1, 1, 1}, Body::None, true);
    auto* car = Box("car", {0, 0, 0}, {2, 1, 4}, Body::Kinematic);
    Step();
    // 0.5 m per step from z = 0 to z = 20: the car passes through the coin over many steps.
    Drive(car, {0, 0, 0.5f}, 40);
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:coin", "exit:coin"}));
    EXPECT_EQ(Rec(coin).events, (std::vector<std::string>{"enter:car", "exit:car"}));
}

TEST_F(TriggerEventsTest, EnterArrivesOnTheStepOfFirstOverlapAfterTheStep) {
    auto* zombie = Box("zombie", {0, 0, 5}, {1, 2, 1}, Body::None, true);
    auto* car = Box("car", {0, 0, 0}, {2, 1, 2}, Body::Kinematic);
    Step();
    car->transform()->SetPosition({0, 0, 3.0f});  // 1 m gap: nothing yet
    Step();
    EXPECT_TRUE(Rec(car).events.empty());
    car->transform()->SetPosition({0, 0, 4.2f});  // overlapping by 0.3 m
    Step();
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:zombie"}));
    EXPECT_EQ(Rec(zombie).events, (std::vector<std::string>{"enter:car"}));
}

TEST_F(TriggerEventsTest, StaticTriggerMovedOntoABodyIsSeen) {
    auto* car = Box("car", {0, 0, 0}, {2, 1, 4}, Body::Kinematic);
    auto* magnet = Box("magnet", {0, 0, 30}, {3, 3, 3}, Body::None, true);
    Step(2);
    magnet->transform()->SetPosition({0, 0, 1});
    Step();
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:magnet"}));
}

TEST_F(TriggerEventsTest, StaticCollidersNeverMeetEachOther) {
    auto* a = Box("a", {0, 0, 0}, {2, 2, 2}, Body::None, true);
    Box("b", {0, 0, 0.5f}, {2, 2, 2}, Body::None, true);
    Box("c", {0, 0, 1}, {2, 2, 2});
    Step(3);
    EXPECT_TRUE(Rec(a).events.empty());
}

TEST_F(TriggerEventsTest, DisabledComponentsHearNothingAndOthersStillDo) {
    auto* car = Box("car", {0, 0, 0}, {2, 1, 2}, Body::Kinematic);
    auto* second = car->AddComponent<Recorder>();
    Rec(car).SetEnabled(false);
    Box("nitro", {0, 0, 0.5f}, {1, 1, 1}, Body::None, true);
    Step();
    EXPECT_TRUE(Rec(car).events.empty());
    EXPECT_EQ(second->events, (std::vector<std::string>{"enter:nitro"}));
}

TEST_F(TriggerEventsTest, SolidKinematicCarsReportACollisionWithPointAndRelativeVelocity) {
    auto* player = Box("player", {0, 0, 0}, {2, 1, 4}, Body::Kinematic, false, test_layers::PLAYER);
    auto* bot = Box("bot", {0, 0, 5}, {2, 1, 4}, Body::Kinematic, false, test_layers::BOT);
    Step();
    Drive(player, {0, 0, 0.4f}, 6);  // 20 m/s; touches once the gap of 1 m is closed
    ASSERT_EQ(Rec(player).events, (std::vector<std::string>{"hit:bot"}));
    ASSERT_EQ(Rec(bot).events, (std::vector<std::string>{"hit:player"}));
    const Collision& seenByPlayer = Rec(player).collisions[0];
    EXPECT_EQ(seenByPlayer.collider, bot->GetComponent<Collider>());
    EXPECT_EQ(seenByPlayer.rigidbody, bot->GetComponent<Rigidbody>());
    EXPECT_NEAR(seenByPlayer.point.z, 3.0f, 0.3f);  // the bot's rear face
    EXPECT_NEAR(seenByPlayer.relativeVelocity.z, 20.0f, 0.5f);
    EXPECT_LT(seenByPlayer.normal.z, -0.9f);  // from the bot towards the player
    EXPECT_NEAR(Rec(bot).collisions[0].relativeVelocity.z, -20.0f, 0.5f);
}

TEST_F(TriggerEventsTest, CollisionReportsTheDeepestContactPoint) {
    // A tilted crate pushed into the road surface: all four corners go under, the lowest deepest.
    // Four tilts put the lowest corner on each side in turn.
    auto* road = Box("road", {0, -1, 0}, {20, 2, 20});
    const float tilts[][2] = {{3, -5}, {-3, -5}, {3, 5}, {-3, 5}};
    float x = -6.0f;  // side by side on the road
    for (const auto& degrees : tilts) {
        auto* crate = Box("crate", {x, 5, 0}, {2, 1, 2}, Body::Kinematic);
        const glm::quat tilt = glm::angleAxis(glm::radians(degrees[0]), glm::vec3(1, 0, 0)) *
                               glm::angleAxis(glm::radians(degrees[1]), glm::vec3(0, 0, 1));
        glm::vec3 lowest{0, 1e9f, 0};
        for (float cx : {-1.0f, 1.0f})
            for (float cz : {-1.0f, 1.0f})
                if (glm::vec3 corner = tilt * glm::vec3(cx, -0.5f, cz); corner.y < lowest.y) lowest = corner;
        Step();
        Rec(road).events.clear();
        Rec(road).collisions.clear();
        crate->transform()->SetPositionAndRotation({x, -lowest.y - 0.3f, 0}, tilt);
        Step();
        ASSERT_EQ(Rec(road).events, (std::vector<std::string>{"hit:crate"}));
        const glm::vec3 point = Rec(road).collisions[0].point;
        EXPECT_NEAR(point.x, x + lowest.x, 0.15f) << degrees[0] << ", " << degrees[1];
        EXPECT_NEAR(point.z, lowest.z, 0.15f) << degrees[0] << ", " << degrees[1];
        x += 4.0f;
    }
}

TEST_F(TriggerEventsTest, CollidersOfOneBodyNeverTouchEachOther) {
    // A car with a solid body box and a larger trigger around it, and a trigger on a child.
    auto* car = Box("car", {0, 0, 0}, {2, 1, 4}, Body::Kinematic);
    car->AddComponent<BoxCollider>(glm::vec3(3, 2, 5))->SetIsTrigger(true);
    SceneObject* child = E().CreateObject("sensor", car->transform());
    child->AddComponent<BoxCollider>(glm::vec3(1))->SetIsTrigger(true);
    child->AddComponent<Recorder>();
    Step(3);
    EXPECT_TRUE(Rec(car).events.empty());
    EXPECT_TRUE(Rec(child).events.empty());
    EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
}

TEST_F(TriggerEventsTest, ChildColliderReportsToItsObjectAndToItsBody) {
    auto* car = Box("car", {0, 0, 0}, {1, 1, 1}, Body::Kinematic);
    SceneObject* bumper = E().CreateObject("bumper", car->transform());
    bumper->transform()->SetLocalPosition({0, 0, 3});
    bumper->AddComponent<BoxCollider>(glm::vec3(2, 1, 1));
    auto* bumperRec = bumper->AddComponent<Recorder>();
    Box("coin", {0, 0, 6}, {1, 1, 1}, Body::None, true);
    Step();
    Drive(car, {0, 0, 0.5f}, 4);  // the bumper reaches the coin, the car's own box does not
    EXPECT_EQ(bumperRec->events, (std::vector<std::string>{"enter:coin"}));
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:coin"}));
}

// Destroys its own object on the first trigger, and deactivates the other one.
class SelfDestroyer : public Component {
public:
    int calls = 0;
    void OnTriggerEnter(Collider& other) override {
        ++calls;
        Engine::Get().Destroy(gameObject());
        other.gameObject()->SetActive(false);
    }
};

TEST_F(TriggerEventsTest, DestroyingAndDeactivatingInsideACallbackIsSafe) {
    // Three coins the car touches in the same step. The first coin's callback destroys that coin
    // and deactivates the car, so the step's remaining deliveries are dropped.
    auto* car = Box("car", {0, 0, 0}, {2, 1, 6}, Body::Kinematic);
    std::vector<Ref<SceneObject>> coins;
    for (int i = 0; i < 3; ++i) {
        SceneObject* c =
            Box("coin" + std::to_string(i), {0, 0, -2.0f + 2.0f * i}, {1, 1, 1}, Body::None, true);
        c->AddComponent<SelfDestroyer>();
        coins.emplace_back(c);
    }
    Step();
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:coin0"}));
    EXPECT_FALSE(coins[0]);
    ASSERT_TRUE(coins[1] && coins[2]);
    EXPECT_EQ(coins[1]->GetComponent<SelfDestroyer>()->calls + coins[2]->GetComponent<SelfDestroyer>()->calls,
              0);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_EQ(World().colliderObjectCount(), 2);
    EXPECT_EQ(World().touchingPairCount(), 0);
    // Back in the world, the next coin in line goes the same way.
    car->SetActive(true);
    Step();
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:coin0", "enter:coin1"}));
    EXPECT_FALSE(coins[1]);
    EXPECT_EQ(coins[2]->GetComponent<SelfDestroyer>()->calls, 0);
}

TEST_F(TriggerEventsTest, DeactivatedAndDestroyedObjectsLeaveTheWorld) {
    auto* car = Box("car", {0, 0, 0}, {2, 1, 2}, Body::Kinematic);
    auto* coin = Box("coin", {0, 0, 0}, {1, 1, 1}, Body::None, true);
    Step();
    ASSERT_EQ(Rec(car).events, (std::vector<std::string>{"enter:coin"}));
    // Leaving the world ends the contact without an exit; coming back is a new enter.
    coin->SetActive(false);
    Step(4);
    EXPECT_EQ(Rec(car).events.size(), 1u);
    EXPECT_EQ(World().colliderObjectCount(), 0);
    coin->SetActive(true);
    Step();
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:coin", "enter:coin"}));
    // Moving to another scene keeps the object in the world.
    E().MoveToScene(coin, E().scenes().persistentScene());
    Step();
    EXPECT_EQ(World().colliderObjectCount(), 1);
    E().Destroy(coin);
    E().Destroy(car);
    Step();
    EXPECT_EQ(World().colliderObjectCount(), 0);
    EXPECT_EQ(World().bodyCount(), 0);
    EXPECT_EQ(World().touchingPairCount(), 0);
}

// Turns its trigger solid on the first contact (a knocked-away obstacle).
class TurnsSolid : public Component {
public:
    void OnTriggerEnter(Collider&) override { GetComponent<Collider>()->SetIsTrigger(false); }
};

TEST_F(TriggerEventsTest, TriggerTurnedSolidReportsACollisionNext) {
    auto* car = Box("car", {0, 0, 0}, {2, 1, 2}, Body::Kinematic);
    auto* obstacle = Box("obstacle", {0, 0, 0.5f}, {1, 1, 1}, Body::None, true);
    obstacle->AddComponent<TurnsSolid>();
    Step(4);
    EXPECT_EQ(Rec(car).events, (std::vector<std::string>{"enter:obstacle", "exit:obstacle", "hit:obstacle"}));
}

// Throws an int from every contact callback: a zombie's hit handler gone wrong.
class ThrowsOnContact : public Component {
public:
    void OnTriggerEnter(Collider&) override { throw 42; }
    void OnCollisionEnter(const Collision&) override { throw 42; }
};
class CountsUpdates : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(TriggerEventsTest, ANonStandardThrowFromAContactCallbackIsLoggedAndTheFrameGoesOn) {
    testing_support::LogCapture log;
    auto* car = Box("car", {0, 0, 0}, {2, 1, 2}, Body::Kinematic);
    car->AddComponent<ThrowsOnContact>();
    auto* after = car->AddComponent<Recorder>();  // a component after the thrower still hears
    Box("coin", {0, 0, 0.5f}, {1, 1, 1}, Body::None, true);
    Box("wall", {3, 0, 0}, {1, 1, 1});
    auto* frame = E().CreateObject("frame")->AddComponent<CountsUpdates>();
    Step();
    car->transform()->SetPosition({2.2f, 0, 0});  // off the coin, into the wall
    Step(4);
    EXPECT_EQ(after->events, (std::vector<std::string>{"enter:coin", "exit:coin", "hit:wall"}));
    EXPECT_EQ(frame->updates, 5);
    EXPECT_TRUE(log.Has(LogType::Exception,
                        "non-standard exception of type int (in OnTriggerEnter of a "
                        "component on 'car')"));
    EXPECT_TRUE(log.Has(LogType::Exception,
                        "non-standard exception of type int (in OnCollisionEnter of a "
                        "component on 'car')"));
}

}  // namespace
