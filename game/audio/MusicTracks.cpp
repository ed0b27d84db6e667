// The two music loops: a relaxed one for the garage (96 beats a minute, A minor) and a driving one
// for the race (150 beats a minute, E minor). Each is eight bars of sixteenth-note steps played
// by a few small instruments; a note's tail that passes the end of the loop continues at its
// start, so the loop repeats without a seam.

#include <cmath>
#include <functional>
#include <vector>

#include "engine/audio/Synth.h"
#include "game/audio/SoundBank.h"

namespace game::recipes {

namespace {

using namespace engine::audio::synth;
using Clip = std::shared_ptr<engine::audio::AudioClip>;

constexpr int STEPS_PER_BAR = 16;
constexpr int BARS = 8;

struct Note {
    int step;        // sixteenth-note step from the start of the loop
    float steps;     // length in steps
    float midi;      // pitch (ignored by drums)
    float velocity;  // 0..1
};

// Renders one note of `seconds` (its tail may ring on after that) into `out`.
using Instrument = std::function<std::vector<float>(int rate, float hz, float seconds, float velocity)>;

class Track {
public:
    Track(int rate, float bpm) : m_rate(rate) {
        m_stepSamples = std::size_t(std::lround(double(rate) * 60.0 / bpm / 4.0));
        m_clip = std::make_shared<engine::audio::AudioClip>();
        m_clip->sampleRate = rate;
        m_clip->samples.assign(m_stepSamples * STEPS_PER_BAR * BARS, 0.0f);
        m_clip->loopable = true;
    }
    float stepSeconds() const { return float(m_stepSamples) / float(m_rate); }
    void Play(const std::vector<Note>& notes, const Instrument& instrument, float gain) {
        for (const Note& n : notes) {
            const auto buffer = instrument(m_rate, NoteHz(n.midi), n.steps * stepSeconds(), n.velocity);
            MixInto(*m_clip, buffer, std::size_t(n.step) * m_stepSamples, gain, true);
        }
    }
    Clip Done(float peak) {
        Normalize(*m_clip, peak);
        return m_clip;
    }

private:
    int m_rate;
    std::size_t m_stepSamples;
    Clip m_clip;
};

std::vector<float> RenderNote(int rate, float seconds, const std::function<float(float t)>& fn) {
    std::vector<float> out(std::size_t(std::max(1.0f, seconds * float(rate))));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = fn(float(i) / float(rate));
    return out;
}

// --- Instruments ---

// A soft electric piano: two-operator FM whose brightness fades as the note rings.
std::vector<float> EPiano(int rate, float hz, float seconds, float velocity) {
    Oscillator carrier(Wave::Sine), mod(Wave::Sine);
    const float length = seconds + 0.25f;
    return RenderNote(rate, length, [&](float t) {
        const float index = 1.2f * Decay(t, 0.25f);
        const float phaseMod = index * mod.Next(hz, rate);
        const float y = carrier.Next(hz * (1.0f + 0.02f * phaseMod), rate) + 0.3f * phaseMod * Decay(t, 0.1f);
        return y * velocity * AttackDecay(t, 0.004f, 0.9f) * AttackRelease(t, 0.0f, 0.2f, length);
    });
}

// A round bass: triangle and sine, plucked.
std::vector<float> SoftBass(int rate, float hz, float seconds, float velocity) {
    Oscillator tri(Wave::Triangle), sine(Wave::Sine);
    OnePole lp;
    const float length = seconds + 0.05f;
    return RenderNote(rate, length, [&](float t) {
        const float y = lp.LowPass(0.6f * tri.Next(hz, rate) + sine.Next(hz, rate), 600.0f, rate);
        return y * velocity * AttackDecay(t, 0.005f, 0.5f) * AttackRelease(t, 0.0f, 0.04f, length);
    });
}

// A breathy lead: triangle with a delayed vibrato.
std::vector<float> FluteLead(int rate, float hz, float seconds, float velocity) {
    Oscillator tri(Wave::Triangle), vib(Wave::Sine);
    Noise noise(83);
    OnePole breath;
    const float length = seconds + 0.08f;
    return RenderNote(rate, length, [&](float t) {
        const float depth = 0.006f * std::min(1.0f, std::max(0.0f, t - 0.15f) * 4.0f);
        const float y = tri.Next(hz * (1.0f + depth * vib.Next(5.0f, rate)), rate) +
                        0.05f * breath.LowPass(noise.Next(), 3000.0f, rate);
        return y * velocity * AttackRelease(t, 0.03f, 0.08f, length);
    });
}

// A driving bass: a saw whose filter snaps shut after each attack.
std::vector<float> SawBass(int rate, float hz, float seconds, float velocity) {
    Oscillator saw(Wave::Saw), sub(Wave::Sine);
    Svf filter;
    const float length = seconds;
    return RenderNote(rate, length, [&](float t) {
        const float cutoff = 250.0f + 1800.0f * Decay(t, 0.06f);
        const float y =
            filter.Process(saw.Next(hz, rate), cutoff, 2.0f, rate).low + 0.5f * sub.Next(hz, rate);
        return y * velocity * AttackRelease(t, 0.003f, 0.02f, length);
    });
}

// A plucked square for arpeggios.
std::vector<float> Pluck(int rate, float hz, float seconds, float velocity) {
    Oscillator sq(Wave::Pulse25);
    Svf filter;
    const float length = seconds + 0.12f;
    return RenderNote(rate, length, [&](float t) {
        const float y = filter.Process(sq.Next(hz, rate), 800.0f + 4000.0f * Decay(t, 0.05f), 1.5f, rate).low;
        return y * velocity * AttackDecay(t, 0.002f, 0.12f) * AttackRelease(t, 0.0f, 0.05f, length);
    });
}

// A warm pad: two detuned saws, low-passed, slow to swell.
std::vector<float> Pad(int rate, float hz, float seconds, float velocity) {
    Oscillator a(Wave::Saw), b(Wave::Saw);
    Svf filter;
    const float length = seconds + 0.1f;
    return RenderNote(rate, length, [&](float t) {
        const float y =
            filter.Process(a.Next(hz * 0.997f, rate) + b.Next(hz * 1.003f, rate), 1100.0f, 0.8f, rate).low;
        return y * velocity * AttackRelease(t, 0.12f, 0.15f, length);
    });
}

std::vector<float> Kick(int rate, float, float, float velocity) {
    Oscillator sine(Wave::Sine);
    return RenderNote(rate, 0.32f, [&](float t) {
        return sine.Next(48.0f + 110.0f * Decay(t, 0.03f), rate) * velocity * AttackDecay(t, 0.001f, 0.12f);
    });
}

std::vector<float> Snare(int rate, float, float, float velocity) {
    Noise noise(89);
    Svf band;
    Oscillator tone(Wave::Triangle);
    return RenderNote(rate, 0.25f, [&](float t) {
        const float n = band.Process(noise.Next(), 2500.0f, 0.9f, rate).band * Decay(t, 0.07f);
        return (1.4f * n + 0.5f * tone.Next(190.0f, rate) * Decay(t, 0.04f)) * velocity;
    });
}

std::vector<float> Hat(int rate, float, float seconds, float velocity) {
    Noise noise(97);
    OnePole hp;
    const float tau = seconds > 0.2f ? 0.09f : 0.018f;  // long notes are open hats
    return RenderNote(rate, 6.0f * tau, [&](float t) {
        return hp.HighPass(noise.Next(), 7000.0f, rate) * velocity * Decay(t, tau);
    });
}

// Notes of a repeating pattern of steps within each bar, at the bar's pitch.
std::vector<Note> PerBar(const std::vector<Note>& pattern, const std::vector<float>& barRoots,
                         float transpose = 0.0f) {
    std::vector<Note> out;
    for (int bar = 0; bar < BARS; ++bar)
        for (Note n : pattern) {
            n.step += bar * STEPS_PER_BAR;
            n.midi += barRoots[std::size_t(bar) % barRoots.size()] + transpose;
            out.push_back(n);
        }
    return out;
}

// Every chord tone of each bar, at the given steps and lengths.
std::vector<Note> Chords(const std::vector<std::vector<float>>& barChords,
                         const std::vector<std::pair<int, float>>& hits, float velocity) {
    std::vector<Note> out;
    for (int bar = 0; bar < BARS; ++bar)
        for (auto [step, length] : hits)
            for (float midi : barChords[std::size_t(bar)])
                out.push_back({bar * STEPS_PER_BAR + step, length, midi, velocity});
    return out;
}

}  // namespace

Clip GarageMusic(int rate) {
    Track track(rate, 96.0f);
    // Am7, Fmaj7, C, G; then Am7, Fmaj7, Dm7, E.
    const std::vector<std::vector<float>> chords = {{57, 60, 64, 67}, {53, 57, 60, 64}, {55, 60, 64, 67},
                                                    {55, 59, 62, 67}, {57, 60, 64, 67}, {53, 57, 60, 64},
                                                    {53, 57, 60, 62}, {56, 59, 64}};
    track.Play(Chords(chords, {{0, 6.0f}, {6, 4.0f}, {10, 6.0f}}, 0.55f), EPiano, 0.22f);
    const std::vector<float> roots = {45, 41, 48, 43, 45, 41, 50, 40};
    track.Play(PerBar({{0, 4, 0, 1.0f}, {6, 2, 0, 0.7f}, {8, 4, 0, 0.9f}, {14, 2, 7, 0.7f}}, roots), SoftBass,
               0.4f);
    const std::vector<Note> melody = {
        {0, 4, 76, 0.9f},   {6, 2, 74, 0.7f},   {8, 6, 72, 0.8f},   {16, 6, 69, 0.8f},  {24, 2, 72, 0.7f},
        {26, 6, 74, 0.8f},  {32, 3, 76, 0.9f},  {36, 4, 79, 0.8f},  {40, 2, 76, 0.7f},  {42, 6, 74, 0.8f},
        {48, 4, 72, 0.8f},  {52, 4, 74, 0.7f},  {56, 8, 71, 0.8f},  {64, 4, 81, 0.9f},  {68, 2, 79, 0.7f},
        {70, 6, 76, 0.8f},  {76, 4, 74, 0.7f},  {80, 6, 72, 0.8f},  {88, 8, 69, 0.8f},  {96, 4, 74, 0.8f},
        {100, 4, 77, 0.8f}, {104, 4, 76, 0.8f}, {108, 4, 74, 0.7f}, {112, 8, 76, 0.9f}, {122, 4, 71, 0.6f},
    };
    track.Play(melody, FluteLead, 0.2f);
    track.Play(PerBar({{0, 1, 0, 0.9f}, {10, 1, 0, 0.6f}}, {0}), Kick, 0.55f);
    track.Play(PerBar({{4, 1, 0, 0.35f}, {12, 1, 0, 0.35f}}, {0}), Snare, 0.3f);
    std::vector<Note> hats;
    for (int s = 0; s < STEPS_PER_BAR; s += 2) hats.push_back({s, 1, 0, s % 4 == 0 ? 0.5f : 0.3f});
    track.Play(PerBar(hats, {0}), Hat, 0.3f);
    return track.Done(0.85f);
}

Clip RaceMusic(int rate) {
    Track track(rate, 150.0f);
    // Em, Em, C, D, Em, Em, C, B: the arpeggio's chord tones, low to high.
    const std::vector<std::vector<float>> arps = {{64, 67, 71, 76}, {64, 67, 71, 76}, {60, 64, 67, 72},
                                                  {62, 66, 69, 74}, {64, 67, 71, 76}, {64, 67, 71, 76},
                                                  {60, 64, 67, 72}, {59, 63, 66, 71}};
    const std::vector<float> roots = {40, 40, 36, 38, 40, 40, 36, 35};
    std::vector<Note> bass;
    for (int s = 0; s < STEPS_PER_BAR; s += 2)
        bass.push_back({s, 1.6f, (s == 6 || s == 14) ? 12.0f : 0.0f, s % 4 == 0 ? 1.0f : 0.75f});
    track.Play(PerBar(bass, roots), SawBass, 0.36f);
    // The arpeggio runs in eighths for four bars, then in sixteenths.
    std::vector<Note> arp;
    const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < BARS; ++bar) {
        const int every = bar < 4 ? 2 : 1;
        for (int s = 0, k = 0; s < STEPS_PER_BAR; s += every, ++k)
            arp.push_back({bar * STEPS_PER_BAR + s, float(every) * 0.8f,
                           arps[std::size_t(bar)][std::size_t(order[k % 8])], s % 4 == 0 ? 1.0f : 0.7f});
    }
    track.Play(arp, Pluck, 0.17f);
    std::vector<std::vector<float>> pads;
    for (const auto& a : arps) pads.push_back({a[0] - 12.0f, a[1] - 12.0f, a[2] - 12.0f});
    track.Play(Chords(pads, {{0, 15.5f}}, 0.5f), Pad, 0.07f);
    track.Play(PerBar({{0, 1, 0, 1.0f}, {4, 1, 0, 0.9f}, {8, 1, 0, 1.0f}, {12, 1, 0, 0.9f}}, {0}), Kick,
               0.6f);
    track.Play(PerBar({{4, 1, 0, 0.8f}, {12, 1, 0, 0.8f}}, {0}), Snare, 0.35f);
    std::vector<Note> hats;
    for (int s = 0; s < STEPS_PER_BAR; ++s)
        hats.push_back({s, s % 4 == 2 ? 2.5f : 1.0f, 0, s % 4 == 2 ? 0.6f : 0.25f});
    track.Play(PerBar(hats, {0}), Hat, 0.22f);
    return track.Done(0.85f);
}

}  // namespace game::recipes
