// Box casts and raycasts: the nearest hit, layer masks, triggers, and transforms moved since the
// last step.

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::Body;

namespace {

// Each test places its boxes and takes a step before its first cast, so a cast meets a world that
// already holds them.
class QueryTest : public physics_test::PhysicsFixture {
protected:
    // A bot's lane probe: a 4 m cube swept 45 m along +z.
    bool Probe(float x, std::uint32_t mask, RaycastHit& hit,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide) {
        // The half extents of 2 put the front face at z = 2, so a reach of 45 sweeps it to z = 47,
        // covering x - 2 to x + 2 across the lane.
        return Physics::BoxCast({x, 0, 0}, {2, 2, 2}, {0, 0, 1}, hit, glm::quat(1, 0, 0, 0), 45.0f, mask,
                                triggers);
    }
};

TEST_F(QueryTest, BoxCastReportsTheNearestHitAndSkipsMaskedLayers) {
    const auto forBots = layers::GetMask({"ObstaclesForBot"});
    // Created before "near" although it lies behind it, so returning the first box made would fail
    // the test.
    Box("far", {0, 0, 30}, {1, 1, 1}, Body::None, true, test_layers::OBSTACLES_FOR_BOT);
    Box("near", {0.5f, 0, 12}, {1, 1, 1}, Body::None, true, test_layers::OBSTACLES_FOR_BOT);
    Box("nearest but masked", {0, 0, 6}, {1, 1, 1}, Body::None, true, test_layers::OBSTACLES);
    // Its near face is at z = 59.5, past the z = 47 where the sweep ends.
    Box("out of reach", {0, 0, 60}, {1, 1, 1}, Body::None, true, test_layers::OBSTACLES_FOR_BOT);
    // It spans x = 6.5 to 7.5: outside the lane around 0 (-2 to 2), inside the one around 7 (5 to
    // 9).
    Box("next lane", {7, 0, 5}, {1, 1, 1}, Body::None, true, test_layers::OBSTACLES_FOR_BOT);
    Step();

    RaycastHit hit;
    ASSERT_TRUE(Probe(0, forBots, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "near");
    // The box's front face (z = 2) meets the near face of the obstacle (z = 11.5).
    EXPECT_NEAR(hit.distance, 9.5f, 0.1f);
    // The point is in world space, while the distance counts from the front face: 2 + 9.5 = 11.5.
    EXPECT_NEAR(hit.point.z, 11.5f, 0.1f);
    EXPECT_EQ(hit.transform, hit.collider->transform());

    // With its layer in the mask, the box with its near face at z = 5.5 comes before the one at
    // 11.5.
    ASSERT_TRUE(Probe(0, forBots | layers::GetMask({"Obstacles"}), hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "nearest but masked");
    EXPECT_FALSE(Probe(0, layers::GetMask({"Player"}), hit));
    // The hit still held the previous cast's collider, so this shows that a miss clears it.
    EXPECT_EQ(hit.collider, nullptr);
    ASSERT_TRUE(Probe(7, forBots, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "next lane");
    EXPECT_FALSE(Probe(-7, forBots, hit));
}

TEST_F(QueryTest, TriggersAreSeenOnlyWhenAsked) {
    Box("trampoline", {0, 0, 10}, {3, 1, 3}, Body::None, true, test_layers::OBSTACLES_FOR_BOT);
    Box("wall", {0, 0, 20}, {3, 3, 1}, Body::None, false, test_layers::OBSTACLES_FOR_BOT);
    Step();
    const auto mask = layers::GetMask({"ObstaclesForBot"});
    RaycastHit hit;
    ASSERT_TRUE(Probe(0, mask, hit, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name(), "trampoline");
    ASSERT_TRUE(Probe(0, mask, hit, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "wall");
    // UseGlobal defers to this setting, whereas the explicit Collide in the raycast below
    // overrides it and finds the trigger again.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Probe(0, mask, hit, QueryTriggerInteraction::UseGlobal));
    EXPECT_EQ(hit.collider->gameObject()->name(), "wall");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, mask, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name(), "trampoline");
    // A ray has no thickness, so the distance runs from its origin to the near face: 10 - 1.5 =
    // 8.5. The normal points back along the ray.
    EXPECT_NEAR(hit.distance, 8.5f, 0.05f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
}

TEST_F(QueryTest, ObjectsMovedBeforeTheCastAreWhereTheyWereMoved) {
    auto* obstacle =
        Box("obstacle", {0, 0, 100}, {1, 1, 1}, Body::None, true, test_layers::OBSTACLES_FOR_BOT);
    auto* bot =
        Box("kinematic", {20, 0, 100}, {1, 1, 1}, Body::Kinematic, false, test_layers::OBSTACLES_FOR_BOT);
    Step();
    const auto mask = layers::GetMask({"ObstaclesForBot"});
    RaycastHit hit;
    EXPECT_FALSE(Probe(0, mask, hit));
    obstacle->transform()->SetPosition({0, 0, 20});  // no step in between
    ASSERT_TRUE(Probe(0, mask, hit));
    EXPECT_EQ(hit.collider->gameObject(), obstacle);
    // The kinematic body now stands in front of the obstacle at z = 20, so the nearest hit changes
    // only if its move was picked up without a step.
    bot->transform()->SetPosition({0, 0, 10});
    ASSERT_TRUE(Probe(0, mask, hit));
    EXPECT_EQ(hit.collider->gameObject(), bot);
    EXPECT_EQ(hit.rigidbody, bot->GetComponent<Rigidbody>());
}

TEST_F(QueryTest, DegenerateCastsFindNothing) {
    Box("inside", {0, 0, 0}, {1, 1, 1}, Body::None, true, test_layers::OBSTACLES_FOR_BOT);
    Box("ahead", {0, 0, 10}, {1, 1, 1}, Body::None, true, test_layers::OBSTACLES_FOR_BOT);
    Step();
    const auto mask = layers::GetMask({"ObstaclesForBot"});
    RaycastHit hit;
    // A collider the box overlaps where it starts is not reported; the next one is.
    ASSERT_TRUE(Probe(0, mask, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "ahead");
    struct Case {
        glm::vec3 direction, halfExtents;
        float distance;
    };
    // Each case spoils one value of a cast that otherwise succeeds, so a failure points to that
    // value alone.
    const Case cases[] = {
        {{0, 0, 0}, {2, 2, 2}, 45.0f},              // no direction
        {{0, 0, 1}, {2, 2, 2}, 0.0f},               // no length
        {{0, 0, 1}, {2, 2, 2}, -5.0f},              // negative length
        {{0, 0, 1}, {0, 2, 2}, 45.0f},              // flat box
        {{0, std::nanf(""), 1}, {2, 2, 2}, 45.0f},  // not a number
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Physics::BoxCast({0, 0, 0}, c.halfExtents, c.direction, hit, glm::quat(1, 0, 0, 0),
                                      c.distance, mask, QueryTriggerInteraction::Collide));
        // On the first pass the hit still holds "ahead" from the probe above, so a refused cast
        // must clear it too.
        EXPECT_EQ(hit.collider, nullptr);
    }
    // An unlimited cast reaches far.
    EXPECT_TRUE(Physics::BoxCast({0, 0, 20}, {1, 1, 1}, {0, 0, -1}, hit));
    // Coming from z = 20, the cast meets "ahead" before "inside". Both are triggers, so the
    // default arguments must let triggers be hit.
    EXPECT_EQ(hit.collider->gameObject()->name(), "ahead");
}

TEST_F(QueryTest, BoundsFollowTheTransformAndItsScale) {
    auto* o = Box("o", {1, 2, 3}, {2, 4, 6});
    // The center is an offset in the object's space: y = 2 + 1 = 3 in the world.
    o->GetComponent<BoxCollider>()->SetCenter({0, 1, 0});
    o->transform()->SetLocalScale({2, 1, 1});
    const Bounds b = o->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.center.y, 3.0f, 1e-4f);
    // Half of the size times the scale: 2 * 2 / 2 = 2 along x, while y and z keep 4 / 2 = 2 and 6
    // / 2 = 3.
    EXPECT_NEAR(b.extents.x, 2.0f, 0.05f);
    EXPECT_NEAR(b.extents.y, 2.0f, 0.05f);
    EXPECT_NEAR(b.extents.z, 3.0f, 0.05f);
    // The scaled shape is what the world uses, too.
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 3, 3}, {-1, 0, 0}, hit));
    // The right face is at 1 + 2 = 3; without the scale it would be at 2.
    EXPECT_NEAR(hit.point.x, 3.0f, 0.05f);
}

}  // namespace
