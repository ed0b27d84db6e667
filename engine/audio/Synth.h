#pragma once
// Synthesis building blocks for sounds made in code: oscillators, noise, envelopes, filters, and
// helpers that turn them into clips. Everything is deterministic (the noise has its own seed and
// never touches the game's shared random generator), so the same build always makes the same
// sounds. Frequencies are in Hz, times in seconds, levels linear.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::audio::synth {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float TAU = 2.0f * PI;

// The frequency of a MIDI note number (69 = A4 = 440 Hz).
inline float NoteHz(float midi) {
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

// White noise in -1..1 (xorshift32).
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : m_state(seed ? seed : 1u) {}
    float Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return float(m_state) * (2.0f / 4294967295.0f) - 1.0f;
    }

private:
    std::uint32_t m_state;
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };

// A phase-accumulating oscillator; saw and square are band-limited (polyBLEP), so high notes do
// not alias into whistles.
class Oscillator {
public:
    explicit Oscillator(Wave wave = Wave::Sine, float phase = 0.0f) : m_wave(wave), m_phase(phase) {}
    float Next(float hz, int rate);
    void Reset(float phase = 0.0f) { m_phase = phase; }

private:
    Wave m_wave;
    float m_phase;  // 0..1
};

// One-pole filters (6 dB per octave).
class OnePole {
public:
    float LowPass(float x, float cutoffHz, int rate);
    float HighPass(float x, float cutoffHz, int rate);

private:
    float m_state = 0.0f;
    float m_cutoff = -1.0f, m_rate = 0.0f, m_a = 0.0f;  // the coefficient of the last cutoff
};

// A state-variable filter (12 dB per octave) giving low, band and high pass at once; `resonance`
// 0.5 (none) .. 20.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out Process(float x, float cutoffHz, float resonance, int rate);

private:
    float m_low = 0.0f, m_band = 0.0f;
    float m_cutoff = -1.0f, m_resonance = -1.0f, m_f = 0.0f, m_damp = 1.0f;
    int m_rate = 0;
};

// Envelopes of time t (seconds since the start).
// Exponential decay from 1 with time constant `tau`.
inline float Decay(float t, float tau) {
    return t < 0.0f ? 0.0f : std::exp(-t / tau);
}
// A linear rise over `attack`, then an exponential decay with `tau`.
inline float AttackDecay(float t, float attack, float tau) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}
// 0 -> 1 over `attack`, holds, then 1 -> 0 over `release` ending at `length`.
float AttackRelease(float t, float attack, float release, float length);

// A soft saturator: close to x for small values, approaching +-1.
inline float Saturate(float x) {
    return std::tanh(x);
}

// A new clip of `seconds` at `rate`, each sample from fn(t, index).
std::shared_ptr<AudioClip> Render(float seconds, int rate, const std::function<float(float t, int i)>& fn);
// Scales the clip so its peak is `peak`.
void Normalize(AudioClip& clip, float peak);
// Short linear fades at both ends (no click at start and end).
void FadeEdges(AudioClip& clip, float seconds = 0.003f);
// Makes a clip loop without a seam: its last `crossfadeSeconds` are blended into its start and
// cut off, and it is marked loopable.
void MakeLoop(AudioClip& clip, float crossfadeSeconds);
// Adds `source` into `dest` starting at sample `offset`; with `wrap`, what passes the end of
// `dest` continues from its start (the tail of a looping track's last notes).
void MixInto(AudioClip& dest, const std::vector<float>& source, std::size_t offset, float gain, bool wrap);

}  // namespace engine::audio::synth
