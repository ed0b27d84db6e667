/*
 * Turns the game's sound requests into mixer calls. One-shots are started and forgotten, while the
 * three tone loops and the music keep their voice ids so that later calls can retune, fade or
 * replace them. Repeated SetEngineTone calls start whichever loop is not playing and adjust the
 * others. Stopping the tone or changing the music clears the stored ids, so old voices fade out on
 * their own.
 */
#include "game/audio/MixerGameAudio.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using engine::audio::Bus;
using engine::audio::PlayParams;

constexpr float TONE_RAMP_SECONDS = 0.08f;
constexpr float TONE_FADE_IN_SECONDS = 0.15f;
constexpr float TONE_FADE_OUT_SECONDS = 0.3f;
constexpr float MUSIC_FADE_SECONDS = 0.8f;
constexpr float DUCK_SECONDS = 0.4f;
constexpr double COIN_STREAK_SECONDS = 0.6;  // a longer gap starts the climb again
constexpr int COIN_STREAK_STEPS = 7;

}  // namespace

float MixerGameAudio::SoundGain(SoundId id) {
    switch (id) {
        case SoundId::Coin:
            return 0.45f;
        case SoundId::ZombieHit:
            return 0.7f;
        case SoundId::ObstacleKnock:
            return 0.6f;
        case SoundId::BotCrash:
            return 0.75f;
        case SoundId::Trampoline:
        case SoundId::Turn360:
            return 0.55f;
        case SoundId::ShieldPickup:
            return 0.5f;
        case SoundId::MagnetPickup:
            return 0.3f;  // a dense buzz: as loud as the others at a lower peak
        case SoundId::NitroPickup:
            return 0.6f;
        case SoundId::Finish:
            return 0.7f;
        case SoundId::UiClick:
            return 0.45f;
        case SoundId::RewardTick:
            return 0.3f;
    }
    return 0.5f;
}

// The bank's initializer reads m_mixer because the parameter has already been moved from, so
// m_mixer must stay declared before m_bank.
MixerGameAudio::MixerGameAudio(std::shared_ptr<engine::audio::Mixer> mixer,
                               std::shared_ptr<const SoundBank> bank)
    : m_mixer(std::move(mixer)), m_bank(bank ? std::move(bank) : SoundBank::Build(m_mixer->outputRate())) {}

MixerGameAudio::~MixerGameAudio() {
    // The mixer may outlive this (it belongs to the platform's audio): leave it quiet.
    for (auto id : {m_engine, m_nitro, m_hiss, m_musicVoice}) m_mixer->Stop(id, 0.05f);
}

float MixerGameAudio::NextPitch(SoundId id) {
    if (id == SoundId::Coin) {
        const auto now = std::chrono::steady_clock::now();
        const bool streak = std::chrono::duration<double>(now - m_lastCoin).count() < COIN_STREAK_SECONDS;
        // The first coin plays at pitch 1, the second within 0.6 s at 2^(1/12), about 1.06; from
        // the eighth on the step stays at 7, about 1.5.
        m_coinStreak = streak ? std::min(m_coinStreak + 1, COIN_STREAK_STEPS) : 0;
        m_lastCoin = now;
        return std::exp2(float(m_coinStreak) / 12.0f);
    }
    // Hits that repeat (a crowd of zombies, a row of cones) vary a little so they do not buzz.
    if (id == SoundId::ZombieHit || id == SoundId::ObstacleKnock || id == SoundId::BotCrash) {
        static constexpr float STEPS[] = {1.0f, 0.93f, 1.06f, 0.97f};
        // The three hit sounds share this counter, so mixed hits also step through the table.
        return STEPS[m_variation++ % 4];
    }
    return 1.0f;
}

void MixerGameAudio::PlaySound(SoundId id) {
    PlayParams p;
    p.gain = SoundGain(id);
    p.pitch = NextPitch(id);
    m_mixer->Play(m_bank->sound(id), IsUiSound(id) ? Bus::Ui : Bus::Race, p);
}

