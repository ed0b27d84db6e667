/*
 * Turns audio requests into a list of entries that can be read back raw, as sounds alone or as
 * text. Sounds are appended on each call, while music, mute, duck and engine requests are first
 * compared with stored state, so that only changes reach the list.
 */
#include "game/audio/RecordingGameAudio.h"

#include <fmt/format.h>

namespace game {

void RecordingGameAudio::PlaySound(SoundId id) {
    m_entries.push_back({Kind::Sound, id});
}

void RecordingGameAudio::SetEngineTone(const EngineTone& tone) {
    // From a fresh recorder, three calls in a row add one EngineStart and leave the tone count at
    // 3; the next start entry needs a StopEngineTone first.
    if (!m_engineRunning) {
        m_engineRunning = true;
        m_entries.push_back({Kind::EngineStart});
    }
    m_lastTone = tone;
    ++m_toneUpdates;
}

void RecordingGameAudio::StopEngineTone() {
    if (!m_engineRunning) return;
    m_engineRunning = false;
    m_entries.push_back({Kind::EngineStop});
}

void RecordingGameAudio::PlayMusic(MusicId id) {
    if (id == m_music) return;
    m_music = id;
    // Entry is filled by position, so the sound slot needs a value before the music id. Coin is
    // that field's default, which keeps == true against entries that leave it out.
    m_entries.push_back({Kind::Music, SoundId::Coin, id});
}

void RecordingGameAudio::SetMuted(bool muted) {
    if (muted == m_muted) return;
    m_muted = muted;
    m_entries.push_back({Kind::Mute, SoundId::Coin, MusicId::None, muted});
}

void RecordingGameAudio::SetDucked(bool ducked) {
    if (ducked == m_ducked) return;
    m_ducked = ducked;
    m_entries.push_back({Kind::Duck, SoundId::Coin, MusicId::None, ducked});
}

std::vector<SoundId> RecordingGameAudio::sounds() const {
    std::vector<SoundId> out;
    for (const Entry& e : m_entries)
        if (e.kind == Kind::Sound) out.push_back(e.sound);
    return out;
}

std::string RecordingGameAudio::Describe() const {
    std::string out;
    for (const Entry& e : m_entries) {
        switch (e.kind) {
            case Kind::Sound:
                out += fmt::format("sound {}\n", SoundName(e.sound));
                break;
            case Kind::Music:
                out += fmt::format("music {}\n", MusicName(e.musicId));
                break;
            case Kind::EngineStart:
                out += "engine start\n";
                break;
            case Kind::EngineStop:
                out += "engine stop\n";
                break;
            case Kind::Mute:
                out += e.on ? "mute on\n" : "mute off\n";
                break;
            case Kind::Duck:
                out += e.on ? "duck on\n" : "duck off\n";
                break;
        }
    }
    return out;
}

// Keeps the music, mute, duck and engine state: asking for the current track afterwards still adds
// nothing.
void RecordingGameAudio::Clear() {
    m_entries.clear();
    m_toneUpdates = 0;
}

}  // namespace game
