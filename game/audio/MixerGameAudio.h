#pragma once
// MixerGameAudio: the game's sounds (a SoundBank) played through the engine's mixer. Race sounds go
// to the race bus, UI sounds to the UI bus, the music to the music bus; the engine tone is three
// loops (engine, nitro roar, tyre hiss) whose pitch and gain follow the car.

#include <chrono>
#include <memory>

#include "engine/audio/Mixer.h"
#include "game/audio/GameAudio.h"
#include "game/audio/SoundBank.h"

namespace game {

class MixerGameAudio final : public IGameAudio {
public:
    // Loudness of each sound (linear, over clips that peak at 0.9) and of the music.
    static constexpr float MUSIC_GAIN = 0.5f;
    static constexpr float DUCKED_MUSIC = 0.3f;  // the music bus's gain while ducked
    static float SoundGain(SoundId id);

    // `bank` nullptr: made now.
    MixerGameAudio(std::shared_ptr<engine::audio::Mixer> mixer,
                   std::shared_ptr<const SoundBank> bank = nullptr);
    ~MixerGameAudio() override;

    void PlaySound(SoundId id) override;
    void SetEngineTone(const EngineTone& tone) override;
    void StopEngineTone() override;
    void PlayMusic(MusicId id) override;
    MusicId music() const override { return m_music; }
    void SetMuted(bool muted) override;
    void SetDucked(bool ducked) override;

    engine::audio::Mixer& mixer() { return *m_mixer; }
    const SoundBank& bank() const { return *m_bank; }

    // The loops' settings for a tone (pitch factors and gains), exposed for checks and tuning.
    struct ToneMix {
        float enginePitch, engineGain, nitroPitch, nitroGain, hissPitch, hissGain;
    };
    static ToneMix MixFor(const EngineTone& tone);

private:
    float NextPitch(SoundId id);

    std::shared_ptr<engine::audio::Mixer> m_mixer;
    std::shared_ptr<const SoundBank> m_bank;
    engine::audio::VoiceId m_engine, m_nitro, m_hiss, m_musicVoice;
    MusicId m_music = MusicId::None;
    // Coins picked up in quick succession climb in pitch, a semitone each.
    std::chrono::steady_clock::time_point m_lastCoin{};
    int m_coinStreak = 0;
    unsigned m_variation = 0;
};

}  // namespace game
