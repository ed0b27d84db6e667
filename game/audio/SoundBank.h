#pragma once
// SoundBank: every sound of the game, made in code once at start-up and shared read-only by
// whoever plays them.

#include <array>
#include <future>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "game/audio/SoundId.h"

namespace game {

using engine::audio::ClipPtr;

struct SoundBank {
    int sampleRate = 48000;
    std::array<ClipPtr, SOUND_COUNT> sounds;  // one-shots, peak 0.9
    // Loops of the car: the engine at a 50 Hz firing rate (pitch 1), the nitro roar and the tyre
    // hiss, each one second long.
    ClipPtr engineLoop, nitroLoop, tyreHissLoop;

    // The one-shots and loops are made at once (some 40 ms); the two music loops, ten times that,
    // on a worker thread unless `musicInBackground` is false (then on their first use).
    static std::shared_ptr<const SoundBank> Build(int sampleRate = 48000, bool musicInBackground = true);
    ClipPtr sound(SoundId id) const { return sounds[std::size_t(id)]; }
    // A seamless music loop (waiting for it when it is still being made); nullptr for None.
    ClipPtr musicClip(MusicId id) const;

private:
    std::shared_future<ClipPtr> m_garageMusic, m_raceMusic;
};

// The recipes, one per sound (SoundEffects.cpp, CarLoops.cpp, MusicTracks.cpp).
namespace recipes {
std::shared_ptr<engine::audio::AudioClip> Sound(SoundId id, int rate);
std::shared_ptr<engine::audio::AudioClip> EngineLoop(int rate);
std::shared_ptr<engine::audio::AudioClip> NitroLoop(int rate);
std::shared_ptr<engine::audio::AudioClip> TyreHissLoop(int rate);
std::shared_ptr<engine::audio::AudioClip> GarageMusic(int rate);
std::shared_ptr<engine::audio::AudioClip> RaceMusic(int rate);
}  // namespace recipes

}  // namespace game
