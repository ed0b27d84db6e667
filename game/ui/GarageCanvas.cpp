/*
 * Brings the garage scene up and reacts to events while it is active. Start injects the managers
 * first, since opening the panels, subscribing to the race and game services and making the three
 * checks all depend on them. It then leaves a frame task to lift the loading screen, raise the
 * loaded event and drain the one-shot callbacks. The event and the callback list are static, so
 * they can be filled before a canvas exists and outlast it.
 */
#include "game/ui/GarageCanvas.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/app/States.h"
#include "game/profile/GPGSManager.h"
#include "game/profile/UserDataController.h"
#include "game/race/GameController.h"
#include "game/services/SimpleGDPR.h"
#include "game/services/UtilsCommon.h"
#include "game/ui/LeaderboardsPanel.h"
#include "game/ui/MainBottomPanel.h"
#include "game/ui/MainTopPanel.h"
#include "game/ui/MessagePanel.h"
#include "game/ui/PrivacyPanel.h"
#include "game/ui/RaceFinishedPanel.h"
#include "game/ui/RateUsPanel.h"

DI_REGISTER_DEPENDENCIES(game::GarageCanvas);

namespace game {
namespace {

std::vector<Action>& Callbacks() {
    static std::vector<Action> callbacks;
    return callbacks;
}

UserDataController* Profile(GDManager* gd) {
    return gd ? gd->userDataController() : nullptr;
}

}  // namespace

engine::Event<>& GarageCanvas::onGarageGUILoaded() {
    static engine::Event<> event;
    return event;
}

void GarageCanvas::AddActionOnGarageGUILoaded(Action callback) {
    Callbacks().push_back(std::move(callback));
}

// Equality with the last track shown stops a repeat on the same track. Track 30 is due because 20
// % 20 is 0; track 20 is not, as 10 % 20 is 10. The track > 10 test keeps out lower values such as
// -10, whose remainder is also 0.
bool GarageCanvas::IsRateUsDue(int track, int lastTrackShown) {
    if (track == lastTrackShown) return false;
    return track == 10 || (track > 10 && (track - 10) % 20 == 0);
}

void GarageCanvas::Start() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    if (m_guiManager) {
        m_guiManager->Show<MainTopPanel>();
        m_guiManager->Show<MainBottomPanel>();
    }
    m_gameController = GameController::Instance();
    if (m_gameController)
        m_gameController->onGameStateChanged.AddUnique(this, &GarageCanvas::OnGameStateChanged);
    // The ranks button asks the game services for their leaderboards screen; the desktop's local
    // service answers by raising this event, and the garage shows its own leaderboards panel.
    m_gameServices = GPGSManager::Services();
    if (m_gameServices) m_gameServices->onShowLeaderboards.AddUnique(this, &GarageCanvas::OnShowLeaderboards);
    RateUsCheck();
    PrivacyCheck();
    ErrorMessageCheck();
    StartTask(HideLoadingScreenWhenRideIsReady());
}

void GarageCanvas::OnDisable() {
    if (m_gameController)
        m_gameController->onGameStateChanged.Remove(this, &GarageCanvas::OnGameStateChanged);
    // The stored pointer is used only while it is still the current services object, because a
    // replaced one may no longer exist.
    if (m_gameServices && m_gameServices == GPGSManager::Services())
        m_gameServices->onShowLeaderboards.Remove(this, &GarageCanvas::OnShowLeaderboards);
    m_gameServices = nullptr;
}

void GarageCanvas::OnShowLeaderboards() {
    if (m_guiManager) m_guiManager->Show<LeaderboardsPanel>();
}

void GarageCanvas::OnGameStateChanged(GameState state) {
    if (state != GameState::RaceFinished || !m_guiManager) return;
    m_guiManager->Show<RaceFinishedPanel>();
    // Show has just drawn the results above their siblings, so the top panel has to be raised
    // after it, or the results would cover it.
    m_guiManager->BringToFront<MainTopPanel>();
}

void GarageCanvas::RateUsCheck() {
    UserDataController* profile = Profile(m_gdManager);
    if (!profile || profile->rateUsWasRated) return;
    const int track = profile->currentTrack();
    if (!IsRateUsDue(track, profile->lastTrackRateUsWasShowed)) return;
    // Recorded before the panel opens, so loading the garage again on this track does not ask
    // twice.
    profile->lastTrackRateUsWasShowed = track;
    if (m_guiManager) m_guiManager->Show<RateUsPanel>();
}

void GarageCanvas::PrivacyCheck() {
    UserDataController* profile = Profile(m_gdManager);
    if (!profile || profile->policyAccepted) return;
    // The answer may come after this canvas is gone, so the callback holds a Ref and tests it
    // instead of capturing this.
    engine::Ref<GarageCanvas> self(this);
    SimpleGDPR::IsGDPRApplicable([self](bool applicable) {
        if (!self) return;
        if (applicable) {
            if (self->m_guiManager) self->m_guiManager->Show<PrivacyPanel>();
        } else if (UserDataController* p = Profile(self->m_gdManager)) {
            p->policyAccepted = true;  // saved with the next profile save
        }
    });
}

void GarageCanvas::ErrorMessageCheck() {
    const int result = GPGSManager::AuthenticateResult;
    // Results -1 and 0 stay silent; any other value is shown to the player.
    if (result == -1 || result == 0) return;
    MessagePanel::Show("Authentication error", fmt::format("Auth result = {0}", result), nullptr);
}

engine::Task GarageCanvas::HideLoadingScreenWhenRideIsReady() {
    engine::log::Info("Start wait for RideInitComplete!");
    // A scene without a race (a look at the garage panels alone) has nothing to wait for.
    while (m_gameController && !m_gameController->RideInitComplete()) co_await engine::NextFrame();
    for (int i = 0; i < FRAMES_AFTER_RIDE_INIT; ++i) co_await engine::NextFrame();
    States::HideLoadingScreen();
    onGarageGUILoaded().Invoke();
    // The list is emptied before the callbacks run, so one that registers another callback neither
    // disturbs this loop nor runs it now: the new one waits for the next load.
    auto callbacks = std::move(Callbacks());
    Callbacks().clear();
    for (auto& callback : callbacks) UtilsCommon::SafeCall(callback);
}

}  // namespace game
