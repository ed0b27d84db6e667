// The race's layers: which of them meet, and what that does to cars, wrecks and obstacles.

#include "game/content/Layers.h"

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::Body;

namespace {

// A physics test engine running the game's own project settings.
class RaceLayersTest : public physics_test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        game::layers::InstallLayers();
    }
};

struct LayerCase {
    int mover, other;
    bool touches;
};

TEST_F(RaceLayersTest, RaceMatrixDecidesWhichLayersMeet) {
    using namespace game::layers;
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
            << engine::layers::LayerToName(c.mover) << " x " << engine::layers::LayerToName(c.other);
        EXPECT_EQ(game::layers::RaceCollisionMatrix().Collides(c.mover, c.other), c.touches);
        EXPECT_EQ(game::layers::RaceCollisionMatrix().Collides(c.other, c.mover), c.touches);
        z += 100.0f;
    }
}

TEST_F(RaceLayersTest, PlayerNonCollideBodyPassesThroughThePlayerCar) {
    // A wreck thrown at the player car flies through it, and hits a bot behind it.
    Physics::SetGravity({0, 0, 0});
    auto* player = Box("player", {0, 0, 0}, {2, 1, 4}, Body::Kinematic, false, game::layers::PLAYER);
    auto* bot = Box("bot", {0, 0, -8}, {2, 1, 4}, Body::Kinematic, false, game::layers::BOT);
    auto* wreck = Box("wreck", {0, 0, 6}, {1, 1, 1}, Body::Dynamic, false, game::layers::PLAYER_NON_COLLIDE);
    wreck->GetComponent<Rigidbody>()->SetVelocity({0, 0, -20});
    Step(30);
    EXPECT_TRUE(Rec(player).events.empty());
    EXPECT_EQ(Rec(bot).events, (std::vector<std::string>{"hit:wreck"}));
    EXPECT_GT(wreck->transform()->position().z, -6.0f);  // stopped by the bot, not by the player
}

TEST_F(RaceLayersTest, EveryRaceLayerHasItsName) {
    using namespace game::layers;
    struct Named {
        int layer;
        const char* name;
    };
    for (const Named& n :
         {Named{PLAYER, "Player"}, Named{BOT, "Bot"}, Named{BOT_WITHOUT_COLLISIONS, "BotWithoutCollisions"},
          Named{PLAYER_NON_COLLIDE, "PlayerNonCollide"}, Named{OBSTACLES, "Obstacles"},
          Named{OBSTACLES_FOR_BOT, "ObstaclesForBot"}, Named{TEXTURE_RENDERS, "TextureRenders"},
          Named{DEFAULT, "Default"}, Named{UI, "UI"}}) {
        EXPECT_EQ(engine::layers::LayerToName(n.layer), n.name);
        EXPECT_EQ(engine::layers::NameToLayer(n.name), n.layer);
    }
    EXPECT_EQ(CollisionMatrix::Project(), RaceCollisionMatrix());
}

}  // namespace
