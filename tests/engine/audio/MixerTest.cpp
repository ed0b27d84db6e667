// The mixer: voices, buses, the global volume, mute, the limiter, and the race bus following the
// engine's time scale.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine::audio;

constexpr int RATE = 48000;

// A clip holding one value (a DC level is easy to read back through the mix).
ClipPtr Constant(float level, int samples, int rate = RATE) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->samples.assign(std::size_t(samples), level);
    return c;
}

ClipPtr Sine(float hz, float seconds, float level = 0.5f) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = RATE;
    c->samples.resize(std::size_t(seconds * RATE));
    for (std::size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = level * std::sin(6.2831853f * hz * float(i) / RATE);
    return c;
}

std::vector<float> MixFrames(Mixer& m, int frames) {
    std::vector<float> out(std::size_t(frames) * 2);
    m.Mix(out.data(), frames);
    return out;
}

float Peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

// The left channel's last sample: the settled level of a constant clip.
float Settled(const std::vector<float>& s) {
    return s[s.size() - 2];
}

TEST(Mixer, PlaysAClipAtItsGainAndPanAndEndsAOneShot) {
    Mixer m(RATE);
    PlayParams p;
    p.gain = 0.5f;
    p.pan = 1.0f;  // all right
    const VoiceId v = m.Play(Constant(0.8f, 1000), Bus::Race, p);
    ASSERT_TRUE(v);
    const auto out = MixFrames(m, 500);
    EXPECT_NEAR(out[2 * 100 + 1], 0.4f, 1e-5f);
    EXPECT_NEAR(out[2 * 100], 0.0f, 1e-6f);
    EXPECT_TRUE(m.IsPlaying(v));
    MixFrames(m, 600);
    EXPECT_FALSE(m.IsPlaying(v));
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(Mixer, LoopingVoiceWrapsAndStopFadesItOut) {
    Mixer m(RATE);
    PlayParams p;
    p.loop = true;
    const VoiceId v = m.Play(Constant(0.3f, 100), Bus::Music, p);
    const auto out = MixFrames(m, 5000);
    EXPECT_NEAR(Settled(out), 0.3f, 1e-5f);
    EXPECT_TRUE(m.IsPlaying(v));
    m.Stop(v, 0.01f);  // 480 frames
    const auto fading = MixFrames(m, 1000);
    EXPECT_LT(std::fabs(fading[2 * 240]), 0.3f);  // half way down
    EXPECT_GT(std::fabs(fading[2 * 240]), 0.0f);
    EXPECT_FALSE(m.IsPlaying(v));
    EXPECT_EQ(Peak(MixFrames(m, 100)), 0.0f);
}

// Pitch and the clip's own rate set how fast it plays: the voice ends after clip length / step.
TEST(Mixer, PitchAndClipRateSetThePlaybackSpeed) {
    struct Case {
        int clipRate;
        float pitch;
        int framesToEnd;  // output frames at 48 kHz for 4800 clip samples
    };
    for (const Case c : {Case{48000, 1.0f, 4800}, Case{48000, 2.0f, 2400}, Case{48000, 0.5f, 9600},
                         Case{24000, 1.0f, 9600}}) {
        Mixer m(RATE);
        PlayParams p;
        p.pitch = c.pitch;
        const VoiceId v = m.Play(Constant(0.5f, 4800, c.clipRate), Bus::Race, p);
        MixFrames(m, c.framesToEnd - 16);
        EXPECT_TRUE(m.IsPlaying(v)) << c.clipRate << " " << c.pitch;
        MixFrames(m, 32);
        EXPECT_FALSE(m.IsPlaying(v)) << c.clipRate << " " << c.pitch;
    }
}

TEST(Mixer, GlobalVolumeAndMuteScaleEverything) {
    Mixer m(RATE);
    PlayParams loop;
    loop.loop = true;
    m.Play(Constant(0.5f, 64), Bus::Race, loop);
    m.Play(Constant(0.2f, 64), Bus::Ui, loop);
    m.Play(Constant(0.1f, 64), Bus::Music, loop);
    EXPECT_NEAR(Settled(MixFrames(m, 2000)), 0.8f, 1e-4f);
    m.SetMasterVolume(0.5f);
    EXPECT_NEAR(Settled(MixFrames(m, 2000)), 0.4f, 1e-4f);
    m.SetMasterVolume(0.0f);
    MixFrames(m, 2000);  // the 20 ms ramp down
    EXPECT_EQ(Peak(MixFrames(m, 4000)), 0.0f);
    m.SetMasterVolume(std::nanf(""));  // ignored
    EXPECT_EQ(m.masterVolume(), 0.0f);
    m.SetMasterVolume(7.0f);  // clamped
    EXPECT_NEAR(Settled(MixFrames(m, 2000)), 0.8f, 1e-4f);
    m.SetMuted(true);
    MixFrames(m, 2000);
    EXPECT_EQ(Peak(MixFrames(m, 4000)), 0.0f);
    m.SetMuted(false);
    EXPECT_NEAR(Settled(MixFrames(m, 2000)), 0.8f, 1e-4f);
}

// A paused bus falls silent and its voices hold their place; the other buses play on.
TEST(Mixer, PausedBusHoldsItsVoicesWhileTheOthersPlay) {
    Mixer m(RATE);
    const VoiceId race = m.Play(Constant(0.5f, 6000), Bus::Race);
    PlayParams loop;
    loop.loop = true;
    m.Play(Constant(0.25f, 64), Bus::Ui, loop);
    MixFrames(m, 1000);
    m.SetBusPaused(Bus::Race, true);
    MixFrames(m, 2000);  // fades out within 20 ms
    EXPECT_NEAR(Settled(MixFrames(m, 48000)), 0.25f, 1e-4f);
    EXPECT_TRUE(m.IsPlaying(race));  // a second later it is still there
    m.SetBusPaused(Bus::Race, false);
    EXPECT_NEAR(Settled(MixFrames(m, 1500)), 0.75f, 1e-4f);
    // About 1000 + 960 (fade) + 1500 of its 6000 samples have played: it ends some 2500 later.
    MixFrames(m, 2300);
    EXPECT_TRUE(m.IsPlaying(race));
    MixFrames(m, 400);
    EXPECT_FALSE(m.IsPlaying(race));
}

TEST(Mixer, BusGainDucksOverItsRamp) {
    Mixer m(RATE);
    PlayParams loop;
    loop.loop = true;
    m.Play(Constant(0.5f, 64), Bus::Music, loop);
    m.SetBusGain(Bus::Music, 0.3f, 0.1f);  // 4800 frames
    const auto out = MixFrames(m, 6000);
    EXPECT_NEAR(out[2 * 2400], 0.5f * 0.65f, 0.01f);
    EXPECT_NEAR(Settled(out), 0.15f, 1e-4f);
}

// However many loud voices play at once, no output sample goes beyond the limit.
TEST(Mixer, LimiterKeepsABusyMixFromClipping) {
    Mixer m(RATE);
    PlayParams loop;
    loop.loop = true;
    for (int i = 0; i < Mixer::MAX_VOICES; ++i)
        m.Play(Sine(110.0f * float(i % 7 + 1), 0.5f, 0.9f), Bus(i % BUS_COUNT), loop);
    const auto out = MixFrames(m, RATE);
    EXPECT_LE(Peak(out), Mixer::LIMIT + 1e-6f);
    EXPECT_GT(Peak(out), 0.5f);
}

TEST(Mixer, AFullMixerGivesTheOldestOneShotsPlaceAndNeverALoop) {
    Mixer m(RATE);
    PlayParams loop;
    loop.loop = true;
    const VoiceId music = m.Play(Constant(0.1f, 64), Bus::Music, loop);
    std::vector<VoiceId> shots;
    for (int i = 1; i < Mixer::MAX_VOICES; ++i) shots.push_back(m.Play(Constant(0.01f, RATE), Bus::Race));
    EXPECT_EQ(m.activeVoices(), Mixer::MAX_VOICES);
    const VoiceId extra = m.Play(Constant(0.01f, RATE), Bus::Race);
    ASSERT_TRUE(extra);
    EXPECT_FALSE(m.IsPlaying(shots.front()));
    EXPECT_TRUE(m.IsPlaying(shots[1]));
    EXPECT_TRUE(m.IsPlaying(music));
    // Only loops left: a new voice is refused rather than cutting the car or the music.
    Mixer loops(RATE);
    for (int i = 0; i < Mixer::MAX_VOICES; ++i) loops.Play(Constant(0.01f, 64), Bus::Race, loop);
    EXPECT_FALSE(loops.Play(Constant(0.01f, 64), Bus::Race));
}

// A handle of a voice that ended must not steer the voice that took its slot.
TEST(Mixer, StaleHandleDoesNothing) {
    Mixer m(RATE);
    const VoiceId old = m.Play(Constant(0.5f, 10), Bus::Race);
    MixFrames(m, 64);
    ASSERT_FALSE(m.IsPlaying(old));
    PlayParams loop;
    loop.loop = true;
    const VoiceId now = m.Play(Constant(0.5f, 64), Bus::Race, loop);
    ASSERT_NE(old, now);
    m.Stop(old, 0.0f);
    m.SetGain(old, 0.0f, 0.0f);
    EXPECT_TRUE(m.IsPlaying(now));
    EXPECT_NEAR(Settled(MixFrames(m, 256)), 0.5f, 1e-5f);
}

TEST(Mixer, BadParametersAndClipsAreHarmless) {
    Mixer m(RATE);
    EXPECT_FALSE(m.Play(nullptr, Bus::Race));
    EXPECT_FALSE(m.Play(std::make_shared<AudioClip>(), Bus::Race));
    PlayParams p;
    p.gain = std::nanf("");
    p.pitch = std::numeric_limits<float>::infinity();
    p.pan = std::nanf("");
    const VoiceId v = m.Play(Constant(0.5f, 4800), Bus::Race, p);
    m.SetPitch(v, std::nanf(""));
    m.SetGain(v, std::numeric_limits<float>::infinity());
    m.SetBusGain(Bus::Race, std::nanf(""));
    const auto out = MixFrames(m, 1024);
    for (float x : out) ASSERT_TRUE(std::isfinite(x));
    EXPECT_LE(Peak(out), Mixer::LIMIT + 1e-6f);
}

// Gain changes ramp: following the car every frame never makes a step (a click).
TEST(Mixer, GainChangesRampWithoutASteps) {
    Mixer m(RATE);
    PlayParams loop;
    loop.loop = true;
    const VoiceId v = m.Play(Constant(0.5f, 64), Bus::Race, loop);
    MixFrames(m, 256);
    m.SetGain(v, 0.0f, 0.03f);
    const auto out = MixFrames(m, 2000);
    float biggestStep = 0.0f;
    for (std::size_t i = 2; i < out.size(); i += 2)
        biggestStep = std::max(biggestStep, std::fabs(out[i] - out[i - 2]));
    EXPECT_LT(biggestStep, 0.001f);
    EXPECT_EQ(Settled(out), 0.0f);
}

class AudioSystemTest : public testing_support::EngineFixture {};

// The race bus follows the time scale: 0 silences race sounds, the UI and music play on.
TEST_F(AudioSystemTest, TimeScaleZeroPausesTheRaceBusOnly) {
    auto mixer = std::make_shared<Mixer>(RATE);
    AudioSystem::Install(E(), mixer);
    PlayParams loop;
    loop.loop = true;
    mixer->Play(Constant(0.5f, 64), Bus::Race, loop);
    const VoiceId ui = mixer->Play(Constant(0.2f, 64), Bus::Ui, loop);
    Frame();
    EXPECT_NEAR(Settled(MixFrames(*mixer, 2000)), 0.7f, 1e-4f);

    engine::Time::SetTimeScale(0.0f);
    Frame();
    EXPECT_TRUE(mixer->busPaused(Bus::Race));
    MixFrames(*mixer, 2000);
    EXPECT_NEAR(Settled(MixFrames(*mixer, 2000)), 0.2f, 1e-4f);
    mixer->Stop(ui, 0.0f);
    EXPECT_EQ(Peak(MixFrames(*mixer, 2000)), 0.0f);

    engine::Time::SetTimeScale(0.5f);  // slow motion still plays
    Frame();
    EXPECT_NEAR(Settled(MixFrames(*mixer, 2000)), 0.5f, 1e-4f);
}

}  // namespace
