/*
 * Gives ids their names and builds the shared set of clips. Build renders the one-shots and car
 * loops on the calling thread, then sets up one shared future per music track, from which
 * musicClip later takes the clip.
 */
#include "game/audio/SoundBank.h"

#include <chrono>

#include "engine/core/Log.h"

namespace game {

std::string_view SoundName(SoundId id) {
    // Indexed by enum value, so the order must follow SoundId. An id added without a name here
    // yields an empty string, not "?".
    static constexpr std::string_view NAMES[SOUND_COUNT] = {
        "Coin",         "ZombieHit",    "ObstacleKnock", "BotCrash", "Trampoline", "Turn360",
        "ShieldPickup", "MagnetPickup", "NitroPickup",   "Finish",   "UiClick",    "RewardTick",
    };
    const auto i = std::size_t(id);
    return i < std::size(NAMES) ? NAMES[i] : "?";
}

std::string_view MusicName(MusicId id) {
    switch (id) {
        case MusicId::None:
            return "None";
        case MusicId::Garage:
            return "Garage";
        case MusicId::Race:
            return "Race";
    }
    return "?";
}

std::shared_ptr<const SoundBank> SoundBank::Build(int sampleRate, bool musicInBackground) {
    const auto start = std::chrono::steady_clock::now();
    auto bank = std::make_shared<SoundBank>();
    bank->sampleRate = sampleRate;
    for (int i = 0; i < SOUND_COUNT; ++i)
        bank->sounds[std::size_t(i)] = recipes::Sound(SoundId(i), sampleRate);
    bank->engineLoop = recipes::EngineLoop(sampleRate);
    bank->nitroLoop = recipes::NitroLoop(sampleRate);
    bank->tyreHissLoop = recipes::TyreHissLoop(sampleRate);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    engine::log::Infof("Audio: {} sounds made in {:.0f} ms", SOUND_COUNT + 3, ms);
    // The music takes about ten times as long: it is made on a worker thread meanwhile.
    const auto policy = musicInBackground ? std::launch::async : std::launch::deferred;
    // With the deferred policy the recipe runs inside the first get(), on that caller's thread.
    // share() is needed because a plain future gives its result only once, while musicClip is
    // const and can be called repeatedly.
    bank->m_garageMusic =
        std::async(policy, [sampleRate] { return ClipPtr(recipes::GarageMusic(sampleRate)); }).share();
    bank->m_raceMusic =
        std::async(policy, [sampleRate] { return ClipPtr(recipes::RaceMusic(sampleRate)); }).share();
    return bank;
}

// Blocks while the track is still being rendered, and rethrows an exception its recipe threw.
ClipPtr SoundBank::musicClip(MusicId id) const {
    switch (id) {
        case MusicId::Garage:
            return m_garageMusic.get();
        case MusicId::Race:
            return m_raceMusic.get();
        case MusicId::None:
            break;
    }
    return nullptr;
}

}  // namespace game
