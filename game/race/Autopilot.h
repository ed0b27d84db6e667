#pragma once
// Autopilot: a finger that plays whole races through the touch input, the path a player's finger
// takes. It touches the input area to start a race, then reads the four lanes ahead of the car
// (the bots' lane probe) and holds the finger over the clearest one; at the finish it notes the
// race's result, lets go and starts the next race, and asks the engine to quit after the last.
//
// One result line per race goes to the `onRaceResult` callback (the command line prints it).
#include <cstdint>
#include <functional>
#include <string>
#include "engine/core/Component.h"
#include "game/race/CarBot.h"

namespace game {

struct AutopilotRaceResult {
    int race = 0;  // 1-based
    int trackNum = 0;
    bool bonusLevel = false;
    int place = 0;
    float coinsFromCoins = 0.0f, coinsFromZombies = 0.0f, coinsFromTurn360 = 0.0f;
    int coins = 0, zombies = 0, turn360s = 0;
    int collisions = 0;
    std::int64_t frames = 0;
    double simulatedSeconds = 0.0;
    bool finished = false;  // false: the race hit the frame limit
    // One JSON object on one line.
    std::string ToJson() const;
};

class Autopilot final : public engine::Component {
public:
    int races = 1;
    // Frames one race may take before it is given up (counted as unfinished), at 60 per second.
    std::int64_t maxFramesPerRace = 60 * 60 * 10;
    std::function<void(const AutopilotRaceResult&)> onRaceResult;

    int racesDone() const { return m_racesDone; }
    // The x (metres) the autopilot steers for, given the probed lanes and the car's x.
    static float ChooseLane(const LinesDataHolder& lanes, float carX);

    void Update() override;

private:
    void Finger(bool down, float x, float y);
    void Report(bool finished);
    void NextRace();
    LinesDataHolder m_lanes;
    bool m_fingerDown = false;
    bool m_reported = false;
    bool m_panelMade = false;  // the fallback panel without a panel manager (tests) is made once
    int m_racesDone = 0;
    int m_waitFrames = 0;
    float m_targetX = 0.0f;
    std::int64_t m_raceStartFrame = -1;
    double m_raceStartTime = 0.0;
};

}  // namespace game
