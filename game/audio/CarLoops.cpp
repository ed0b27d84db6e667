// The car's looping sounds. Each is rendered a little longer than one second and its overhang is
// cross-faded into its start; every periodic part repeats a whole number of times per second, so
// the seam falls on the same phase and cannot be heard.

#include <cmath>

#include "engine/audio/Synth.h"
#include "game/audio/SoundBank.h"

namespace game::recipes {

namespace {

using namespace engine::audio::synth;
using Clip = std::shared_ptr<engine::audio::AudioClip>;

constexpr float LOOP_SECONDS = 1.0f;
constexpr float SEAM_SECONDS = 0.05f;

Clip Loop(Clip c, float peak) {
    MakeLoop(*c, SEAM_SECONDS);
    Normalize(*c, peak);
    return c;
}

}  // namespace

// A four-cylinder hum at 50 firings a second: a saw and its octave through a low-pass, each
// firing a little louder than the gap after it, with a breath of exhaust noise on the firings.
Clip EngineLoop(int rate) {
    Oscillator fire(Wave::Saw), octave(Wave::Square), sub(Wave::Sine), lope(Wave::Sine), pulse(Wave::Sine);
    Noise noise(71);
    Svf body;
    OnePole exhaust;
    return Loop(Render(LOOP_SECONDS + SEAM_SECONDS, rate,
                       [&](float, int) {
                           const float f = fire.Next(50.0f, rate) + 0.35f * octave.Next(100.0f, rate);
                           const float firing = 0.75f + 0.25f * pulse.Next(50.0f, rate);
                           const float x = body.Process(f * firing, 650.0f, 1.6f, rate).low;
                           const float air = exhaust.LowPass(noise.Next(), 1200.0f, rate) * firing;
                           const float l = 1.0f + 0.08f * lope.Next(12.5f, rate);
                           return Saturate(1.4f * (x + 0.8f * sub.Next(50.0f, rate) + 0.5f * air) * l);
                       }),
                0.9f);
}

// The roar of burning nitro: low, rough noise with a hollow band around 900 Hz.
Clip NitroLoop(int rate) {
    Noise noise(73);
    Svf band, low;
    Oscillator flutter(Wave::Sine);
    return Loop(Render(LOOP_SECONDS + SEAM_SECONDS, rate,
                       [&](float, int) {
                           const float n = noise.Next();
                           const float f = 1.0f + 0.25f * flutter.Next(7.0f, rate);
                           return (2.5f * low.Process(n, 260.0f, 0.9f, rate).low +
                                   0.6f * band.Process(n, 900.0f, 2.5f, rate).band) *
                                  f;
                       }),
                0.9f);
}

// Tyres sliding: airy band-limited noise with a faint squeal that wavers.
Clip TyreHissLoop(int rate) {
    Noise noise(79);
    Svf band;
    OnePole top;
    Oscillator squeal(Wave::Sine), waver(Wave::Sine), grain(Wave::Sine);
    return Loop(Render(LOOP_SECONDS + SEAM_SECONDS, rate,
                       [&](float, int) {
                           const float hiss = top.LowPass(
                               band.Process(noise.Next(), 3200.0f, 0.8f, rate).band, 7000.0f, rate);
                           const float s = squeal.Next(1050.0f + 40.0f * waver.Next(6.0f, rate), rate);
                           return (hiss + 0.12f * s) * (0.85f + 0.15f * grain.Next(23.0f, rate));
                       }),
                0.9f);
}

}  // namespace game::recipes
