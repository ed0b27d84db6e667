// Bot cars: the blocking factor, the lane model and the lane choice with its free band, the
// collision-layer switch 125 m ahead of the player, and wrecks that fall and go.
#include <gtest/gtest.h>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/Car.h"
#include "game/race/CarBot.h"
#include "tests/game/race/CarRaceFixture.h"

namespace {

using game::CarBot;
using game::GameState;

TEST(CarBotRules, TheBlockingFactorOfACarAhead) {
    struct Case {
        float dx, dz, factor;
    };
    // Exactly 4 m sideways still counts as in the way, while 4.01 m does not. A car level with the
    // bot or behind it gives 1, so a bot is not held back by what it has already passed.
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f},  {0.0f, 5.0f, 0.5f},  {0.0f, 6.5f, 0.8f}, {0.0f, 7.0f, 1.0f},  {4.0f, 3.0f, 0.0f},
        {4.01f, 3.0f, 1.0f}, {-4.0f, 5.0f, 0.5f}, {0.0f, 0.0f, 1.0f}, {0.0f, -3.0f, 1.0f},
    };
    const glm::vec3 self(1.0f, 0.0f, 100.0f);
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CarBot::GetSpeedCoefByOtherCarPos(self, self + glm::vec3(c.dx, 0.0f, c.dz)), c.factor)
            << c.dx << " sideways, " << c.dz << " ahead";
}

