// A slow phone must not change the race: at 15 frames per second the car, moving metres per
// frame at top speed, still takes every coin and zombie in its lane and crosses the finish,
// exactly as at 60.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "game/race/Car.h"
#include "game/race/Coin.h"
#include "game/race/HittableObstacle.h"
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

INSTANTIATE_TEST_SUITE_P(FrameRates, LowFrameRateTest, testing::Values(60, 30, 15, 10));

}  // namespace
