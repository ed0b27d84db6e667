// The project's layer names and matrix, and run-time layer changes.

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::Body;

namespace {

class LayerMatrixTest : public physics_test::PhysicsFixture {};

TEST_F(LayerMatrixTest, LayerChangeTakesEffectAtTheNextStep) {
    auto* bot = Box("bot", {0, 0, 0}, {2, 1, 2}, Body::Kinematic, false, test_layers::BOT_WITHOUT_COLLISIONS);
    auto* obstacle = Box("obstacle", {0, 0, 0}, {1, 1, 1}, Body::None, true, test_layers::OBSTACLES);
    Step(2);
    EXPECT_TRUE(Rec(bot).events.empty());
    bot->SetLayer(test_layers::BOT);  // back within reach of the player
    Step();
    EXPECT_EQ(Rec(bot).events, (std::vector<std::string>{"enter:obstacle"}));
    // Changing the obstacle's side of the pair works the same way; the contact simply ends.
    obstacle->SetLayer(test_layers::TEXTURE_RENDERS);
    Step(3);
    EXPECT_EQ(Rec(bot).events, (std::vector<std::string>{"enter:obstacle", "exit:obstacle"}));
}

TEST_F(LayerMatrixTest, ProjectNamesAndMatrixAreSetAtStartUpAndClearedWithTheEngine) {
    // Names: a game's names are found both ways; built-in layers, taken names and out-of-range
    // layers are refused and change nothing.
    EXPECT_EQ(layers::NameToLayer("Player"), test_layers::PLAYER);
    EXPECT_EQ(layers::LayerToName(layers::UI), "UI");
    EXPECT_EQ(layers::GetMask({"Player", "Bot", "NoSuchLayer"}),
              (1u << test_layers::PLAYER) | (1u << test_layers::BOT));
    struct Refused {
        int layer;
        const char* name;
    };
    for (const Refused& r :
         {Refused{layers::UI, "Cars"}, Refused{20, "Player"}, Refused{-1, "Cars"}, Refused{32, "Cars"}}) {
        SCOPED_TRACE(testing::Message() << r.layer << " " << r.name);
        EXPECT_FALSE(layers::SetLayerName(r.layer, r.name));
    }
    EXPECT_EQ(layers::LayerToName(layers::UI), "UI");
    EXPECT_EQ(layers::NameToLayer("Player"), test_layers::PLAYER);
    EXPECT_EQ(layers::NameToLayer("Cars"), -1);

    // Installing a matrix while a world exists reaches that world at once.
    auto* player = Box("player", {0, 0, 0}, {2, 1, 2}, Body::Kinematic, false, test_layers::PLAYER);
    Box("coin", {0, 0, 0}, {1, 1, 1}, Body::None, true, test_layers::DEFAULT);
    CollisionMatrix none;
    none.SetCollides(test_layers::PLAYER, test_layers::DEFAULT, false);
    CollisionMatrix::SetProject(none);
    Step(2);
    EXPECT_TRUE(Rec(player).events.empty());

    // The next engine starts with the built-in names only and a matrix where every pair meets.
    engine_.reset();
    EXPECT_EQ(layers::NameToLayer("Player"), -1);
    EXPECT_EQ(layers::LayerToName(test_layers::PLAYER), "");
    EXPECT_EQ(layers::NameToLayer("Default"), layers::DEFAULT);
    EXPECT_EQ(CollisionMatrix::Project(), CollisionMatrix());
    EngineFixture::SetUp();
    EXPECT_TRUE(World().matrix().Collides(test_layers::PLAYER, test_layers::DEFAULT));
}

TEST_F(LayerMatrixTest, IgnoreLayerCollisionEditsTheWorldsMatrixOnly) {
    auto* player = Box("player", {0, 0, 0}, {2, 1, 2}, Body::Kinematic, false, test_layers::PLAYER);
    Box("coin", {0, 0, 0}, {1, 1, 1}, Body::None, true, test_layers::DEFAULT);
    Physics::IgnoreLayerCollision(test_layers::PLAYER, test_layers::DEFAULT);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(test_layers::DEFAULT, test_layers::PLAYER));
    Step(2);
    EXPECT_TRUE(Rec(player).events.empty());
    Physics::IgnoreLayerCollision(test_layers::PLAYER, test_layers::DEFAULT, false);
    Step();
    EXPECT_EQ(Rec(player).events, (std::vector<std::string>{"enter:coin"}));
    EXPECT_TRUE(CollisionMatrix::Project().Collides(test_layers::PLAYER, test_layers::DEFAULT));
    // Out-of-range layers never collide and edits to them are ignored.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(-1, test_layers::PLAYER));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(32, 32));
}

}  // namespace
