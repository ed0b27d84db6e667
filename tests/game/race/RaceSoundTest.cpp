// The race's sounds: what a scripted race asks the game audio for, in order, from the first touch
// to the finish, with the engine tone following the car and falling silent on pause and finish.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/audio/GameAudio.h"
#include "game/audio/RecordingGameAudio.h"
#include "game/race/Car.h"
#include "game/race/Coin.h"
#include "game/race/HittableObstacle.h"
#include "game/ui/InputPanel.h"
#include "tests/game/race/CarRaceFixture.h"

namespace {

using game::GameState;
using game::MusicId;
using game::SoundId;
using Kind = game::RecordingGameAudio::Kind;

class RaceSoundTest : public race_test::CarRaceFixture {
protected:
    void SetUp() override {
        CarRaceFixture::SetUp();
        game::InputPanel::XInput = 0.0f;
        audio = static_cast<game::RecordingGameAudio*>(
            &game::InstallGameAudio(E(), std::make_unique<game::RecordingGameAudio>()));
        StartRace();
        Frame();  // the car's start-up
        car = controller->carInstance()->GetComponent<game::Car>();
        ASSERT_NE(car, nullptr);
        audio->Clear();
    }
    void TearDown() override {
        game::InputPanel::XInput = 0.0f;
        CarRaceFixture::TearDown();
    }
    // A tagged trigger far from the car, handed to the car's trigger by the test.
    engine::Collider& Tagged(const char* tag, bool hittable = false) {
        engine::SceneObject* o = E().CreateObject(tag);
        o->SetTag(tag);
        o->transform()->SetPosition({0.0f, -500.0f, 0.0f});
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetIsTrigger(true);
        if (hittable) o->AddComponent<game::HittableObstacle>()->obstacleSpeedCoef = 0.7f;
        return *c;
    }
    game::RecordingGameAudio* audio = nullptr;
    game::Car* car = nullptr;
};

TEST_F(RaceSoundTest, AScriptedRaceTriggersItsSoundsInOrder) {
    controller->SetState(GameState::Racing);
    Frame();
    const struct {
        const char* tag;
        bool hittable;
        SoundId sound;
    } script[] = {
        {"Coin", false, SoundId::Coin},
        {"Zombie", true, SoundId::ZombieHit},
        {"Obstacle", true, SoundId::ObstacleKnock},
        {"Obstacle", false, SoundId::ObstacleKnock},
        {"Trampoline", false, SoundId::Trampoline},
        {"Nitro", false, SoundId::NitroPickup},
        {"Shield", false, SoundId::ShieldPickup},
        {"Magnet", false, SoundId::MagnetPickup},
        {"Turn360", false, SoundId::Turn360},
        {"Coin", false, SoundId::Coin},
        {"Finish", false, SoundId::Finish},
    };
    std::vector<SoundId> expected;
    for (const auto& step : script) {
        car->OnTriggerEnter(Tagged(step.tag, step.hittable));
        expected.push_back(step.sound);
        if (controller->currentState() == GameState::Racing) Frame();
    }
    EXPECT_EQ(audio->sounds(), expected) << audio->Describe();
    EXPECT_EQ(controller->currentState(), GameState::RaceFinished);
    // The first touch starts the race music; the engine runs while the car drives and stops at the finish.
    ASSERT_FALSE(audio->entries().empty());
    EXPECT_EQ(audio->music(), MusicId::Race);
    EXPECT_EQ(audio->entries().front(),
              (game::RecordingGameAudio::Entry{Kind::Music, SoundId::Coin, MusicId::Race}))
        << audio->Describe();
    EXPECT_EQ(audio->entries().back().kind, Kind::EngineStop) << audio->Describe();
    EXPECT_FALSE(audio->engineRunning());
    EXPECT_GT(audio->toneUpdates(), 0);

    // A coin taken twice (the magnet and the car in the same step) is heard once; so is the finish.
    audio->Clear();
    engine::Collider& coin = Tagged("Coin");
    game::Coin::Collect(*coin.gameObject());
    game::Coin::Collect(*coin.gameObject());
    car->OnTriggerEnter(Tagged("Finish"));
    EXPECT_EQ(audio->sounds(), std::vector<SoundId>{SoundId::Coin}) << audio->Describe();
}

TEST_F(RaceSoundTest, TheEngineToneFollowsSpeedAndNitroAndHoldsWhilePaused) {
    // Before the first touch the car stands: no engine tone.
    Frames(5);
    EXPECT_EQ(audio->toneUpdates(), 0);
    controller->SetState(GameState::Racing);
    car->currentSpeed = 120.0f;
    Frame();
    EXPECT_TRUE(audio->engineRunning());
    EXPECT_NEAR(audio->lastTone().speed, car->currentSpeed, 1e-3f);
    EXPECT_FLOAT_EQ(audio->lastTone().topSpeed, car->MaxSpeedTotal());
    EXPECT_FALSE(audio->lastTone().nitro);
    car->curerntActiveNitroCount = 1.0f;
    Frame();
    EXPECT_TRUE(audio->lastTone().nitro);

    // Steering hard makes the car slide: the tyres hiss until it runs straight again.
    game::InputPanel::XInput = 1.0f;
    bool hissed = false;
    for (int i = 0; i < 30 && !hissed; ++i) {
        Frame();
        hissed = audio->lastTone().drifting;
    }
    EXPECT_TRUE(hissed);

    E().SetTimeScale(0.0f);
    Frame();
    EXPECT_FALSE(audio->engineRunning());
    const int updates = audio->toneUpdates();
    Frames(3);
    EXPECT_EQ(audio->toneUpdates(), updates);
    E().SetTimeScale(1.0f);
    Frame();
    EXPECT_TRUE(audio->engineRunning());
}

TEST_F(RaceSoundTest, CrashingIntoABotPlaysTheCrash) {
    controller->SetState(GameState::Racing);
    engine::SceneObject* bot = E().CreateObject("Bot");
    bot->SetLayer(engine::layers::NameToLayer("Bot"));
    engine::SceneObject* wall = E().CreateObject("Wall");
    engine::Collision hit;
    hit.gameObject = wall;
    car->OnCollisionEnter(hit);  // anything but a bot makes no crash
    hit.gameObject = bot;
    car->OnCollisionEnter(hit);
    EXPECT_EQ(audio->sounds(), std::vector<SoundId>{SoundId::BotCrash}) << audio->Describe();
}

}  // namespace
