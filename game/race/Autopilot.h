#pragma once
// Autopilot: a finger that plays the game through the touch input, the path a player's finger
// takes, and reports each race.
//
// In the game (a panel manager is there) it plays the whole loop as a player does: it waits for
// the garage, buys the cheapest upgrade it can afford until none is left, taps hold-to-ride and
// touches the input area to start; during the race it reads the four lanes ahead of the car (the
// bots' lane probe) and holds the finger over the clearest one; on the results screen it takes the
// rewards by tapping their buttons (with `watchAds`, the video buttons, closing each house ad once
// its countdown is over) and so goes on to the next race. Dialogs that come up on the way (rate-us,
// privacy, messages, the quit question) are answered through their buttons. A tap is a touch down
// and up at the centre of the button's screen rectangle, made only when that point shows the button
// (nothing covers it), as a player sees before tapping.
//
// On a bare race scene (tests and benchmarks: no panel manager) it brings up the input panel
// itself, races, reports at the finish and restarts the main state, or quits when there is none.
//
// One result line per race goes to `onRaceResult` (the command line prints it), in the game after
// the results screen has led back to the garage, so it holds what was paid and the profile then.
// After the last race it asks the engine to quit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/race/AutopilotReport.h"
#include "game/race/CarBot.h"

namespace engine::ui {
class Button;
}

namespace game {

class BaseGUIPanel;
class GameController;
class GDManager;
class GUIManager;
class MainBottomPanel;
class RaceFinishedPanel;
class UserDataController;

class Autopilot final : public engine::Component {
public:
    int races = 1;
    // Frames one race may take before it is given up (counted as unfinished), at 60 per second.
    std::int64_t maxFramesPerRace = 60 * 60 * 10;
    // Frames the garage or the results screen may hold the finger before the run is given up.
    std::int64_t maxFramesOnScreen = 60 * 120;
    // On the results screen, watch the offered videos instead of claiming plainly.
    bool watchAds = false;
    // In the garage, buy upgrades before each ride while one is affordable.
    bool buyUpgrades = true;
    std::function<void(const AutopilotRaceResult&)> onRaceResult;

    int racesDone() const { return m_racesDone; }
    // The x (metres) the autopilot steers for, given the probed lanes and the car's x.
    static float ChooseLane(const LinesDataHolder& lanes, float carX);

    void Update() override;

private:
    void Finger(bool down, float x, float y);
    // Starts a tap on `button` when it can be tapped now; true when it did.
    bool Tap(engine::ui::Button* button, const std::string& what);
    void ListScene(GameController* gc);
    bool AnswerAd();
    bool AnswerDialogs();
    void Garage(GameController& gc, UserDataController* profile);
    bool BuyUpgrade(MainBottomPanel& bottom);
    void Race(GameController& gc);
    void RaceFinished(GameController& gc);
    void Results(RaceFinishedPanel& panel, UserDataController* profile);
    void TapRewardCard(engine::SceneObject* card, bool& adPressed, int& waited);
    void CaptureRace(GameController& gc, bool finished);
    void Emit(UserDataController* profile);
    void GiveUp(const std::string& why);
    void NextRace();

    LinesDataHolder m_lanes;
    bool m_fingerDown = false;
    bool m_releasePending = false;  // a tap's finger goes up in the next frame
    glm::vec2 m_tapAt{0.0f};
    int m_cooldown = 0;  // frames to let a tap take effect before the next look
    // The scene's managers and panels (shown or hidden), found by a walk over all its objects
    // once every PANEL_LIST_FRAMES frames and whenever the race controller changes: a walk over
    // the thousands of objects of a race for every look cost more than the race's own logic (a
    // headless race ran at 78 times real time). Whether a panel is on screen is asked of it at
    // each look.
    std::vector<engine::Ref<BaseGUIPanel>> m_panels;
    engine::Ref<GUIManager> m_gui;
    engine::Ref<GDManager> m_gd;
    engine::Ref<GameController> m_listedFor;
    std::int64_t m_updates = 0;
    bool m_panelMade = false;
    int m_racesDone = 0;
    int m_waitFrames = 0;
    float m_targetX = 0.0f;
    std::int64_t m_raceStartFrame = -1;
    double m_raceStartTime = 0.0;
    std::int64_t m_screenFrames = 0;  // frames on the current garage or results screen

    // The race being played and reported.
    engine::Ref<GameController> m_raceController;
    bool m_captured = false;  // its figures are taken
    bool m_pending = false;   // a loop report waits for the next garage
    bool m_reported = false;  // a bare scene's race is reported
    bool m_gaveUp = false;    // the race hit the frame limit
    AutopilotRaceResult m_result;
    AutopilotProfile m_atStart, m_atResults;
    bool m_resultsSeen = false;
    int m_gemsBase = 0, m_bonusBase = 0, m_maxCarPoints = 0, m_drivenCar = 0;
    bool m_rewardAdPressed = false, m_carAdPressed = false, m_colorAdPressed = false, m_claimPressed = false,
         m_magnetPressed = false;
    int m_rewardWait = 0, m_offerWait = 0;
    std::vector<AutopilotPurchase> m_bought;
};

}  // namespace game
