/*
 * Turns control calls into mixed stereo output, and measures a clip's peak and RMS. Control
 * methods change voices and ramps under m_lock; Mix() takes the same lock and advances them chunk
 * by chunk. In a chunk, voices are summed into their bus's buffer, then the buses are scaled,
 * added up, given master volume and mute, and limited. The private helpers do not lock: they rely
 * on the caller holding m_lock, and since the mutex is not recursive, a public method must not
 * call another one while holding it.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {

constexpr float PAUSE_FADE_SECONDS = 0.02f;
constexpr float MASTER_RAMP_SECONDS = 0.02f;
constexpr float PITCH_GLIDE_SECONDS = 0.03f;
constexpr float LIMITER_RELEASE_SECONDS = 0.15f;
// An id holds the slot index in its low 8 bits and a generation above them: generation 3 in slot 5
// gives 3 * 256 + 5 = 773.
constexpr std::uint32_t SLOT_BITS = 8;  // MAX_VOICES < 256

// std::clamp hands a NaN back unchanged, and a NaN pitch would reach the playback position that
// indexes the samples, so values are filtered here first.
float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

float AudioClip::Peak() const {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

float AudioClip::Rms() const {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : samples) sum += double(s) * s;
    return float(std::sqrt(sum / double(samples.size())));
}

void Mixer::Ramp::Set(float to, float seconds, int rate) {
    target = to;
    const float frames = seconds * float(rate);
    if (frames < 1.0f) {
        value = to;
        step = 0.0f;
    } else {
        step = std::fabs(to - value) / frames;
        // A zero step could never reach the target through Next(), so the value is put there
        // directly.
        if (step <= 0.0f) value = to;
    }
}

Mixer::Mixer(int outputRate) : m_rate(std::max(outputRate, 1000)) {}

void Mixer::SetOutputRate(int rate) {
    std::lock_guard lock(m_lock);
    m_rate = std::max(rate, 1000);
}

int Mixer::outputRate() const {
    std::lock_guard lock(m_lock);
    return m_rate;
}

Mixer::Voice* Mixer::Find(VoiceId id) {
    if (!id) return nullptr;
    // The low bits pick the slot and the full id must then match, so a handle to an earlier voice
    // in a reused slot finds nothing.
    Voice& v = m_voices[id.value & ((1u << SLOT_BITS) - 1)];
    return v.id == id.value ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
    return const_cast<Mixer*>(this)->Find(id);
}

VoiceId Mixer::Play(ClipPtr clip, Bus bus, const PlayParams& params) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return {};
    std::lock_guard lock(m_lock);
    Voice* slot = nullptr;
    for (auto& v : m_voices)
        if (v.id == 0) {
            slot = &v;
            break;
        }
    if (!slot) {
        // Every voice is busy: the oldest one-shot makes room (loops are the car and the music).
        for (auto& v : m_voices)
            if (!v.loop && (!slot || v.started < slot->started)) slot = &v;
        if (!slot) return {};
    }
    const auto index = std::uint32_t(slot - m_voices.data());
    // The generation wraps back to 1, not 0, before it outgrows its 24 bits. An id is therefore
    // never 0, even in slot 0, where 0 would mean a free voice.
    if (++m_generation >= (1u << (32 - SLOT_BITS))) m_generation = 1;
    *slot = Voice{};
    slot->clip = std::move(clip);
    slot->id = (m_generation << SLOT_BITS) | index;
    slot->bus = bus;
    slot->loop = params.loop;
    slot->started = ++m_started;
    const float gain = std::max(0.0f, Finite(params.gain, 0.0f));
    // Set() ramps from the current value, and a fresh Ramp starts at 1, so the start value has to
    // be written first or a fade-in would begin at full gain.
    slot->gain.value = params.fadeInSeconds > 0.0f ? 0.0f : gain;
    slot->gain.Set(gain, params.fadeInSeconds, m_rate);
    slot->pitch = slot->pitchTarget = std::clamp(Finite(params.pitch, 1.0f), 0.05f, 8.0f);
    slot->pan = std::clamp(Finite(params.pan, 0.0f), -1.0f, 1.0f);
    return VoiceId{slot->id};
}

void Mixer::SetGain(VoiceId voice, float gain, float rampSeconds) {
    std::lock_guard lock(m_lock);
    // A stopping voice ignores new gains; otherwise a caller that updates the gain each frame
    // would cancel the fade and the voice would not end.
    if (Voice* v = Find(voice); v && !v->stopping)
        v->gain.Set(std::max(0.0f, Finite(gain, 0.0f)), std::max(0.0f, rampSeconds), m_rate);
}

void Mixer::SetPitch(VoiceId voice, float pitch) {
    std::lock_guard lock(m_lock);
    if (Voice* v = Find(voice)) v->pitchTarget = std::clamp(Finite(pitch, 1.0f), 0.05f, 8.0f);
}

void Mixer::SetPan(VoiceId voice, float pan) {
    std::lock_guard lock(m_lock);
    if (Voice* v = Find(voice)) v->pan = std::clamp(Finite(pan, 0.0f), -1.0f, 1.0f);
}

void Mixer::Stop(VoiceId voice, float fadeSeconds) {
    std::lock_guard lock(m_lock);
    Voice* v = Find(voice);
    if (!v) return;
    if (fadeSeconds <= 0.0f) {
        *v = Voice{};
        return;
    }
    v->stopping = true;
    v->gain.Set(0.0f, fadeSeconds, m_rate);
}

bool Mixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(m_lock);
    return Find(voice) != nullptr;
}

void Mixer::StopBus(Bus bus, float fadeSeconds) {
    std::lock_guard lock(m_lock);
    for (auto& v : m_voices) {
        if (v.id == 0 || v.bus != bus) continue;
        if (fadeSeconds <= 0.0f) {
            v = Voice{};
        } else {
            v.stopping = true;
            v.gain.Set(0.0f, fadeSeconds, m_rate);
        }
    }
}

int Mixer::activeVoices() const {
    std::lock_guard lock(m_lock);
    return int(std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.id != 0; }));
}

void Mixer::SetBusGain(Bus bus, float gain, float rampSeconds) {
    std::lock_guard lock(m_lock);
    m_buses[std::size_t(bus)].gain.Set(std::max(0.0f, Finite(gain, 1.0f)),
                                       RampTime(std::max(0.0f, rampSeconds)), m_rate);
}

float Mixer::RampTime(float seconds) const {
    // With nothing playing there is nothing to click: the change is immediate, so a volume of 0
    // set at start-up lets no first sound through while ramping down.
    for (const Voice& v : m_voices)
        if (v.id != 0) return seconds;
    return 0.0f;
}

float Mixer::busGain(Bus bus) const {
    std::lock_guard lock(m_lock);
    return m_buses[std::size_t(bus)].gain.target;
}

void Mixer::SetBusPaused(Bus bus, bool paused) {
    std::lock_guard lock(m_lock);
    BusState& b = m_buses[std::size_t(bus)];
    // The same state may be sent every frame. Restarting the ramp each time would recompute the
    // step from the remaining distance and stretch the fade.
    if (b.paused == paused) return;
    b.paused = paused;
    b.pause.Set(paused ? 0.0f : 1.0f, RampTime(PAUSE_FADE_SECONDS), m_rate);
}

bool Mixer::busPaused(Bus bus) const {
    std::lock_guard lock(m_lock);
    return m_buses[std::size_t(bus)].paused;
}

void Mixer::SetMasterVolume(float volume) {
    if (std::isnan(volume)) return;
    std::lock_guard lock(m_lock);
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    m_master.Set(m_volume, RampTime(MASTER_RAMP_SECONDS), m_rate);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(m_lock);
    return m_volume;
}

void Mixer::SetMuted(bool muted) {
    std::lock_guard lock(m_lock);
    // The mute has its own flag and ramp and leaves m_volume alone, so unmuting returns to the
    // volume set last, even one set while muted.
    m_muted = muted;
    m_mute.Set(muted ? 0.0f : 1.0f, RampTime(MASTER_RAMP_SECONDS), m_rate);
}

bool Mixer::muted() const {
    std::lock_guard lock(m_lock);
    return m_muted;
}

void Mixer::Mix(float* out, int frames) {
    std::lock_guard lock(m_lock);
    while (frames > 0) {
        // The bus buffers hold CHUNK frames, so longer requests are split: 1024 frames become four
        // chunks of 256.
        const int n = std::min(frames, CHUNK);
        MixChunk(out, n);
        out += 2 * n;
        frames -= n;
    }
}

bool Mixer::MixVoice(Voice& v, float* bus, int frames) {
    const AudioClip& clip = *v.clip;
    const float* s = clip.samples.data();
    const auto size = double(clip.samples.size());
    // Clip samples per output frame at pitch 1: a 24000 Hz clip on a 48000 Hz output advances by
    // 0.5.
    const double rateRatio = double(clip.sampleRate) / double(m_rate);
    // The pitch glides towards its target, moving linearly within the chunk.
    const float glide = 1.0f - std::exp(-float(frames) / (PITCH_GLIDE_SECONDS * float(m_rate)));
    const float pitchFrom = v.pitch;
    const float pitchTo = v.pitch + (v.pitchTarget - v.pitch) * glide;
    // The exponential approach would only creep towards the target, so a remainder under 0.0001
    // snaps to it.
    v.pitch = std::fabs(pitchTo - v.pitchTarget) < 1e-4f ? v.pitchTarget : pitchTo;
    // Panning only lowers the far side: the centre plays both at full level, and a pan of 0.5
    // gives left 0.5 and right 1.
    const float left = std::min(1.0f, 1.0f - v.pan), right = std::min(1.0f, 1.0f + v.pan);
    const double pitchStep = double(v.pitch - pitchFrom) / frames;
    double pos = v.position;
    for (int i = 0; i < frames; ++i) {
        const double step = (pitchFrom + pitchStep * i) * rateRatio;
        const auto i0 = std::size_t(pos);
        const float frac = float(pos - double(i0));
        const float a = s[i0];
        // Past the last sample a loop blends into its first one, while a one-shot blends into
        // silence.
        const float b = i0 + 1 < clip.samples.size() ? s[i0 + 1] : (v.loop ? s[0] : 0.0f);
        const float x = (a + (b - a) * frac) * v.gain.Next();
        bus[2 * i] += x * left;
        bus[2 * i + 1] += x * right;
        pos += step;
        if (pos >= size) {
            if (!v.loop) return false;
            // A step can be longer than a very short clip, so one subtraction of the size might
            // not bring the position back into range.
            pos = std::fmod(pos, size);
        }
    }
    v.position = pos;
    // Zero gain alone does not end a voice: one turned down by SetGain() plays on silently and can
    // be raised again. Only a stopping voice ends here, checked once per chunk.
    return !(v.stopping && v.gain.value <= 0.0f);
}

void Mixer::MixChunk(float* out, int frames) {
    for (auto& buffer : m_busBuffers) std::fill(buffer.begin(), buffer.begin() + 2 * frames, 0.0f);
    bool busLive[BUS_COUNT];
    for (int b = 0; b < BUS_COUNT; ++b) {
        const BusState& bus = m_buses[std::size_t(b)];
        // A paused bus whose fade has ended holds its voices where they are.
        busLive[b] = !(bus.paused && bus.pause.value <= 0.0f);
    }
    for (auto& v : m_voices) {
        if (v.id == 0 || !busLive[std::size_t(v.bus)]) continue;
        if (!MixVoice(v, m_busBuffers[std::size_t(v.bus)].data(), frames)) v = Voice{};
    }
    // Per-frame decay factor: after 0.15 s without a louder peak the envelope has fallen to about
    // 37 percent.
    const float release = std::exp(-1.0f / (LIMITER_RELEASE_SECONDS * float(m_rate)));
    for (int i = 0; i < frames; ++i) {
        float l = 0.0f, r = 0.0f;
        for (int b = 0; b < BUS_COUNT; ++b) {
            BusState& bus = m_buses[std::size_t(b)];
            // Both ramps advance for each bus on every frame, even with no voice on it, so fades
            // keep their timing.
            const float g = bus.gain.Next() * bus.pause.Next();
            l += m_busBuffers[std::size_t(b)][2 * i] * g;
            r += m_busBuffers[std::size_t(b)][2 * i + 1] * g;
        }
        const float g = m_master.Next() * m_mute.Next();
        l *= g;
        r *= g;
        // Peak limiter: instant attack, smooth release; the envelope is never below the sample.
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // With a peak of 1.9 the envelope jumps to 1.9, the factor becomes 0.95 / 1.9 = 0.5 and
        // the output peak is 0.95. Both channels share the factor, which keeps the stereo balance.
        m_limiterEnvelope = std::max(peak, m_limiterEnvelope * release);
        const float limit = m_limiterEnvelope > LIMIT ? LIMIT / m_limiterEnvelope : 1.0f;
        out[2 * i] = l * limit;
        out[2 * i + 1] = r * limit;
    }
}

}  // namespace engine::audio
