/*
 * Forwards activation, score reports and the leaderboard screen to the engine's game services. The
 * services are looked up on every call and not cached, so a call works with whatever the current
 * engine offers. Both track and zombie reports go through ReportScore, which handles missing
 * services for them.
 */
#include "game/profile/GPGSManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/profile/GameServicesSettings.h"

namespace game {

namespace log = engine::log;

int GPGSManager::AuthenticateResult = -1;

namespace {

const char* TrueFalse(bool v) {
    return v ? "True" : "False";
}

}  // namespace

// Having no current engine gives nullptr too, so callers need just one check.
engine::IGameServices* GPGSManager::Services() {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->services().Get<engine::IGameServices>() : nullptr;
}

void GPGSManager::ActivateServices() {
    engine::IGameServices* services = Services();
    if (!services) {
        log::Error("ActivateGPGS: there are no game services on this platform");
        return;
    }
    services->Activate(GameServicesSettings::ClientConfig());
    log::Info("ActivateGPGS done");
}

void GPGSManager::ActivateGPGS() {
    ActivateServices();
    initialized = true;
}

void GPGSManager::ReportScore(std::int64_t score, const std::string& leaderboardId,
                              std::function<void(bool)> onDone) {
    engine::IGameServices* services = Services();
    if (!services) {
        log::Errorf("ReportScore {} to {}: there are no game services", score, leaderboardId);
        // Here the answer comes inside the call, before ReportScore returns, so a caller must have
        // its state ready beforehand. An empty onDone is allowed.
        if (onDone) onDone(false);
        return;
    }
    services->ReportScore(score, leaderboardId, std::move(onDone));
}

void GPGSManager::ReportTrackNum(int trackNum) {
    // The callback captures nothing, so it stays valid however late the answer arrives.
    ReportScore(trackNum, GameServicesSettings::LEADERBOARD_TRACKS,
                [](bool success) { log::Infof("ReportScore trackNum success={}", TrueFalse(success)); });
}

void GPGSManager::ReportTotalZombiesCounter(int totalZombiesCounter) {
    ReportScore(totalZombiesCounter, GameServicesSettings::LEADERBOARD_TOTAL_ZOMBIES, [](bool success) {
        log::Infof("ReportScore totalZombiesCounter success={}", TrueFalse(success));
    });
}

void GPGSManager::ShowLeaderboards() {
    if (engine::IGameServices* services = Services()) {
        services->ShowLeaderboardUI();
    } else {
        log::Error("ShowLeaderboards: there are no game services");
    }
}

}  // namespace game
