#pragma once
// GPGSManager: the scene manager that switches the game services on, and the leaderboard operations
// the rest of the game uses. It lives in the start scene on an object that survives scene loads; the
// profile provider finds it through the injector and activates the services through it once.
//
// The services are the engine's IGameServices; without one every operation is logged and answers as
// a failure.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/GameServices.h"

namespace game {

class GPGSManager : public engine::Component {
public:
    // The result code of the last sign-in attempt: -1 while none was recorded, 0 for success. A failed
    // sign-in records nothing (the player chose or is offline; the garage's error message is kept for
    // real error codes). Back to -1 when the engine is torn down (UserSaveDataManager's reset).
    static int AuthenticateResult;

    // True once the services were activated through this manager.
    bool initialized = false;

    // Configures the client with saved games and its debug logging, makes it the active social
    // platform, logs "ActivateGPGS done" and sets `initialized`.
    void ActivateGPGS();

    // The engine's game services, nullptr when there are none.
    static engine::IGameServices* Services();

    // Reports `score` to a leaderboard; `onDone` gets the success flag on a later frame.
    static void ReportScore(std::int64_t score, const std::string& leaderboardId,
                            std::function<void(bool)> onDone);
    // The new track number to the tracks leaderboard; logs "ReportScore trackNum success={0}".
    static void ReportTrackNum(int trackNum);
    // The zombie total to its leaderboard; logs "ReportScore totalZombiesCounter success={0}".
    static void ReportTotalZombiesCounter(int totalZombiesCounter);
    // Opens the leaderboards screen (the services raise onShowLeaderboards).
    static void ShowLeaderboards();

    // Activation without a manager in the scene (the provider's fallback); also what ActivateGPGS does.
    static void ActivateServices();
};

}  // namespace game