TEST(CarBotRules, FourLanesSevenMetresWide) {
    const game::LinesDataHolder lanes;
    ASSERT_EQ(lanes.lines.size(), 4u);
    const float xs[] = {-10.5f, -3.5f, 3.5f, 10.5f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(lanes.lines[static_cast<std::size_t>(i)].XPos, xs[i]);
}

class CarBotTest : public race_test::CarRaceFixture {
protected:
    void SetUp() override {
        CarRaceFixture::SetUp();
        StartRace();
        Frame();
        player = controller->carInstance();
        auto bots = controller->carBotInstances();
        // A fatal failure here makes gtest skip the test body, and it also returns before front()
        // is called on an empty list.
        ASSERT_FALSE(bots.empty());
        for (auto* b : bots) this->bots.push_back(dynamic_cast<CarBot*>(b));
        bot = this->bots.front();
        // Everyone else far out of the way.
        for (std::size_t i = 1; i < this->bots.size(); ++i)
            this->bots[i]->transform()->SetPosition({0.0f, 0.0f, 5000.0f + 100.0f * static_cast<float>(i)});
    }
    engine::Collider* Obstacle(const char* tag = "Obstacle") {
        engine::SceneObject* o = E().CreateObject(tag);
        o->SetTag(tag);
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetIsTrigger(true);
        return c;
    }
    engine::SceneObject* player = nullptr;
    std::vector<CarBot*> bots;
    CarBot* bot = nullptr;
};

TEST_F(CarBotTest, TheFreeBandBetweenCarsAtMinusTwoAndFiveLeavesOnlyTheLaneAtThreeAndAHalf) {
    ASSERT_GE(bots.size(), 2u);
    bot->transform()->SetPosition({1.0f, 0.0f, 300.0f});
    player->transform()->SetPosition({-2.0f, 0.0f, 302.0f});
    // One neighbour is 2 m ahead and the other 3 m behind, so both count as alongside and bound
    // the band at their own x. Of the lane centres -10.5, -3.5, 3.5 and 10.5 just 3.5 lies between
    // -2 and 5.
    bots[1]->transform()->SetPosition({5.0f, 0.0f, 297.0f});
    const auto band = bot->GetXPositionSctrictByOtherCars();
    EXPECT_FLOAT_EQ(band.first, -2.0f);
    EXPECT_FLOAT_EQ(band.second, 5.0f);
    for (auto& l : bot->linesData.lines) l.NearestObstacleCollider = nullptr;
    // A lane without a collider counts as clear. The choice is repeated so that one varying from
    // call to call would show up.
    for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(bot->ChooseTargetXPos(band), 3.5f);
    EXPECT_FLOAT_EQ(bot->nextLineUpdateZPos, 320.0f);
}

TEST_F(CarBotTest, WithEveryLaneBlockedTheFarthestObstacleWinsAndOutsideTheBandTheBotKeepsItsX) {
    bot->transform()->SetPosition({2.0f, 0.0f, 100.0f});
    const float distances[] = {12.0f, 30.0f, 41.0f, 41.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        bot->linesData.lines[i].NearestObstacleCollider = Obstacle();
        bot->linesData.lines[i].NearestObstacleDistance = distances[i];
    }
    EXPECT_FLOAT_EQ(bot->ChooseTargetXPos({-100.0f, 100.0f}), 3.5f) << "on equal distance the earlier lane";
    EXPECT_FLOAT_EQ(bot->nextLineUpdateZPos, 120.0f);
    // No lane centre lies between -1 and 1, so the bot's own x of 2 comes back although it is
    // outside the band too. The next choice then comes after 5 m instead of 20, at 105.
    EXPECT_FLOAT_EQ(bot->ChooseTargetXPos({-1.0f, 1.0f}), 2.0f);
    EXPECT_FLOAT_EQ(bot->nextLineUpdateZPos, 105.0f);
}

TEST_F(CarBotTest, ATrampolineLaneInReachIsTaken) {
    bot->transform()->SetPosition({-10.5f, 0.0f, 100.0f});
    engine::Collider* tramp = Obstacle("Trampoline");
    tramp->transform()->SetPosition({10.5f, 0.0f, 130.0f});
    for (auto& l : bot->linesData.lines) l.NearestObstacleCollider = nullptr;
    // The trampoline lane is the farthest sideways, 21 m from the bot, and the other three are
    // clear, so neither nearness nor a free lane can explain the choice.
    bot->linesData.lines[3].NearestObstacleCollider = tramp;
    bot->linesData.lines[3].NearestObstacleDistance = 30.0f;
    EXPECT_FLOAT_EQ(bot->ChooseTargetXPos({-100.0f, 100.0f}), 10.5f);
    // The next choice waits until the trampoline itself, 100 + 30, so the bot does not leave the
    // lane before reaching it.
    EXPECT_FLOAT_EQ(bot->nextLineUpdateZPos, 130.0f);
}

TEST_F(CarBotTest, TheLaneProbeFindsObstaclesOnTheBotsLayerOnly) {
    bot->transform()->SetPosition({0.0f, 0.0f, 200.0f});
    engine::SceneObject* probe = E().CreateObject("Probe");
    probe->SetLayer(engine::layers::NameToLayer("ObstaclesForBot"));
    probe->transform()->SetPosition({3.5f, 0.5f, 220.0f});
    probe->AddComponent<engine::BoxCollider>(glm::vec3(2.0f))->SetIsTrigger(true);
    engine::SceneObject* other = E().CreateObject("NotForBots");
    other->transform()->SetPosition({-3.5f, 0.5f, 220.0f});
    other->AddComponent<engine::BoxCollider>(glm::vec3(2.0f))->SetIsTrigger(true);
    Frame();
    bot->linesData.UpdateLines(glm::vec3(0.0f, 0.0f, 200.0f));
    EXPECT_FALSE(bot->linesData.lines[1].NearestObstacleCollider);
    ASSERT_TRUE(bot->linesData.lines[2].NearestObstacleCollider);
    EXPECT_NEAR(bot->linesData.lines[2].NearestObstacleDistance, 17.0f, 0.1f)
        << "box front 2 m ahead, obstacle face at 219 m";
}

TEST_F(CarBotTest, FarAheadABotStopsCollidingAndAWreckNeverSwitchesBack) {
    controller->SetState(GameState::Racing);
    const int botLayer = engine::layers::NameToLayer("Bot");
    const int freeLayer = engine::layers::NameToLayer("BotWithoutCollisions");
    const float pz = player->transform()->position().z;
    bot->transform()->SetPosition({0.0f, 0.0f, pz + 130.0f});
    // A step of zero seconds runs the layer switch without moving the bot, so the gap stays
    // exactly 130 m, then 120 m, either side of the 125 m limit.
    bot->RaceStep(0.0f);
    EXPECT_EQ(bot->gameObject()->layer(), freeLayer);
    bot->transform()->SetPosition({0.0f, 0.0f, pz + 120.0f});
    bot->RaceStep(0.0f);
    EXPECT_EQ(bot->gameObject()->layer(), botLayer);
    bot->SetDead();
    const int wreckLayer = engine::layers::NameToLayer("PlayerNonCollide");
    EXPECT_EQ(bot->gameObject()->layer(), wreckLayer);
    // The wreck goes back beyond the limit, where a live bot would change layer, and a full frame
    // runs to show that it keeps its own.
    bot->transform()->SetPosition({0.0f, 0.0f, pz + 130.0f});
    Frame();
    EXPECT_EQ(bot->gameObject()->layer(), wreckLayer);
}

TEST_F(CarBotTest, FarAheadOfThePlayerABotTouchesNothing) {
    // 150 m ahead of the player, on "BotWithoutCollisions": the zombie and the obstacle in its
    // lane are left for the player, whether the bot drives into them or a slow frame sweeps them.
    for (const double dt : {1.0 / 60.0, 1.0 / 10.0}) {
        SCOPED_TRACE(dt);
        controller->SetState(GameState::Racing);
        // A moving player would close the gap and could bring the bot back under 125 m.
        player->GetComponent<game::Car>()->SetEnabled(false);
        const float pz = player->transform()->position().z;
        bot->transform()->SetPosition({3.5f, 0.0f, pz + 150.0f});
        bot->carTargetMovePos = 3.5f;
        // With the next choice this far off, the bot holds x 3.5 and heads straight for both
        // objects.
        bot->nextLineUpdateZPos = 1e9f;
        bot->SetMaxSpeed(200.0f);
        bot->SetCurrentSpeedToMax();
        engine::Collider* zombie = Obstacle("Zombie");
        zombie->transform()->SetPosition({3.5f, 0.5f, pz + 160.0f});
        engine::Collider* obstacle = Obstacle();
        obstacle->transform()->SetPosition({3.5f, 0.5f, pz + 175.0f});
        engine::Ref<engine::SceneObject> z = zombie->gameObject(), o = obstacle->gameObject();
        Frames(60, dt);
        // Past 180 m the bot has gone through both the zombie at 160 and the obstacle at 175, so
        // their survival is not just a matter of the bot falling short.
        EXPECT_GT(bot->ZPosition(), pz + 180.0f);
        EXPECT_TRUE(z) << "the bot ran the zombie over";
        EXPECT_TRUE(o) << "the bot removed the obstacle";
        EXPECT_GT(bot->currentSpeed, 100.0f);
        if (z) E().Destroy(z.Get());
        if (o) E().Destroy(o.Get());
        Frame();
    }
}

TEST_F(CarBotTest, AWreckFallsBelowMinusTenAndIsRemovedFromTheRace) {
    controller->SetState(GameState::Racing);
    bot->transform()->SetPosition({0.0f, 0.0f, player->transform()->position().z + 30.0f});
    bot->currentSpeed = 150.0f;
    engine::Ref<engine::SceneObject> wreck = bot->gameObject();
    bot->SetDead();
    EXPECT_TRUE(bot->isDead);
    EXPECT_FALSE(bot->GetComponent<engine::Rigidbody>()->isKinematic());
    int frames = 0;
    while (wreck && frames < 60 * 20) {
        Frame();
        ++frames;
    }
    EXPECT_FALSE(wreck) << "a wreck still stands after 20 s";
    Frame();
    // The pointer bot now refers to a removed object, so it is compared and not dereferenced.
    for (auto* b : controller->carBotInstances()) EXPECT_NE(dynamic_cast<CarBot*>(b), bot);
}

TEST_F(CarBotTest, TheBotTakesItsShareOfThePlayersBaseTopSpeedAndBrakesBehindACar) {
    const float base = controller->playerCar()->BaseMaxSpeed();
    game::BotSettings s;
    s.botMaxSpeedPartOfPlayerSpeed = 0.6f;
    bot->SetupbotSettings(s);
    EXPECT_FLOAT_EQ(bot->MaxSpeed(), 0.6f * base);
    controller->SetState(GameState::Racing);
    // Three metres behind, the blocking factor is 0, so the target speed is 0 as well. Had the bot
    // drawn level, the factor would jump back to 1 and it would speed up again, which is why it
    // starts at a low speed.
    bot->transform()->SetPosition({0.0f, 0.0f, player->transform()->position().z - 3.0f});
    bot->transform()->SetEulerAngles({0.0f, 0.0f, 0.0f});
    bot->carTargetMovePos = 0.0f;
    bot->nextLineUpdateZPos = 1e9f;
    bot->currentSpeed = 20.0f;                             // slow enough to stop before reaching the player
    player->GetComponent<game::Car>()->SetEnabled(false);  // the player stands still
    for (int i = 0; i < 120; ++i) bot->RaceStep(1.0f / 60.0f);
    EXPECT_LT(bot->currentSpeed, 1.0f);
    EXPECT_FLOAT_EQ(bot->BotMaxSpeedCoefTotal, 0.0f);
}

}  // namespace
