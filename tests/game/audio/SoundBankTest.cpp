// The sounds made at start-up: every one-shot is there, loud enough and without a click at either
// end; every loop repeats without a seam; the music loops are whole bars; the same build always
// makes the same sounds.

#include <gtest/gtest.h>

#include "engine/audio/Synth.h"
#include "game/audio/SoundBank.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace {

using game::SoundId;

float BiggestStep(const std::vector<float>& s) {
    float step = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    return step;
}

TEST(SoundBank, EveryOneShotIsShortLoudAndStartsAndEndsQuietly) {
    auto bank = testing_support::TestBank();
    for (int i = 0; i < game::SOUND_COUNT; ++i) {
        const auto id = SoundId(i);
        SCOPED_TRACE(std::string(game::SoundName(id)));
        const auto& clip = bank->sound(id);
        ASSERT_NE(clip, nullptr);
        ASSERT_FALSE(clip->samples.empty());
        EXPECT_EQ(clip->sampleRate, bank->sampleRate);
        EXPECT_LT(clip->duration(), 2.0);
        EXPECT_NEAR(clip->Peak(), 0.9f, 1e-4f);
        EXPECT_GT(clip->Rms(), 0.02f);
        EXPECT_LT(std::fabs(clip->samples.front()), 0.02f);
        EXPECT_LT(std::fabs(clip->samples.back()), 0.02f);
        for (float s : clip->samples) ASSERT_TRUE(std::isfinite(s));
    }
}

// A loop's seam (last sample to first) is no bigger a step than the loop makes anywhere else.
TEST(SoundBank, LoopsRepeatWithoutASeam) {
    auto bank = testing_support::TestBank();
    struct Loop {
        const char* name;
        game::ClipPtr clip;
    };
    for (const Loop& l :
         {Loop{"engine", bank->engineLoop}, Loop{"nitro", bank->nitroLoop}, Loop{"hiss", bank->tyreHissLoop},
          Loop{"garage", bank->musicClip(game::MusicId::Garage)},
          Loop{"race", bank->musicClip(game::MusicId::Race)}}) {
        SCOPED_TRACE(l.name);
        ASSERT_NE(l.clip, nullptr);
        EXPECT_TRUE(l.clip->loopable);
        EXPECT_GT(l.clip->Rms(), 0.05f);
        const float seam = std::fabs(l.clip->samples.front() - l.clip->samples.back());
        EXPECT_LE(seam, BiggestStep(l.clip->samples));
    }
    EXPECT_EQ(bank->musicClip(game::MusicId::None), nullptr);
    // Eight bars of four beats: 96 and 150 beats a minute.
    EXPECT_NEAR(bank->musicClip(game::MusicId::Garage)->duration(), 8 * 4 * 60.0 / 96.0, 1e-6);
    EXPECT_NEAR(bank->musicClip(game::MusicId::Race)->duration(), 8 * 4 * 60.0 / 150.0, 1e-6);
}

// The sounds draw on noise of their own, never on the game's shared random numbers: two builds
// are the same to the sample.
TEST(SoundBank, RecipesAreRepeatable) {
    auto bank = testing_support::TestBank();
    for (SoundId id : {SoundId::ZombieHit, SoundId::BotCrash, SoundId::NitroPickup, SoundId::UiClick})
        EXPECT_EQ(game::recipes::Sound(id, bank->sampleRate)->samples, bank->sound(id)->samples)
            << game::SoundName(id);
    EXPECT_EQ(game::recipes::TyreHissLoop(bank->sampleRate)->samples, bank->tyreHissLoop->samples);
}

}  // namespace
