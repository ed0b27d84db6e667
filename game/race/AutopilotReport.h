#pragma once
// What the autopilot reports after each race: the race itself, what the results screen paid and
// how, the upgrades bought in the garage before it, and the profile afterwards. ToJson gives one
// JSON object on one line (README's autopilot section lists the fields).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/CarUpgrade.h"

namespace game {

class UserDataController;

// The profile figures the report shows, taken at one moment.
struct AutopilotProfile {
    int coins = 0, gems = 0;
    int track = 0;
    int zombiesCounter = 0, totalZombies = 0;
    int carPoints = 0;  // first-place points towards the next car
    int selectedCar = 0;
    int upgrades[3] = {0, 0, 0};                           // level by UpgradeType
    std::vector<int> cars;                                 // unlocked, in the order of unlocking
    std::vector<std::pair<int, std::vector<int>>> colors;  // car id -> colours unlocked for it
    std::vector<int> missedCars;                           // declined at 100 %

    static AutopilotProfile Take(const UserDataController& profile);
    std::string ToJson() const;
};

// One upgrade level bought in the garage.
struct AutopilotPurchase {
    UpgradeType type = UpgradeType::Speed;
    int lvl = 0;    // the level bought
    int price = 0;  // coins, as the button showed it
};

// What the results screen paid. A source is "claim" (the plain button), "ad" (a watched video
// paid the multiplied reward) or "none".
struct AutopilotRewards {
    int raceCoins = 0;  // paid as the screen opened
    int gems = 0;
    std::string gemsSource = "none";
    int bonusCoins = 0;  // a bonus level's coins paid again by its claim or ad
    std::string bonusSource = "none";
    bool multiplied = false;  // an ad multiplied the gems or the bonus coins
    int carPointsAdded = 0;
    int carUnlocked = 0;               // car id, 0 for none
    int colorUnlocked = 0;             // colour id, 0 for none
    int adsWatched = 0;                // videos closed after their countdown
    std::vector<std::string> pressed;  // the results buttons the finger pressed, in order

    std::string ToJson() const;
};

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
    // Set when the race ran in the game's garage-and-results loop.
    bool loop = false;
    std::vector<AutopilotPurchase> upgradesBought;
    bool magnetForAd = false;  // a video in the garage gave the race a magnet
    AutopilotRewards rewards;
    AutopilotProfile profile;

    // One JSON object on one line.
    std::string ToJson() const;
};

const char* UpgradeTypeName(UpgradeType type);

}  // namespace game