MixerGameAudio::ToneMix MixerGameAudio::MixFor(const EngineTone& tone) {
    // A zero, negative or non-finite top speed falls back to 100, which keeps the division below
    // valid.
    const float top = std::isfinite(tone.topSpeed) && tone.topSpeed > 0.0f ? tone.topSpeed : 100.0f;
    const float speed = std::isfinite(tone.speed) ? std::max(tone.speed, 0.0f) : 0.0f;
    // Past the top speed (a boost) the tone still climbs a little.
    const float r = std::min(speed / top, 1.3f);
    ToneMix m{};
    // At 120 km/h with a top speed of 100, r is 1.2 and the pitch 3.74; nitro makes it 4.04.
    m.enginePitch = 1.1f + 2.2f * r + (tone.nitro ? 0.3f : 0.0f);  // 55 Hz idle .. about 165 Hz at top
    m.engineGain = 0.16f + 0.16f * r + (tone.nitro ? 0.06f : 0.0f);
    m.nitroPitch = 0.9f + 0.4f * r;
    m.nitroGain = tone.nitro ? 0.28f : 0.0f;
    m.hissPitch = 0.9f + 0.2f * r;
    m.hissGain = tone.drifting ? 0.12f + 0.14f * std::min(r, 1.0f) : 0.0f;
    return m;
}

void MixerGameAudio::SetEngineTone(const EngineTone& tone) {
    const ToneMix m = MixFor(tone);
    auto drive = [&](engine::audio::VoiceId& id, const ClipPtr& clip, float pitch, float gain) {
        // The id is a reference to the member, so a new voice is remembered for the next call.
        // Silent loops are started too, which lets nitro or drifting come in later as a short gain
        // ramp on a running voice.
        if (!m_mixer->IsPlaying(id)) {
            PlayParams p;
            p.loop = true;
            p.gain = gain;
            p.pitch = pitch;
            p.fadeInSeconds = TONE_FADE_IN_SECONDS;
            id = m_mixer->Play(clip, Bus::Race, p);
            return;
        }
        m_mixer->SetPitch(id, pitch);
        m_mixer->SetGain(id, gain, TONE_RAMP_SECONDS);
    };
    drive(m_engine, m_bank->engineLoop, m.enginePitch, m.engineGain);
    drive(m_nitro, m_bank->nitroLoop, m.nitroPitch, m.nitroGain);
    drive(m_hiss, m_bank->tyreHissLoop, m.hissPitch, m.hissGain);
}

void MixerGameAudio::StopEngineTone() {
    for (auto* id : {&m_engine, &m_nitro, &m_hiss}) {
        m_mixer->Stop(*id, TONE_FADE_OUT_SECONDS);
        *id = {};
    }
}

void MixerGameAudio::PlayMusic(MusicId id) {
    // A track whose voice has ended does not count as playing, so asking for it again restarts it.
    if (id == m_music && (id == MusicId::None || m_mixer->IsPlaying(m_musicVoice))) return;
    m_mixer->Stop(m_musicVoice, MUSIC_FADE_SECONDS);
    m_musicVoice = {};
    m_music = id;
    if (ClipPtr clip = m_bank->musicClip(id)) {
        PlayParams p;
        p.loop = true;
        p.gain = MUSIC_GAIN;
        p.fadeInSeconds = MUSIC_FADE_SECONDS;
        m_musicVoice = m_mixer->Play(clip, Bus::Music, p);
    }
}

void MixerGameAudio::SetMuted(bool muted) {
    m_mixer->SetMuted(muted);
}

void MixerGameAudio::SetDucked(bool ducked) {
    // Ducking sets the bus and not the voice, so it leaves MUSIC_GAIN alone and also covers a
    // track started while ducked.
    m_mixer->SetBusGain(Bus::Music, ducked ? DUCKED_MUSIC : 1.0f, DUCK_SECONDS);
}

}  // namespace game
