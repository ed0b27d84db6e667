// The race's layer matrix and run-time layer changes.

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::Body;

namespace {

class LayerMatrixTest : public physics_test::PhysicsFixture {};

struct LayerCase {
    int mover, other;
    bool touches;
};

TEST_F(LayerMatrixTest, RaceMatrixDecidesWhichLayersMeet) {
    using namespace layers;
    const LayerCase cases[] = {
        {PLAYER, PLAYER_NON_COLLIDE, false},  // wrecks and knocked obstacles pass through the player
        {PLAYER, OBSTACLES, true},
        {PLAYER, BOT, true},
        {PLAYER, DEFAULT, true},
        {PLAYER, OBSTACLES_FOR_BOT, true},  // trampolines
        {BOT, OBSTACLES, true},
        {BOT, PLAYER_NON_COLLIDE, true},
        {BOT_WITHOUT_COLLISIONS, OBSTACLES, false},
        {BOT_WITHOUT_COLLISIONS, DEFAULT, false},
        {BOT_WITHOUT_COLLISIONS, PLAYER, false},
        {PLAYER_NON_COLLIDE, OBSTACLES, true},
        {TEXTURE_RENDERS, DEFAULT, false},
        {TEXTURE_RENDERS, TEXTURE_RENDERS, false},
    };
    float z = 0.0f;
    for (const LayerCase& c : cases) {
        // Each case far from the others, a kinematic car in a trigger.
        auto* mover = Box("mover", {0, 0, z}, {2, 1, 2}, Body::Kinematic, false, c.mover);
        Box("other", {0, 0, z}, {1, 1, 1}, Body::None, true, c.other);
        Step();
        EXPECT_EQ(!Rec(mover).events.empty(), c.touches)
            << LayerToName(c.mover) << " x " << LayerToName(c.other);
        EXPECT_EQ(CollisionMatrix::ProjectDefault().Collides(c.mover, c.other), c.touches);
        EXPECT_EQ(CollisionMatrix::ProjectDefault().Collides(c.other, c.mover), c.touches);
        z += 100.0f;
    }
}

TEST_F(LayerMatrixTest, PlayerNonCollideBodyPassesThroughThePlayerCar) {
    // A wreck thrown at the player car flies through it, and hits a bot behind it.
    Physics::SetGravity({0, 0, 0});
    auto* player = Box("player", {0, 0, 0}, {2, 1, 4}, Body::Kinematic, false, layers::PLAYER);
    auto* bot = Box("bot", {0, 0, -8}, {2, 1, 4}, Body::Kinematic, false, layers::BOT);
    auto* wreck = Box("wreck", {0, 0, 6}, {1, 1, 1}, Body::Dynamic, false, layers::PLAYER_NON_COLLIDE);
    wreck->GetComponent<Rigidbody>()->SetVelocity({0, 0, -20});
    Step(30);
    EXPECT_TRUE(Rec(player).events.empty());
    EXPECT_EQ(Rec(bot).events, (std::vector<std::string>{"hit:wreck"}));
    EXPECT_GT(wreck->transform()->position().z, -6.0f);  // stopped by the bot, not by the player
}

TEST_F(LayerMatrixTest, LayerChangeTakesEffectAtTheNextStep) {
    auto* bot = Box("bot", {0, 0, 0}, {2, 1, 2}, Body::Kinematic, false, layers::BOT_WITHOUT_COLLISIONS);
    auto* obstacle = Box("obstacle", {0, 0, 0}, {1, 1, 1}, Body::None, true, layers::OBSTACLES);
    Step(2);
    EXPECT_TRUE(Rec(bot).events.empty());
    bot->SetLayer(layers::BOT);  // back within reach of the player
    Step();
    EXPECT_EQ(Rec(bot).events, (std::vector<std::string>{"enter:obstacle"}));
    // Changing the obstacle's side of the pair works the same way; the contact simply ends.
    obstacle->SetLayer(layers::TEXTURE_RENDERS);
    Step(3);
    EXPECT_EQ(Rec(bot).events, (std::vector<std::string>{"enter:obstacle", "exit:obstacle"}));
}

TEST_F(LayerMatrixTest, IgnoreLayerCollisionEditsTheWorldsMatrixOnly) {
    auto* player = Box("player", {0, 0, 0}, {2, 1, 2}, Body::Kinematic, false, layers::PLAYER);
    Box("coin", {0, 0, 0}, {1, 1, 1}, Body::None, true, layers::DEFAULT);
    Physics::IgnoreLayerCollision(layers::PLAYER, layers::DEFAULT);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(layers::DEFAULT, layers::PLAYER));
    Step(2);
    EXPECT_TRUE(Rec(player).events.empty());
    Physics::IgnoreLayerCollision(layers::PLAYER, layers::DEFAULT, false);
    Step();
    EXPECT_EQ(Rec(player).events, (std::vector<std::string>{"enter:coin"}));
    EXPECT_TRUE(CollisionMatrix::ProjectDefault().Collides(layers::PLAYER, layers::DEFAULT));
    // Out-of-range layers never collide and edits to them are ignored.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(-1, layers::PLAYER));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(32, 32));
}

}  // namespace
