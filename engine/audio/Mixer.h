#pragma once
// Mixer: plays clips on voices and mixes them into interleaved stereo float samples.
//
//   voices   each plays one clip, once or looping, with its own gain, pitch (playback-rate factor,
//            1 = as made) and pan (-1 left .. 1 right). Gain changes ramp over a given time, pitch
//            changes glide over about 30 ms, so parameters can follow the game every frame
//            without clicks. A voice ends at its clip's end, or after the fade of Stop().
//   buses    every voice belongs to one bus: Race (the car, pickups, hits), Ui (clicks, counters)
//            or Music. A bus has a gain that ramps (ducking) and can be paused: a paused bus fades
//            out in 20 ms, then its voices hold their place until it resumes.
//   master   the global volume (0..1, linear) and a mute, both ramped over 20 ms (at once while
//            nothing plays), then a peak limiter that keeps every output sample within +-LIMIT,
//            so a busy mix never clips.
//
// Threads: the control calls come from the main thread, Mix() from the audio device's thread; one
// lock guards the voices. Mix() never allocates. Without an output device nothing calls Mix():
// voices then never finish, and a new voice takes the place of the oldest one-shot when all
// MAX_VOICES are in use.

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

enum class Bus : std::uint8_t { Race = 0, Ui = 1, Music = 2 };
inline constexpr int BUS_COUNT = 3;

// A handle to a playing voice; it goes stale (calls on it do nothing) once the voice has ended.
struct VoiceId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const VoiceId&) const = default;
};

struct PlayParams {
    float gain = 1.0f;   // linear, >= 0
    float pitch = 1.0f;  // playback-rate factor, 0.05..8
    float pan = 0.0f;    // -1 left .. 1 right
    bool loop = false;
    float fadeInSeconds = 0.0f;  // 0: starts at full gain
};

class Mixer {
public:
    static constexpr int MAX_VOICES = 48;
    static constexpr float LIMIT = 0.95f;  // output peak after the limiter
    static constexpr int DEFAULT_RATE = 48000;

    explicit Mixer(int outputRate = DEFAULT_RATE);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The output's sample rate (the device's); ramps and pitch steps are in its samples.
    void SetOutputRate(int rate);
    int outputRate() const;

    // Starts a voice; an empty id when the clip is empty or every voice is a looping one.
    VoiceId Play(ClipPtr clip, Bus bus, const PlayParams& params = {});
    void SetGain(VoiceId voice, float gain, float rampSeconds = 0.03f);
    void SetPitch(VoiceId voice, float pitch);
    void SetPan(VoiceId voice, float pan);
    // Fades the voice out over `fadeSeconds` (0: at once) and ends it.
    void Stop(VoiceId voice, float fadeSeconds = 0.02f);
    bool IsPlaying(VoiceId voice) const;
    void StopBus(Bus bus, float fadeSeconds = 0.02f);
    int activeVoices() const;

    // The bus's gain (ducking), reached linearly over `rampSeconds`.
    void SetBusGain(Bus bus, float gain, float rampSeconds = 0.3f);
    float busGain(Bus bus) const;  // the target
    void SetBusPaused(Bus bus, bool paused);
    bool busPaused(Bus bus) const;

    // The global volume, clamped to 0..1 (a value that is not a number is ignored).
    void SetMasterVolume(float volume);
    float masterVolume() const;
    void SetMuted(bool muted);
    bool muted() const;

    // Mixes `frames` stereo frames into `out` (2 * frames floats, overwritten).
    void Mix(float* out, int frames);

private:
    static constexpr int CHUNK = 256;  // frames mixed at a time

    struct Ramp {
        float value = 1.0f, target = 1.0f, step = 0.0f;  // step: change per output frame
        void Set(float to, float seconds, int rate);
        float Next() {
            if (value != target) {
                value = value < target ? (value + step >= target ? target : value + step)
                                       : (value - step <= target ? target : value - step);
            }
            return value;
        }
    };
    struct Voice {
        ClipPtr clip;
        std::uint32_t id = 0;  // 0: free
        Bus bus = Bus::Race;
        bool loop = false;
        bool stopping = false;
        double position = 0.0;  // in clip samples
        Ramp gain;
        float pitch = 1.0f, pitchTarget = 1.0f;
        float pan = 0.0f;
        std::uint64_t started = 0;  // start order, for taking over the oldest one-shot
    };
    struct BusState {
        Ramp gain;
        Ramp pause;  // 1 playing .. 0 paused
        bool paused = false;
    };

    // `seconds`, or 0 while no voice plays (caller holds the lock).
    float RampTime(float seconds) const;
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void MixChunk(float* out, int frames);
    // Adds one voice into the bus buffer; false once the voice has ended.
    bool MixVoice(Voice& v, float* bus, int frames);

    mutable std::mutex m_lock;
    int m_rate;
    std::array<Voice, MAX_VOICES> m_voices;
    std::array<BusState, BUS_COUNT> m_buses;
    std::array<std::array<float, 2 * CHUNK>, BUS_COUNT> m_busBuffers{};
    Ramp m_master, m_mute;
    float m_volume = 1.0f;
    bool m_muted = false;
    float m_limiterEnvelope = 0.0f;
    std::uint32_t m_generation = 0;
    std::uint64_t m_started = 0;
};

}  // namespace engine::audio
