#pragma once
// The game services' settings of this build: the leaderboard ids and the client configuration. A
// build may override each with a compiler definition (-DZRACER_LEADERBOARD_TRACKS="..." and so on).
// Ids are 1 to 100 letters, digits, '-', '_', '.' or '~'.

#include "engine/platform/GameServices.h"

#ifndef ZRACER_LEADERBOARD_TRACKS
#define ZRACER_LEADERBOARD_TRACKS "zracer.leaderboard.tracks"
#endif
#ifndef ZRACER_LEADERBOARD_TOTAL_ZOMBIES
#define ZRACER_LEADERBOARD_TOTAL_ZOMBIES "zracer.leaderboard.total_zombies"
#endif
#ifndef ZRACER_GAME_SERVICES_DEBUG_LOG
#define ZRACER_GAME_SERVICES_DEBUG_LOG 1
#endif

namespace game::GameServicesSettings {

// The track the player has reached (reported when the track number advances).
inline constexpr const char* LEADERBOARD_TRACKS = ZRACER_LEADERBOARD_TRACKS;
// Zombies run over in the whole game (reported when the results screen opens).
inline constexpr const char* LEADERBOARD_TOTAL_ZOMBIES = ZRACER_LEADERBOARD_TOTAL_ZOMBIES;

// Saved games on; the client's own debug logging as the build says.
inline engine::GameServicesConfig ClientConfig() {
    engine::GameServicesConfig config;
    config.enableSavedGames = true;
    config.debugLogging = ZRACER_GAME_SERVICES_DEBUG_LOG != 0;
    return config;
}

}  // namespace game::GameServicesSettings
