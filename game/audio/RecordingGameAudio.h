#pragma once
// RecordingGameAudio: the game audio of headless runs and tests. It plays nothing and keeps, in
// order, what the game asked for: sounds, music changes, engine tone starts and stops, mute and
// duck changes. Engine tone updates are counted, with the latest kept, rather than listed.

#include <string>
#include <vector>

#include "game/audio/GameAudio.h"

namespace game {

class RecordingGameAudio final : public IGameAudio {
public:
    enum class Kind { Sound, Music, EngineStart, EngineStop, Mute, Duck };
    struct Entry {
        Kind kind;
        SoundId sound = SoundId::Coin;    // Sound
        MusicId musicId = MusicId::None;  // Music
        bool on = false;                  // Mute, Duck
        bool operator==(const Entry&) const = default;
    };

    void PlaySound(SoundId id) override;
    void SetEngineTone(const EngineTone& tone) override;
    void StopEngineTone() override;
    void PlayMusic(MusicId id) override;
    MusicId music() const override { return m_music; }
    void SetMuted(bool muted) override;
    void SetDucked(bool ducked) override;

    const std::vector<Entry>& entries() const { return m_entries; }
    // Just the sounds, in the order they were played.
    std::vector<SoundId> sounds() const;
    // The entries as text, one per line ("sound Coin", "music Race", "engine start", "mute on", ...).
    std::string Describe() const;
    void Clear();

    bool engineRunning() const { return m_engineRunning; }
    const EngineTone& lastTone() const { return m_lastTone; }
    int toneUpdates() const { return m_toneUpdates; }
    bool muted() const { return m_muted; }
    bool ducked() const { return m_ducked; }

private:
    std::vector<Entry> m_entries;
    MusicId m_music = MusicId::None;
    EngineTone m_lastTone;
    int m_toneUpdates = 0;
    bool m_engineRunning = false;
    bool m_muted = false;
    bool m_ducked = false;
};

}  // namespace game
