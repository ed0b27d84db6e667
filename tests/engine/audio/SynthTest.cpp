// Synthesis helpers: loops without a seam, tails that wrap, filters that stay bounded.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/Synth.h"

namespace {

using namespace engine::audio;
using namespace engine::audio::synth;

constexpr int RATE = 48000;

float BiggestStep(const std::vector<float>& s, bool acrossSeam) {
    float step = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    if (acrossSeam) step = std::max(step, std::fabs(s.front() - s.back()));
    return step;
}

// A tone whose length is not a whole number of periods clicks at the seam unless it is made a loop.
TEST(Synth, MakeLoopRemovesTheSeam) {
    Oscillator osc(Wave::Sine);
    auto clip = Render(0.5f, RATE, [&](float, int) { return osc.Next(437.5f, RATE); });
    const float inside = BiggestStep(clip->samples, false);
    ASSERT_GT(std::fabs(clip->samples.front() - clip->samples.back()), 2.0f * inside);
    MakeLoop(*clip, 0.02f);
    EXPECT_TRUE(clip->loopable);
    EXPECT_EQ(clip->samples.size(), std::size_t(0.48f * RATE));
    EXPECT_LE(BiggestStep(clip->samples, true), 1.5f * inside);
}

TEST(Synth, MixIntoWrapsATailToTheStartOnlyWhenAsked) {
    AudioClip dest;
    dest.samples.assign(10, 0.0f);
    const std::vector<float> note(4, 1.0f);
    MixInto(dest, note, 8, 0.5f, true);
    EXPECT_EQ(dest.samples, (std::vector<float>{0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f}));
    MixInto(dest, note, 8, 1.0f, false);
    EXPECT_EQ(dest.samples, (std::vector<float>{0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 1.5f, 1.5f}));
}

// Oscillators and filters swept over their range stay finite and bounded.
TEST(Synth, OscillatorsAndFiltersStayBounded) {
    for (Wave w : {Wave::Sine, Wave::Triangle, Wave::Saw, Wave::Square, Wave::Pulse25}) {
        Oscillator osc(w);
        Svf svf;
        OnePole lp;
        float peak = 0.0f;
        for (int i = 0; i < RATE; ++i) {
            const float t = float(i) / RATE;
            const float x = osc.Next(20.0f + 20000.0f * t, RATE);
            const auto f = svf.Process(x, 30.0f + 22000.0f * t, 8.0f, RATE);
            const float y = lp.LowPass(x, 10.0f + 20000.0f * t, RATE);
            ASSERT_TRUE(std::isfinite(f.low) && std::isfinite(f.band) && std::isfinite(y)) << int(w);
            peak = std::max({peak, std::fabs(x), std::fabs(y)});
        }
        EXPECT_LE(peak, 1.6f) << int(w);  // polyBLEP overshoots a little
    }
}

TEST(Synth, NoiseIsRepeatableFromItsSeed) {
    Noise a(5), b(5), c(6);
    float diff = 0.0f;
    for (int i = 0; i < 100; ++i) {
        const float x = a.Next();
        EXPECT_EQ(x, b.Next());
        EXPECT_LE(std::fabs(x), 1.0f);
        diff += std::fabs(x - c.Next());
    }
    EXPECT_GT(diff, 1.0f);
}

}  // namespace
