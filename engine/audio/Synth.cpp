/*
 * Generates and shapes sound samples. Oscillators and filters work one sample at a time and carry
 * their state between calls, so each signal needs its own object and its samples in order.
 * Render() calls a function for each sample to build a clip, and the remaining helpers then change
 * such a clip in place: level, edges, loop seam or added material.
 */
#include "engine/audio/Synth.h"

#include <algorithm>

namespace engine::audio::synth {

namespace {

// The polyBLEP correction around a waveform step; t is the phase 0..1, dt the phase step.
float PolyBlep(float t, float dt) {
    // Only the phase step on either side of the wrap is corrected. At phase 0 the raw saw is -1
    // and the correction is -1, so subtracting it gives 0, the middle of the jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

}  // namespace

float Oscillator::Next(float hz, int rate) {
    const float dt = std::clamp(hz / float(rate), 0.0f, 0.5f);
    const float p = m_phase;
    float y = 0.0f;
    switch (m_wave) {
        case Wave::Sine:
            y = std::sin(TAU * p);
            break;
        case Wave::Triangle:
            y = 4.0f * std::fabs(p - 0.5f) - 1.0f;
            break;
        case Wave::Saw:
            y = 2.0f * p - 1.0f - PolyBlep(p, dt);
            break;
        case Wave::Square:
        case Wave::Pulse25: {
            const float width = m_wave == Wave::Square ? 0.5f : 0.25f;
            y = p < width ? 1.0f : -1.0f;
            y += PolyBlep(p, dt);
            // The pulse falls at `width`, so the phase is measured again from there and wrapped
            // into 0..1 for the second correction.
            float q = p - width;
            if (q < 0.0f) q += 1.0f;
            y -= PolyBlep(q, dt);
            break;
        }
    }
    m_phase += dt;
    // The step is at most 0.5, so one subtraction is enough to bring the phase back below 1.
    if (m_phase >= 1.0f) m_phase -= 1.0f;
    return y;
}

float OnePole::LowPass(float x, float cutoffHz, int rate) {
    // The exponential is recomputed only when cutoff or rate changes, so a steady filter costs
    // little per sample.
    if (cutoffHz != m_cutoff || float(rate) != m_rate) {
        m_cutoff = cutoffHz;
        m_rate = float(rate);
        m_a = 1.0f - std::exp(-TAU * std::max(cutoffHz, 1.0f) / float(rate));
    }
    m_state += m_a * (x - m_state);
    return m_state;
}

float OnePole::HighPass(float x, float cutoffHz, int rate) {
    // This advances the same state as LowPass(); calling both on one object for one sample would
    // step the filter twice.
    return x - LowPass(x, cutoffHz, rate);
}

Svf::Out Svf::Process(float x, float cutoffHz, float resonance, int rate) {
    // Chamberlin form, run twice per sample for stability up to a quarter of the rate.
    if (cutoffHz != m_cutoff || resonance != m_resonance || rate != m_rate) {
        m_cutoff = cutoffHz;
        m_resonance = resonance;
        m_rate = rate;
        // The doubled rate in the divisor matches the two passes per sample. At 48000 Hz the
        // cutoff is capped at 11520 Hz.
        m_f = 2.0f * std::sin(PI * std::clamp(cutoffHz, 10.0f, float(rate) * 0.24f) / (2.0f * float(rate)));
        m_damp = 1.0f / std::clamp(resonance, 0.5f, 20.0f);
    }
    const float f = m_f, damp = m_damp;
    Out o{};
    for (int pass = 0; pass < 2; ++pass) {
        o.high = x - m_low - damp * m_band;
        m_band += f * o.high;
        m_low += f * m_band;
    }
    o.low = m_low;
    o.band = m_band;
    return o;
}

float AttackRelease(float t, float attack, float release, float length) {
    if (t < 0.0f || t > length) return 0.0f;
    float e = 1.0f;
    if (attack > 0.0f && t < attack) e = t / attack;
    // Taking the smaller value lets attack and release overlap: with both at 0.6 in a length of 1,
    // the level peaks at t = 0.5 with about 0.83.
    if (release > 0.0f && t > length - release) e = std::min(e, (length - t) / release);
    return e;
}

std::shared_ptr<AudioClip> Render(float seconds, int rate, const std::function<float(float t, int i)>& fn) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = rate;
    // At least one sample is made, so even a length of 0 gives a clip that is not empty.
    const int n = std::max(1, int(std::lround(seconds * float(rate))));
    clip->samples.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) clip->samples[std::size_t(i)] = fn(float(i) / float(rate), i);
    return clip;
}

void Normalize(AudioClip& clip, float peak) {
    const float p = clip.Peak();
    // A silent clip stays as it is; there is no gain that could raise it.
    if (p <= 0.0f) return;
    const float g = peak / p;
    for (float& s : clip.samples) s *= g;
}

void FadeEdges(AudioClip& clip, float seconds) {
    // Each fade covers at most half the clip, so the two never overlap.
    const auto n = std::min(clip.samples.size() / 2, std::size_t(seconds * float(clip.sampleRate)));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = float(i) / float(n);
        clip.samples[i] *= g;
        clip.samples[clip.samples.size() - 1 - i] *= g;
    }
}

void MakeLoop(AudioClip& clip, float crossfadeSeconds) {
    const auto n = std::min(clip.samples.size() / 2, std::size_t(crossfadeSeconds * float(clip.sampleRate)));
    const std::size_t keep = clip.samples.size() - n;
    // The tail fades out over the head's first n samples while the head fades in: an
    // equal-power blend, since the two are unrelated noise or tones.
    for (std::size_t i = 0; i < n; ++i) {
        const float t = (float(i) + 0.5f) / float(n);
        const float in = std::sin(0.5f * PI * t), out = std::cos(0.5f * PI * t);
        clip.samples[i] = clip.samples[i] * in + clip.samples[keep + i] * out;
    }
    // The new start begins almost as the old sample `keep`, which followed the new last sample, so
    // the wrap is continuous. One second at 48000 Hz with a 0.1 s crossfade keeps 43200 samples.
    clip.samples.resize(keep);
    clip.loopable = true;
}

void MixInto(AudioClip& dest, const std::vector<float>& source, std::size_t offset, float gain, bool wrap) {
    const std::size_t size = dest.samples.size();
    if (size == 0) return;
    for (std::size_t i = 0; i < source.size(); ++i) {
        std::size_t j = offset + i;
        if (j >= size) {
            if (!wrap) break;
            // The index may lie several lengths past the end, so a remainder is used.
            j %= size;
        }
        dest.samples[j] += source[i] * gain;
    }
}

}  // namespace engine::audio::synth
