// A slow phone must not change the race: at 15 frames per second the car, moving metres per
// frame at top speed, still takes every coin and zombie in its lane and crosses the finish,
// exactly as at 60; and a bot still hits every obstacle and zombie in its lane, jumps off every
// trampoline and takes the finish line, where it brakes to a stop.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "game/race/Car.h"
#include "game/race/CarBot.h"
#include "game/race/Coin.h"
#include "game/race/HittableObstacle.h"
#include "game/race/ObstaclePattern.h"
#include "game/ui/InputPanel.h"
#include "tests/game/race/CarRaceFixture.h"

namespace {

using game::GameState;

class LowFrameRateTest : public race_test::CarRaceFixture, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        CarRaceFixture::SetUp();
        game::InputPanel::XInput = 0.0f;
        StartRace();
        Frame();  // the car's start-up
        car = controller->carInstance()->GetComponent<game::Car>();
        ASSERT_NE(car, nullptr);
    }
    void TearDown() override {
        game::InputPanel::XInput = 0.0f;
        CarRaceFixture::TearDown();
    }
    // A thin trigger across the car's lane, `depth` metres along the road.
    void Place(const char* tag, float z, float depth) {
        engine::SceneObject* o = E().CreateObject(tag);
        o->SetTag(tag);
        o->transform()->SetPosition({0.0f, 0.8f, z});
        auto* c = o->AddComponent<engine::BoxCollider>(glm::vec3(1.0f, 1.6f, depth));
        c->SetIsTrigger(true);
        if (std::string(tag) == "Coin") o->AddComponent<game::Coin>();
        if (std::string(tag) == "Zombie") o->AddComponent<game::HittableObstacle>()->obstacleSpeedCoef = 1.0f;
    }
    game::Car* car = nullptr;
};

TEST_P(LowFrameRateTest, EveryCoinAndZombieInTheLaneAndTheFinishAreTakenAtTopSpeed) {
    const int fps = GetParam();
    const float start = car->ZPosition();
    int coins = 0, zombies = 0;
    for (float z = start + 20.0f; z < start + 400.0f; z += 9.0f, ++coins) Place("Coin", z, 0.2f);
    for (float z = start + 24.0f; z < start + 400.0f; z += 36.0f, ++zombies) Place("Zombie", z, 0.3f);
    Frame();
    car->MaxSpeed = 250.0f;
    car->currentSpeed = 250.0f;
    controller->SetState(GameState::Racing);
    int frames = 0;
    while (controller->currentState() == GameState::Racing && frames < fps * 60) {
        Frame(1.0 / fps);
        ++frames;
    }
    EXPECT_EQ(controller->collectedCoinsCount, coins) << fps << " fps";
    EXPECT_EQ(controller->collectedZombiesCount, zombies) << fps << " fps";
    EXPECT_EQ(controller->currentState(), GameState::RaceFinished) << fps << " fps";
    EXPECT_TRUE(car->Finished()) << fps << " fps";
}

TEST_P(LowFrameRateTest, ALongNitroPadIsTakenOnceWhetherTheSweepOrThePhysicsFindsIt) {
    // The car ends the frame inside the pad, so the physics reports it a step after the sweep did.
    const int fps = GetParam();
    Place("Nitro", car->ZPosition() + 30.0f, 8.0f);
    car->bonusSettings.nitroDuration = 30.0f;
    Frame();
    car->MaxSpeed = 250.0f;
    car->currentSpeed = 250.0f;
    controller->SetState(GameState::Racing);
    for (int i = 0; i < fps * 2; ++i) Frame(1.0 / fps);
    EXPECT_FLOAT_EQ(car->curerntActiveNitroCount, 1.0f) << fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, LowFrameRateTest, testing::Values(60, 30, 15, 10));

