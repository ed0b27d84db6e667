#pragma once
// The saved profile: the one stored format of the player's progress, written as compact JSON under
// "user_saved_data" and, as the same UTF-8 text, into the cloud save slot. Keys are the field names
// letter for letter (misspellings included), in declaration order; a stored object that lacks a key
// keeps the new-record default, and unknown keys are ignored.
//
// The profile is read field by field (see UserDataSaveHolder.cpp): a field that is null, of the
// wrong type, or holds a value that does not fit (a number too large for its integer, a negative
// amount of money, an upgrade type the game does not have, a float that is not finite) keeps its
// default with a logged warning, and the rest of the record is kept. A bad element of a list is
// dropped the same way. Only a text that is not JSON, or JSON that is not an object, fails the whole
// record. A steering sensitivity that is not a finite number is never written (the new-record value
// is written instead, with a warning; the snapshot of the live profile writes the last good one).

#include <chrono>
#include <vector>

#include "engine/core/Json.h"
#include "game/data/CarUpgrade.h"

namespace game {

// The player's options.
struct UserSettings {
    float Sensetivity = 1.0f;   // steering sensitivity factor
    bool IsLowQuality = false;  // quality level 0 when true, 1 when false
    bool VibrateOnZombies = false;
    bool VibrateOnCars = true;
    bool VibrateOnObstacles = false;

    UserSettings Clone() const { return *this; }
    bool operator==(const UserSettings&) const = default;
};
void to_json(engine::Json& j, const UserSettings& v);
void to_json(engine::OrderedJson& j, const UserSettings& v);
void from_json(const engine::Json& j, UserSettings& v);
void from_json(const engine::OrderedJson& j, UserSettings& v);

// The bought level of one upgrade type.
struct CarUpgradeLvlHolder {
    UpgradeType upgradeType = UpgradeType::Speed;  // stored as its integer
    int lvl = 0;
    bool operator==(const CarUpgradeLvlHolder&) const = default;
};
ZR_JSON_RECORD(CarUpgradeLvlHolder, upgradeType, lvl)

// The unlocked colours of one car (ids of the design data's carColors).
struct CarColors {
    int carId = 0;
    std::vector<int> unlockedColors;
    bool operator==(const CarColors&) const = default;
};
ZR_JSON_RECORD(CarColors, carId, unlockedColors)

// The colour last chosen for one car.
struct SelectedCarColor {
    int carId = 0;
    int colorId = 0;
    bool operator==(const SelectedCarColor&) const = default;
};
ZR_JSON_RECORD(SelectedCarColor, carId, colorId)

class UserDataController;

struct UserDataSaveHolder {
    static constexpr const char* PREFS_KEY = "user_saved_data";

    // A new profile with the defaults below (also what the JSON reader starts from).
    UserDataSaveHolder() = default;
    // A snapshot of the live profile: every field copied, the lists as new lists, the settings
    // cloned. The quit time is accepted and not stored. A missing controller is logged
    // ("UserDataSaveHolder userDataController == null!") and throws std::invalid_argument.
    UserDataSaveHolder(UserDataController* userDataController,
                       std::chrono::system_clock::time_point quitTime);

    int scores = 0;  // carried through every load and save unchanged
    int softMoney = 0;
    int hardMoney = 0;
    int currentTrack = 1;
    int zombiesCounter = 0;  // 0..zombiesCountToBonusLevel
    UserSettings userSettings;
    std::vector<int> unlockedCars;
    int LastSelectedCarId = 0;
    int watchedAdForCars = 0;       // over the whole game
    int watchedAdForCarColors = 0;  // towards the next colour; 0 after an unlock
    int firstPlacePointsToUnlockCar = 0;
    std::vector<int> firstPlaceMissedCarIds;
    std::vector<CarUpgradeLvlHolder> carUpgardeLvls;
    std::vector<CarColors> carsUnlockedColors;
    std::vector<SelectedCarColor> lastSelectedCarColors;
    int lastTrackRateUsWasShowed = 0;
    bool rateUsWasRated = false;
    bool policyAccepted = false;
    int totalZombiesCounter = 0;  // never reset

    bool operator==(const UserDataSaveHolder&) const = default;
};
void to_json(engine::Json& j, const UserDataSaveHolder& v);
void to_json(engine::OrderedJson& j, const UserDataSaveHolder& v);
void from_json(const engine::Json& j, UserDataSaveHolder& v);
void from_json(const engine::OrderedJson& j, UserDataSaveHolder& v);

}  // namespace game
