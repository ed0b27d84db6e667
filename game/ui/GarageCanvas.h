#pragma once
// GarageCanvas: the canvas of the garage-and-race scene. When it starts it opens the top panel and
// the bottom bar, follows the race controller to open the results at the finish, and decides
// whether the rate-us panel, the privacy panel or the sign-in error is due. A frame task hides the
// loading screen three frames after the race controller has set the ride up, then tells the hooks
// below that the garage is on screen.

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/platform/GameServices.h"
#include "game/app/Action.h"
#include "game/app/GDManager.h"
#include "game/data/DB.h"
#include "game/race/GameState.h"
#include "game/ui/BaseCanvas.h"

namespace game {

class GameController;

class GarageCanvas : public BaseCanvas {
public:
    static auto DependencyFields() {
        return DI::Dependencies<GarageCanvas, BaseCanvas>()
            .Field("m_gdManager", &GarageCanvas::m_gdManager)
            .Field("m_dbManager", &GarageCanvas::m_dbManager);
    }

    // Frames between the ride being ready and the loading screen going away.
    static constexpr int FRAMES_AFTER_RIDE_INIT = 3;

    // Raised every time the garage has loaded and the loading screen is gone.
    static engine::Event<>& onGarageGUILoaded();
    // Runs `callback` once, the next time the garage has loaded.
    static void AddActionOnGarageGUILoaded(Action callback);

    // The rate-us panel is due on tracks 10, 30, 50 ... once per track.
    static bool IsRateUsDue(int track, int lastTrackShown);

    void Start() override;
    void OnDisable() override;

    void RateUsCheck();
    void PrivacyCheck();
    void ErrorMessageCheck();

private:
    void OnGameStateChanged(GameState state);
    void OnShowLeaderboards();
    engine::Task HideLoadingScreenWhenRideIsReady();

    GDManager* m_gdManager = nullptr;
    DB* m_dbManager = nullptr;
    engine::Ref<GameController> m_gameController;
    // The services whose leaderboards-screen event the canvas follows while it is enabled.
    engine::IGameServices* m_gameServices = nullptr;
};

}  // namespace game