// One bot drives a whole track at top speed in the lane at x = 3.5 with thin triggers across it;
// the player's car, parked beside it, keeps level so nothing changes the bot's speed.
class BotLowFrameRateTest : public LowFrameRateTest {
protected:
    void SetUp() override {
        LowFrameRateTest::SetUp();
        auto bots = controller->carBotInstances();
        ASSERT_FALSE(bots.empty());
        bot = dynamic_cast<game::CarBot*>(bots.front());
        ASSERT_NE(bot, nullptr);
        // The other bots wait past the finish, where bots stand still.
        for (std::size_t i = 1; i < bots.size(); ++i)
            dynamic_cast<engine::Component*>(bots[i])->transform()->SetPosition(
                {-10.5f, 0.0f, controller->TotalTrackFinishZPos() + 100.0f + 10.0f * static_cast<float>(i)});
        car->SetEnabled(false);
        bot->transform()->SetPosition({LANE, 0.0f, car->ZPosition() + 20.0f});
        bot->carTargetMovePos = LANE;
        bot->nextLineUpdateZPos = 1e9f;  // keeps its lane: no lane choice
        bot->ObstacleSpeedCoef = 1.0f;   // hits do not slow it, so every frame rate drives alike
    }
    engine::SceneObject* Across(const char* tag, float z, float depth) {
        engine::SceneObject* o = E().CreateObject(tag);
        o->SetTag(tag);
        o->transform()->SetPosition({LANE, 0.5f, z});
        o->AddComponent<engine::BoxCollider>(glm::vec3(1.0f, 1.0f, depth))->SetIsTrigger(true);
        return o;
    }
    // World z of the finish line (the "Finish" trigger of the last pattern).
    float FinishLineZ() const {
        const auto& patterns = controller->patternInstances();
        if (patterns.empty() || !patterns.back()) return 1e9f;
        for (auto* c : patterns.back()->gameObject()->GetComponentsInChildren<engine::Collider>())
            if (c->gameObject()->CompareTag("Finish")) return c->transform()->position().z;
        return 1e9f;
    }
    static constexpr float LANE = 3.5f;
    game::CarBot* bot = nullptr;
};

TEST_P(BotLowFrameRateTest, ABotAtTopSpeedHitsEveryObstacleAndZombieJumpsOffEveryTrampolineAndFinishes) {
    const int fps = GetParam();
    const float start = bot->ZPosition();
    std::vector<game::HittableObstacle*> obstacles;
    std::vector<engine::Ref<engine::SceneObject>> zombies;
    for (float z = start + 20.0f; z < start + 500.0f; z += 12.0f) {
        engine::SceneObject* o = Across("Obstacle", z, 0.2f);
        obstacles.push_back(o->AddComponent<game::HittableObstacle>());
        obstacles.back()->obstacleSpeedCoef = 1.0f;
    }
    for (float z = start + 26.0f; z < start + 500.0f; z += 24.0f)
        zombies.emplace_back(Across("Zombie", z, 0.3f));
    // Far enough apart for each jump to land before the next trampoline.
    int trampolines = 0;
    for (float z = start + 600.0f; z < start + 1500.0f; z += 220.0f, ++trampolines)
        Across("Trampoline", z, 0.3f);
    Frame();
    controller->SetState(GameState::Racing);
    bot->SetMaxSpeed(300.0f);  // km/h: a bot far behind the player runs at 1.2 times its share
    bot->SetCurrentSpeedToMax();
    int jumps = 0, frames = 0;
    bool wasJumping = false;
    // Through the finish line the bot's top speed is 0 and it brakes to a stop.
    while (!(bot->MaxSpeed() == 0.0f && bot->currentSpeed < 1.0f) && frames < fps * 90) {
        car->transform()->SetPosition({-12.0f, 0.0f, bot->ZPosition()});
        Frame(1.0 / fps);
        ++frames;
        if (bot->isJumping && !wasJumping) ++jumps;
        wasJumping = bot->isJumping;
    }
    Frames(3, 1.0 / fps);
    int knocked = 0, runOver = 0;
    for (auto* o : obstacles) knocked += o->knockedAway();
    for (const auto& z : zombies) runOver += !z;
    EXPECT_EQ(knocked, static_cast<int>(obstacles.size())) << fps << " fps";
    EXPECT_EQ(runOver, static_cast<int>(zombies.size())) << fps << " fps";
    EXPECT_EQ(jumps, trampolines) << fps << " fps";
    EXPECT_FLOAT_EQ(bot->MaxSpeed(), 0.0f) << "the finish line was not taken at " << fps << " fps";
    EXPECT_GT(bot->ZPosition(), FinishLineZ()) << fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BotLowFrameRateTest, testing::Values(60, 30, 15, 10));

}  // namespace
