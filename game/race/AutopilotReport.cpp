/*
 * Turns the figures of one race into a single line of JSON. Take copies the profile's values into
 * a plain struct, so the figures stay as they were at that moment while the live profile goes on
 * changing. The nested parts are built as ordered_json, which keeps keys in the order they are
 * written here, and the race's ToJson joins their dumps to a head formatted as text.
 */
#include "game/race/AutopilotReport.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/profile/UserDataController.h"

namespace game {

using Json = nlohmann::ordered_json;

// The switch has no default, so a compiler can warn when an enumerator is added without a name; a
// value outside the enum falls through to "unknown".
const char* UpgradeTypeName(UpgradeType type) {
    switch (type) {
        case UpgradeType::Speed:
            return "speed";
        case UpgradeType::Coins:
            return "coins";
        case UpgradeType::StartBoost:
            return "startBoost";
    }
    return "unknown";
}

AutopilotProfile AutopilotProfile::Take(const UserDataController& p) {
    AutopilotProfile s;
    s.coins = p.softMoney();
    s.gems = p.hardMoney();
    s.track = p.currentTrack();
    s.zombiesCounter = p.zombiesCounter();
    s.totalZombies = p.totalZombiesCounter;
    s.carPoints = p.firstPlacePointsToUnlockCar();
    s.selectedCar = p.LastSelectedCarId;
    // Each level is stored at the index of its enum value, so those values must stay within 0 to
    // 2. A further type needs a larger array and an entry both here and in ProfileJson's list.
    for (UpgradeType t : {UpgradeType::Speed, UpgradeType::Coins, UpgradeType::StartBoost})
        s.upgrades[static_cast<int>(t)] = p.GetCurrentUpgradeLvl(t);
    s.cars = p.unlockedCars;
    for (const CarColors& c : p.carsUnlockedColors) s.colors.emplace_back(c.carId, c.unlockedColors);
    s.missedCars = p.firstPlaceMissedCarIds;
    return s;
}

namespace {

// Under the names of the saved profile record, so a line's profile reads (and is checked) like
// the stored one.
Json ProfileJson(const AutopilotProfile& p) {
    Json upgrades = Json::array();
    // Levels of 0 are left out: with upgrades {2, 0, 1} only the entries at indexes 0 and 2 give a
    // record.
    for (UpgradeType t : {UpgradeType::Speed, UpgradeType::Coins, UpgradeType::StartBoost})
        if (const int lvl = p.upgrades[static_cast<int>(t)]; lvl > 0)
            upgrades.push_back(Json{{"upgradeType", static_cast<int>(t)}, {"lvl", lvl}});
    Json colors = Json::array();
    for (const auto& [car, ids] : p.colors) colors.push_back(Json{{"carId", car}, {"unlockedColors", ids}});
    // Each inner pair starts with a string, which makes nlohmann read the braces as an object and
    // not as an array. The spelling "carUpgardeLvls" is part of the output, so changing it changes
    // the key for whoever reads the line.
    return Json{{"softMoney", p.coins},
                {"hardMoney", p.gems},
                {"currentTrack", p.track},
                {"zombiesCounter", p.zombiesCounter},
                {"totalZombiesCounter", p.totalZombies},
                {"firstPlacePointsToUnlockCar", p.carPoints},
                {"LastSelectedCarId", p.selectedCar},
                {"carUpgardeLvls", upgrades},
                {"unlockedCars", p.cars},
                {"carsUnlockedColors", colors},
                {"firstPlaceMissedCarIds", p.missedCars}};
}

Json RewardsJson(const AutopilotRewards& r) {
    return Json{{"raceCoins", r.raceCoins},
                {"gems", r.gems},
                {"gemsSource", r.gemsSource},
                {"bonusCoins", r.bonusCoins},
                {"bonusSource", r.bonusSource},
                {"multiplied", r.multiplied},
                {"carPoints", r.carPointsAdded},
                {"carUnlocked", r.carUnlocked},
                {"colorUnlocked", r.colorUnlocked},
                {"adsWatched", r.adsWatched},
                {"pressed", r.pressed}};
}

}  // namespace

std::string AutopilotProfile::ToJson() const {
    return ProfileJson(*this).dump();
}

std::string AutopilotRewards::ToJson() const {
    return RewardsJson(*this).dump();
}

std::string AutopilotRaceResult::ToJson() const {
    // Doubled braces print as single ones. The head leaves its object open for the optional
    // fields, and the last append closes it; the arguments must keep the order of the
    // placeholders. Seconds get two decimals, so 61.5 prints as 61.50.
    std::string line = fmt::format(
        "{{\"race\":{},\"trackNum\":{},\"bonusLevel\":{},\"place\":{},\"finished\":{},"
        "\"raceCoins\":{{\"coin\":{},\"zombie\":{},\"turn360\":{}}},\"coins\":{},\"zombies\":{},"
        "\"turn360s\":{},\"collisions\":{},\"frames\":{},\"simulatedSeconds\":{:.2f}",
        race, trackNum, bonusLevel, place, finished, coinsFromCoins, coinsFromZombies, coinsFromTurn360,
        coins, zombies, turn360s, collisions, frames, simulatedSeconds);
    // A race outside the loop lacks these keys altogether. dump() without an indent adds no line
    // breaks, which keeps the report on one line.
    if (loop) {
        Json bought = Json::array();
        for (const AutopilotPurchase& b : upgradesBought)
            bought.push_back(Json{{"type", UpgradeTypeName(b.type)}, {"lvl", b.lvl}, {"price", b.price}});
        line += ",\"upgradesBought\":" + bought.dump();
        line += fmt::format(",\"magnetForAd\":{}", magnetForAd);
        line += ",\"rewards\":" + rewards.ToJson();
        line += ",\"profile\":" + profile.ToJson();
    }
    line += "}";
    return line;
}

}  // namespace game
