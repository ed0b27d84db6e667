#pragma once
// The game's sounds and music tracks, each made in code at start-up (SoundBank).

#include <cstdint>
#include <string_view>

namespace game {

enum class SoundId : std::uint8_t {
    Coin,           // a coin picked up
    ZombieHit,      // a zombie run over
    ObstacleKnock,  // the car knocks an obstacle away
    BotCrash,       // the car crashes into a bot car
    Trampoline,     // the car bounces off a trampoline
    Turn360,        // a 360-degree turn ramp taken
    ShieldPickup,   // the shield picked up
    MagnetPickup,   // the magnet picked up
    NitroPickup,    // nitro picked up
    Finish,         // the player crosses the finish
    UiClick,        // a button clicked
    RewardTick,     // one step of a counting reward (the results screen's coins and gems)
};
inline constexpr int SOUND_COUNT = int(SoundId::RewardTick) + 1;

enum class MusicId : std::uint8_t { None, Garage, Race };

// UI sounds play on through a paused race (the pause screen's buttons); race sounds pause with it.
inline bool IsUiSound(SoundId id) {
    return id == SoundId::UiClick || id == SoundId::RewardTick;
}

// Names for logs, recordings and file names: "Coin", "ZombieHit", ... and "None", "Garage", "Race".
std::string_view SoundName(SoundId id);
std::string_view MusicName(MusicId id);

}  // namespace game
