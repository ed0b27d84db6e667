// The player's car: speed with its overshoot and decay, steering, the drift angle, the stacking
// timed effects, the 360-degree turn, trampolines, obstacles, shields, the finish and a whole race.
#include <gtest/gtest.h>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/race/Car.h"
#include "game/race/CarBot.h"
#include "game/race/Coin.h"
#include "game/race/HittableObstacle.h"
#include "game/ui/InputPanel.h"
#include "tests/game/race/CarRaceFixture.h"

namespace {

using game::Car;
using game::GameState;

class CarTest : public race_test::CarRaceFixture {
protected:
    // XInput is static and outlives a test, so it is cleared here and again in TearDown; a value
    // left over would steer the next test's car.
    void SetUp() override {
        CarRaceFixture::SetUp();
        game::InputPanel::XInput = 0.0f;
        StartRace();
        Frame();  // the car's start-up
        car = controller->carInstance()->GetComponent<Car>();
        ASSERT_NE(car, nullptr);
        // Fixed durations replace the design's, because the timed tests below count frames against
        // 5 s of nitro and 8 s of magnet.
        car->bonusSettings.nitroDuration = 5.0f;
        car->bonusSettings.magnetDuration = 8.0f;
        car->bonusSettings.shieldDuration = 6.0f;
    }
    void TearDown() override {
        game::InputPanel::XInput = 0.0f;
        CarRaceFixture::TearDown();
    }
    // A tagged trigger object the car can be told it touched.
    engine::Collider& Tagged(const char* tag, bool hittable = false, float coef = 0.7f) {
        engine::SceneObject* o = E().CreateObject(tag);
        o->SetTag(tag);
        // Far from the car: it is handed to the car's trigger by the test, not by the physics.
        o->transform()->SetPosition({0.0f, -500.0f, 0.0f});
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetIsTrigger(true);
        // Without the component the car falls back to its own factor of 0.3 for an obstacle, so
        // coef has no effect when hittable is false.
        if (hittable) o->AddComponent<game::HittableObstacle>()->obstacleSpeedCoef = coef;
        return *c;
    }
    Car* car = nullptr;
};

TEST_F(CarTest, SpeedAcceleratesBelowTheTopAndDecaysAboveIt) {
    struct Case {
        float startBelowTop;  // km/h below MaxSpeedTotal (negative: above)
        bool expectAbove;     // above the top after one step
    };
    for (const Case c : {Case{0.0f, false}, Case{0.1f, true}, Case{-40.0f, true}}) {
        const float top = car->MaxSpeedTotal();
        car->currentSpeed = top - c.startBelowTop;
        // From 0.1 below the top, one step of 0.1 s overshoots, and the excess is kept rather than
        // clamped; the 4 s of steps that follow let it decay back.
        car->RaceStep(0.1f);
        if (c.startBelowTop == 0.0f) {
            EXPECT_FLOAT_EQ(car->currentSpeed, top) << "at the top it stays";
        }
        EXPECT_EQ(car->currentSpeed > top + 1e-4f, c.expectAbove) << c.startBelowTop;
        for (int i = 0; i < 200; ++i) car->RaceStep(0.02f);
        EXPECT_NEAR(car->currentSpeed, top, 0.05f) << "decays back to the top from " << c.startBelowTop;
    }
}

TEST_F(CarTest, SteeringSettlesAtTheInputsTargetAndTheYawStaysWithinFortyDegrees) {
    // The input is switched without moving the car back, so the second and third runs cross from
    // where the previous one settled: 12.5, then 0, then -12.5.
    for (float input : {1.0f, 0.0f, -1.0f}) {
        game::InputPanel::XInput = input;
        float maxDrift = 0.0f;
        for (int i = 0; i < 600; ++i) {
            car->RaceStep(1.0f / 60.0f);
            // The largest angle comes during the move and is gone once the car has settled, so it
            // is tracked at every step.
            maxDrift = std::max(maxDrift, std::fabs(car->curAngle));
        }
        EXPECT_NEAR(car->transform()->position().x, input * 12.5f, 0.02f);
        EXPECT_LE(maxDrift, Car::MAX_DRIFT_ANGLE + 1.0f);
    }
}

TEST_F(CarTest, TheDriftAngleIsMinusTheYaw) {
    for (float yaw : {0.0f, 15.0f, -30.0f, 40.0f}) {
        car->transform()->SetEulerAngles({0.0f, yaw, 0.0f});
        EXPECT_NEAR(Car::GetDriftAngle(*car->transform(), {0.0f, 0.0f, 1.0f}), -yaw, 1e-3f) << yaw;
    }
}

TEST_F(CarTest, TwoNitrosOneSecondApartKeepNitroForSixSecondsAndHideTheFlamesOnce) {
    controller->SetState(GameState::Racing);
    car->OnTriggerEnter(Tagged("Nitro"));
    EXPECT_TRUE(car->IsNitroActive());
    EXPECT_TRUE(car->nitros.front()->activeSelf());
    Frames(60);
    car->OnTriggerEnter(Tagged("Nitro"));
    // 60 + 270 frames make 5.5 s. The first nitro ran out at 5 s and the second lasts until 6 s,
    // so ending the first must not switch the flames off.
    Frames(60 * 4 + 30);  // 5.5 s after the first
    EXPECT_TRUE(car->IsNitroActive()) << "the second keeps it on";
    EXPECT_TRUE(car->nitros.front()->activeSelf());
    Frames(60);  // 6.5 s
    EXPECT_FALSE(car->IsNitroActive());
    EXPECT_FALSE(car->nitros.front()->activeSelf());
    EXPECT_EQ(car->curerntActiveNitroCount, 0.0f);
}

TEST_F(CarTest, ASecondMagnetExtendsTheFirstWithASingleMagnetObject) {
    controller->SetState(GameState::Racing);
    car->OnTriggerEnter(Tagged("Magnet"));
    Frame();
    engine::Ref<engine::SceneObject> first = car->magnetInstance;
    ASSERT_TRUE(first);
    Frames(60 * 4);
    car->OnTriggerEnter(Tagged("Magnet"));
    Frame();
    EXPECT_EQ(car->magnetInstance.Get(), first.Get());
    EXPECT_EQ(E().FindObjectsOfType<game::Magnet>().size(), 1u);
    // The second magnet was taken about 4 s in, so it lasts to about 12 s: still on at 9 s, gone
    // at 13 s. The magnet object is reused, so the end of the first effect must not destroy it.
    Frames(60 * 5);  // 9 s after the first
    EXPECT_TRUE(car->IsMagnetActive());
    EXPECT_TRUE(first);
    Frames(60 * 4);  // 13 s: past the second's 8 s
    EXPECT_FALSE(car->IsMagnetActive());
    EXPECT_FALSE(first);
}

TEST_F(CarTest, ATurnStartedDuringATurnIsIgnored) {
    controller->SetState(GameState::Racing);
    car->currentSpeed = 0.0f;
    car->OnTriggerEnter(Tagged("Turn360"));
    Frames(10);
    car->OnTriggerEnter(Tagged("Turn360"));
    EXPECT_TRUE(car->isTurning360);
    // 35 frames after the first ramp is past its 30-frame turn but short of frame 40, where a turn
    // restarted at frame 10 would end.
    Frames(25);
    EXPECT_FALSE(car->isTurning360) << "one turn of 0.5 s, not two";
    EXPECT_EQ(controller->collectedTurn360Count, 2) << "each ramp still pays";
}

TEST_F(CarTest, ATrampolineJumpRisesAndLandsOnTheRoad) {
    controller->SetState(GameState::Racing);
    car->OnTriggerEnter(Tagged("Trampoline"));
    float peak = 0.0f;
    for (int i = 0; i < 60 * 2; ++i) {
        Frame();
        peak = std::max(peak, car->transform()->position().y);
    }
    EXPECT_NEAR(peak, car->jumpHeight, 0.5f);
    EXPECT_FALSE(car->isJumping);
    EXPECT_FLOAT_EQ(car->transform()->position().y, 0.0f);
}

TEST_F(CarTest, ObstaclesSlowTheCarAndCountCollisionsUnlessShielded) {
    struct Case {
        const char* tag;
        bool hittable;
        float coef;
        bool shield;
        float speedFactor;
        int collisions;
        int zombies;
    };
    // A hittable obstacle multiplies the speed by its own factor, and a factor of 1 costs no
    // collision. A shield saves both the speed and the collision, but a zombie is counted with or
    // without it.
    const Case cases[] = {
        {"Obstacle", true, 0.7f, false, 0.7f, 1, 0},  {"Obstacle", true, 1.0f, false, 1.0f, 0, 0},
        {"Obstacle", false, 0.0f, false, 0.3f, 1, 0}, {"Obstacle", true, 0.7f, true, 1.0f, 0, 0},
        {"Zombie", true, 1.0f, false, 1.0f, 0, 1},    {"Zombie", true, 0.7f, true, 1.0f, 0, 1},
    };
    controller->SetState(GameState::Racing);
    for (const Case& c : cases) {
        // The same car and controller serve every row, so counters, shield and speed are set back
        // each time.
        controller->currentCollisionsToLoose = 0;
        controller->collectedZombiesCount = 0;
        car->curerntActiveShieldCount = c.shield ? 1.0f : 0.0f;
        car->currentSpeed = 100.0f;
        car->OnTriggerEnter(Tagged(c.tag, c.hittable, c.coef));
        EXPECT_FLOAT_EQ(car->currentSpeed, 100.0f * c.speedFactor) << c.tag << c.coef << c.shield;
        EXPECT_EQ(controller->currentCollisionsToLoose, c.collisions) << c.tag << c.coef << c.shield;
        EXPECT_EQ(controller->collectedZombiesCount, c.zombies) << c.tag;
    }
}

TEST_F(CarTest, ADisabledCarIgnoresItsTriggers) {
    controller->SetState(GameState::Racing);
    // A car template carries a player role and a bot role, and disabling one is how it is switched
    // off; a disabled Car that still reacted would end the player's race when a bot crossed the
    // line.
    car->SetEnabled(false);
    car->OnTriggerEnter(Tagged("Finish"));
    EXPECT_FALSE(car->Finished());
    EXPECT_EQ(controller->currentState(), GameState::Racing);
}

TEST_F(CarTest, PaintingSetsTheMaskedColourOnTheCarsOwnMaterial) {
    car->ApplyColor({0.1f, 0.8f, 0.2f, 1.0f});
    auto& r = car->renderersToPaint.front();
    EXPECT_EQ(r->material()->GetColor("_MaskedColor"), glm::vec4(0.1f, 0.8f, 0.2f, 1.0f));
    // Another copy of the template keeps its own paint.
    auto* other = engine::Resources::Instantiate(engine::Resources::Load("Cars/Car01"));
    Frame();
    EXPECT_NE(other->GetComponent<Car>()->renderersToPaint.front()->material()->GetColor("_MaskedColor"),
              glm::vec4(0.1f, 0.8f, 0.2f, 1.0f));
}

TEST_F(CarTest, AWholeRaceRunsToTheFinishWithBots) {
    controller->SetState(GameState::Racing);
    game::InputPanel::XInput = 0.3f;
    int frames = 0;
    // The cap of 120 s keeps a race that fails to end from hanging the test; the state check after
    // the loop then fails instead.
    while (controller->currentState() == GameState::Racing && frames < 60 * 120) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(controller->currentState(), GameState::RaceFinished);
    EXPECT_TRUE(car->Finished());
    // The car's z is measured in a world that is moved back during a race, so worldShift is added
    // to get the distance along the track.
    EXPECT_GT(car->ZPosition() + controller->worldShift(), controller->TotalTrackLength() * 0.9f);
    EXPECT_FALSE(controller->carBotInstances().empty());
    EXPECT_GE(car->Place(), 1);
}

}  // namespace
