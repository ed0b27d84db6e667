#pragma once
// UserDataController: the live player profile. Coins (soft money) and gems (hard money), the zombie
// counters, the track number, first-place points towards the next car, unlocked cars and colours,
// upgrade levels, the player's options and a few garage flags; the rules by which cars and colours
// are unlocked; and the way the profile becomes a saved record (UserDataSaveHolder) and back.
//
// One instance, created empty by the game manager and filled once by LoadSavedUserData when the
// profile provider has finished. Until then every number is 0 (currentTrack included) and every list
// is empty. The design database is injected in the constructor.
//
// After ApplySavedUserData:
//  - unlockedCars is never empty, and LastSelectedCarId is one of them;
//  - every design car has a CarColors entry holding its defaultColorId;
//  - zombiesCounter lies in 0..zombiesCountToBonusLevel, firstPlacePointsToUnlockCar >= 0.
//
// Main thread only. No operation throws on ordinary input.

#include <vector>

#include "game/app/DependencyInjector.h"
#include "game/data/DB.h"
#include "game/data/DesignRecords.h"
#include "game/profile/UserDataSaveHolder.h"
#include "game/profile/ValueChangedEvent.h"

namespace game {

class UserDataController {
public:
    static auto DependencyFields() {
        return DI::Dependencies<UserDataController>().Field("dbManager", &UserDataController::dbManager);
    }

    // Has the design database injected.
    UserDataController();
    UserDataController(const UserDataController&) = delete;
    UserDataController& operator=(const UserDataController&) = delete;

    // --- Values with rules ---

    int Scores() const { return m_scores; }

    int hardMoney() const { return m_hardMoney; }
    // An equal value does nothing; otherwise stores it and raises onHardMoneyChanged.
    void SetHardMoney(int value);
    int softMoney() const { return m_softMoney; }
    // An equal value does nothing; otherwise stores it and raises onSoftMoneyChanged.
    void SetSoftMoney(int value);
    int zombiesCounter() const { return m_zombiesCounter; }
    // An equal value does nothing; otherwise clamps it to 0..zombiesCountToBonusLevel, stores it and
    // raises onZombiesCounterChanged with the clamped value.
    void SetZombiesCounter(int value);
    int firstPlacePointsToUnlockCar() const { return m_firstPlacePointsToUnlockCar; }
    // An equal value does nothing; otherwise a negative value becomes 0.
    void SetFirstPlacePointsToUnlockCar(int value);

    int currentTrack() const { return m_currentTrack; }
    void SetCurrentTrack(int value) { m_currentTrack = value; }
    int watchedAdForCars() const { return m_watchedAdForCars; }
    void SetWatchedAdForCars(int value) { m_watchedAdForCars = value; }
    int watchedAdForCarColors() const { return m_watchedAdForCarColors; }
    void SetWatchedAdForCarColors(int value) { m_watchedAdForCarColors = value; }
    // Add one ad each; nothing is saved.
    void AddWatchedAdForCars() { ++m_watchedAdForCars; }
    void AddWatchedAdForCarColors() { ++m_watchedAdForCarColors; }

    // Raised with the new value by the setters above.
    ValueChangedEvent<int> onHardMoneyChanged;
    ValueChangedEvent<int> onSoftMoneyChanged;
    ValueChangedEvent<int> onZombiesCounterChanged;

    // --- Plain fields ---

    int totalZombiesCounter = 0;  // zombies over the whole game, never clamped or reset
    UserSettings userSettings;
    std::vector<int> unlockedCars;  // in the order of unlocking
    int LastSelectedCarId = 0;
    std::vector<int> firstPlaceMissedCarIds;              // cars declined as first-place rewards
    std::vector<CarUpgradeLvlHolder> carUpgardeLvls;      // at most one entry per upgrade type
    std::vector<CarColors> carsUnlockedColors;            // at most one entry per car
    std::vector<SelectedCarColor> lastSelectedCarColors;  // at most one entry per car
    int lastTrackRateUsWasShowed = 0;
    bool rateUsWasRated = false;
    bool policyAccepted = false;

    // --- Queries ---

    bool IsCarUnlocked(int carId) const;
    // False for a car without a colour entry.
    bool IsCarColorUnlocked(int carId, int colorId) const;
    // The bought level, 0 when none was bought.
    int GetCurrentUpgradeLvl(UpgradeType upgradeType) const;
    // The first design car (design order) with firstPlacePointsCost >= 1 that is neither unlocked nor
    // declined; nullptr when there is none.
    const CarMeta* GetNextCarToUnlockForFirstPlace() const;
    // The car's last chosen colour, else its default colour, else (logged "Cant find any color for
    // carId=N") the first design colour; nullptr only when the design data lists no colours.
    const CarColor* GetLastSelectedCorColorForCar(int carId) const;

    // --- Changes (none of them saves) ---

    void SetCurrentUpgradeLvl(UpgradeType upgradeType, int newLvl);
    void AddUnlockedCarColor(int carId, int carColorId);
    void SetLastSelectedCarColor(int carId, int colorId);

    // --- Unlocks (each saves on success) ---

    // Unlocks every locked design car whose adCost <= watchedAdForCars (a running total that is not
    // spent), so one ad can unlock several cars. False when none qualifies.
    bool TryUnlockCarsForAd();
    // False for an unknown or unlocked car, or too few gems; otherwise pays gemsCost.
    bool TryUnlockCarForHardMoney(int carId);
    // False for an unknown or unlocked car, a car without a point cost, or too few points; otherwise
    // pays firstPlacePointsCost.
    bool TryUnlockCarForFirstPlacePoints(int carId);
    // False for a locked car, a colour it already has, an unknown colour, or too few ads watched;
    // otherwise unlocks it and spends the whole colour-ad counter.
    bool TryUnlockCarColorForAd(int carId, int colorId);

    // --- Persistence ---

    // A missing record is logged ("LoadSavedUserData userSavedData is null! Use defaults!") and
    // replaced by a new default one; then ApplySavedUserData.
    void LoadSavedUserData(const UserDataSaveHolder* record);
    // Fills the profile from `record` (a missing one is logged and taken as a new default record)
    // and restores the invariants above. Events fire for gems, coins, then zombies, each only when
    // the value changes.
    void ApplySavedUserData(const UserDataSaveHolder* record);
    // Writes a snapshot locally at once and starts the cloud upload when signed in; returns at once.
    void SaveUserDataLocalAndOnCloud();

    // The last steering sensitivity that was a finite number (what a snapshot writes in place of a
    // value that is not).
    float lastGoodSensetivity() const { return m_lastGoodSensetivity; }
    // Called by the snapshot: a finite sensitivity becomes the last good one; any other is logged
    // and replaced, in the live settings too, by the last good one.
    float TakeGoodSensetivity();

    DB* db() const { return dbManager; }

private:
    const JSONDataHolder* Design() const;
    const CarMeta* FindCar(int carId) const;
    const CarColor* FindColor(int colorId) const;
    int ZombiesCountToBonusLevel() const;

    DB* dbManager = nullptr;

    int m_scores = 0;
    int m_hardMoney = 0;
    int m_softMoney = 0;
    int m_zombiesCounter = 0;
    int m_firstPlacePointsToUnlockCar = 0;
    int m_currentTrack = 0;
    int m_watchedAdForCars = 0;
    int m_watchedAdForCarColors = 0;
    float m_lastGoodSensetivity = UserSettings{}.Sensetivity;
};

}  // namespace game
