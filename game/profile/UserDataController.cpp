/*
 * Holds the live profile and applies its rules to it. A saved record enters through
 * LoadSavedUserData and ApplySavedUserData, which put back the invariants; the TryUnlock methods
 * then check price and ownership against the design data, change the lists and counters, and end
 * in SaveUserDataLocalAndOnCloud, which takes a snapshot and hands it to the profile provider.
 * Every design lookup goes through Design(), which may give nullptr, so each user of it has an
 * answer for that case. Change handlers run synchronously inside the setters, which makes the
 * order of steps around a setter matter.
 */
#include "game/profile/UserDataController.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "game/data/DB.h"
#include "game/profile/TryCatchPrefs.h"
#include "game/profile/UserSaveDataManager.h"

DI_REGISTER_DEPENDENCIES(game::UserDataController);

namespace game {

namespace log = engine::log;

namespace {

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

UserDataController::UserDataController() {
    // Fills dbManager through the field listed in DependencyFields. While it is null, Design()
    // gives nullptr and the lookups find nothing.
    DI::DependencyInjector::InjectObjectsInto(this);
}

// --- Values with rules ---

void UserDataController::SetHardMoney(int value) {
    if (value == m_hardMoney) return;
    // Stored before the event is raised, so a handler that reads hardMoney() already sees the new
    // value.
    m_hardMoney = value;
    onHardMoneyChanged.Invoke(m_hardMoney);
}

void UserDataController::SetSoftMoney(int value) {
    if (value == m_softMoney) return;
    m_softMoney = value;
    onSoftMoneyChanged.Invoke(m_softMoney);
}

void UserDataController::SetZombiesCounter(int value) {
    // The comparison is made before clamping: setting a value above the limit while the counter is
    // full stores nothing new but still tells the HUD where the counter stands.
    if (value == m_zombiesCounter) return;
    // With a limit of 50 and a counter of 48, the value 53 is stored as 50 and the handlers get
    // 50. With no design data the limit is 0, so whatever is set ends as 0.
    m_zombiesCounter = std::clamp(value, 0, ZombiesCountToBonusLevel());
    onZombiesCounterChanged.Invoke(m_zombiesCounter);
}

void UserDataController::SetFirstPlacePointsToUnlockCar(int value) {
    if (value == m_firstPlacePointsToUnlockCar) return;
    m_firstPlacePointsToUnlockCar = std::max(value, 0);
}

// --- Queries ---

bool UserDataController::IsCarUnlocked(int carId) const {
    return Contains(unlockedCars, carId);
}

bool UserDataController::IsCarColorUnlocked(int carId, int colorId) const {
    // The first entry for the car decides, which relies on there being at most one entry per car.
    for (const auto& entry : carsUnlockedColors)
        if (entry.carId == carId) return Contains(entry.unlockedColors, colorId);
    return false;
}

int UserDataController::GetCurrentUpgradeLvl(UpgradeType upgradeType) const {
    for (const auto& entry : carUpgardeLvls)
        if (entry.upgradeType == upgradeType) return entry.lvl;
    return 0;
}

// The result points into the design data and is not owned by the caller. The test for a cost of at
// least 1 leaves out cars that have no price in points, as TryUnlockCarForFirstPlacePoints does.
const CarMeta* UserDataController::GetNextCarToUnlockForFirstPlace() const {
    const JSONDataHolder* design = Design();
    if (!design) return nullptr;
    for (const auto& car : design->cars) {
        if (car.firstPlacePointsCost >= 1 && !IsCarUnlocked(car.id) &&
            !Contains(firstPlaceMissedCarIds, car.id))
            return &car;
    }
    return nullptr;
}

const CarColor* UserDataController::GetLastSelectedCorColorForCar(int carId) const {
    for (const auto& selected : lastSelectedCarColors) {
        if (selected.carId != carId) continue;
        if (const CarColor* color = FindColor(selected.colorId)) return color;
        // The car's entry names a colour the design data does not have. With one entry per car
        // there is nothing more to search, so the default colour is tried next.
        break;
    }
    if (const CarMeta* car = FindCar(carId))
        if (const CarColor* color = FindColor(car->defaultColorId)) return color;
    log::Errorf("Cant find any color for carId={}", carId);
    const JSONDataHolder* design = Design();
    if (!design || design->carColors.empty()) return nullptr;
    return &design->carColors.front();
}

// --- Changes ---

void UserDataController::SetCurrentUpgradeLvl(UpgradeType upgradeType, int newLvl) {
    for (auto& entry : carUpgardeLvls) {
        if (entry.upgradeType == upgradeType) {
            entry.lvl = newLvl;
            return;
        }
    }
    carUpgardeLvls.push_back({upgradeType, newLvl});
}

void UserDataController::AddUnlockedCarColor(int carId, int carColorId) {
    for (auto& entry : carsUnlockedColors) {
        if (entry.carId != carId) continue;
        // The check keeps the colour list free of repeats, so adding the default colours again on
        // every load does not make it grow.
        if (!Contains(entry.unlockedColors, carColorId)) entry.unlockedColors.push_back(carColorId);
        return;
    }
    carsUnlockedColors.push_back({carId, {carColorId}});
}

void UserDataController::SetLastSelectedCarColor(int carId, int colorId) {
    for (auto& entry : lastSelectedCarColors) {
        if (entry.carId == carId) {
            entry.colorId = colorId;
            return;
        }
    }
    lastSelectedCarColors.push_back({carId, colorId});
}

// --- Unlocks ---

bool UserDataController::TryUnlockCarsForAd() {
    const JSONDataHolder* design = Design();
    if (!design) return false;
    // New cars are gathered apart from unlockedCars, so that a save happens only when there is
    // something to add. The test against this list keeps an id that occurs twice in the design
    // data from being added twice. With 3 ads watched, locked cars costing 1, 3 and 5 ads give the
    // first two.
    std::vector<int> unlocked;
    for (const auto& car : design->cars)
        if (!IsCarUnlocked(car.id) && !Contains(unlocked, car.id) && car.adCost <= m_watchedAdForCars)
            unlocked.push_back(car.id);
    if (unlocked.empty()) return false;
    unlockedCars.insert(unlockedCars.end(), unlocked.begin(), unlocked.end());
    SaveUserDataLocalAndOnCloud();
    return true;
}

bool UserDataController::TryUnlockCarForHardMoney(int carId) {
    const CarMeta* car = FindCar(carId);
    if (!car || IsCarUnlocked(carId)) return false;
    if (m_hardMoney < car->gemsCost) return false;
    // The car is added before the gems are paid, because SetHardMoney runs the gem handlers at
    // once and they then find the car unlocked. The save comes last so that the record holds both
    // changes.
    unlockedCars.push_back(carId);
    SetHardMoney(m_hardMoney - car->gemsCost);
    SaveUserDataLocalAndOnCloud();
    return true;
}

bool UserDataController::TryUnlockCarForFirstPlacePoints(int carId) {
    const CarMeta* car = FindCar(carId);
    if (!car || IsCarUnlocked(carId)) return false;
    if (car->firstPlacePointsCost <= 0 || m_firstPlacePointsToUnlockCar < car->firstPlacePointsCost)
        return false;
    unlockedCars.push_back(carId);
    // Only the price is taken: 7 points and a cost of 5 leave 2 towards the next car.
    SetFirstPlacePointsToUnlockCar(m_firstPlacePointsToUnlockCar - car->firstPlacePointsCost);
    SaveUserDataLocalAndOnCloud();
    return true;
}

bool UserDataController::TryUnlockCarColorForAd(int carId, int colorId) {
    if (!IsCarUnlocked(carId) || IsCarColorUnlocked(carId, colorId)) return false;
    const CarColor* color = FindColor(colorId);
    if (!color) return false;
    if (m_watchedAdForCarColors < color->adCost) return false;
    AddUnlockedCarColor(carId, colorId);
    // Surplus ads are not carried over: 3 watched for a colour costing 2 still leaves 0.
    m_watchedAdForCarColors = 0;
    SaveUserDataLocalAndOnCloud();
    return true;
}

// --- Persistence ---

void UserDataController::LoadSavedUserData(const UserDataSaveHolder* record) {
    // Declared outside the if, because record may point to it until ApplySavedUserData returns.
    UserDataSaveHolder fallback;
    if (!record) {
        log::Info("LoadSavedUserData userSavedData is null! Use defaults!");
        record = &fallback;
    }
    ApplySavedUserData(record);
}

void UserDataController::ApplySavedUserData(const UserDataSaveHolder* record) {
    UserDataSaveHolder fallback;
    if (!record) {
        log::Info("ApplySavedUserData savedUserData is null!");
        record = &fallback;
    }
    const UserDataSaveHolder& r = *record;
    m_scores = r.scores;
    // The setters are used instead of plain assignment so that the displays are told. Their
    // handlers run while the fields assigned further down, such as unlockedCars, still hold their
    // earlier values.
    SetHardMoney(r.hardMoney);
    SetSoftMoney(r.softMoney);
    SetZombiesCounter(r.zombiesCounter);
    SetFirstPlacePointsToUnlockCar(r.firstPlacePointsToUnlockCar);
    m_currentTrack = r.currentTrack;
    userSettings = r.userSettings.Clone();
    // A value that is not finite stays in userSettings for now; TakeGoodSensetivity replaces it at
    // the next snapshot.
    if (std::isfinite(userSettings.Sensetivity)) m_lastGoodSensetivity = userSettings.Sensetivity;

    unlockedCars = r.unlockedCars;
    if (unlockedCars.empty()) {
        const JSONDataHolder* design = Design();
        unlockedCars.push_back(design ? design->commonSettings.unlockedByDefaultCarId
                                      : CommonSettings{}.unlockedByDefaultCarId);
    }
    LastSelectedCarId = r.LastSelectedCarId;
    // Must follow the step above: front() needs a list that is not empty.
    if (!IsCarUnlocked(LastSelectedCarId)) LastSelectedCarId = unlockedCars.front();

    m_watchedAdForCars = r.watchedAdForCars;
    m_watchedAdForCarColors = r.watchedAdForCarColors;
    firstPlaceMissedCarIds = r.firstPlaceMissedCarIds;
    carUpgardeLvls = r.carUpgardeLvls;
    carsUnlockedColors = r.carsUnlockedColors;
    // Must come after the list is copied from the record, which would otherwise overwrite the
    // added defaults. It also gives cars that are new in the design data their first colour entry.
    if (const JSONDataHolder* design = Design())
        for (const auto& car : design->cars) AddUnlockedCarColor(car.id, car.defaultColorId);
    lastSelectedCarColors = r.lastSelectedCarColors;

    lastTrackRateUsWasShowed = r.lastTrackRateUsWasShowed;
    rateUsWasRated = r.rateUsWasRated;
    policyAccepted = r.policyAccepted;
    totalZombiesCounter = r.totalZombiesCounter;
}

void UserDataController::SaveUserDataLocalAndOnCloud() {
    // Taking the snapshot calls TakeGoodSensetivity, so a save can also correct the live
    // sensitivity.
    UserDataSaveHolder record(this, std::chrono::system_clock::now());
    IUserSavedDataProvider* provider = UserSaveDataManager::GetUserSaveDataProvider();
    if (!provider) {
        // Before the provider exists (tests, tools) the profile still reaches the local store.
        log::Warning(
            "SaveUserDataLocalAndOnCloud: no profile provider yet; the profile is saved locally only");
        TryCatchPrefs::SaveObject(UserDataSaveHolder::PREFS_KEY, record);
        return;
    }
    provider->SetLocalSavedData(record);
    provider->SaveUserSavedDataOnCloud(record);
}

float UserDataController::TakeGoodSensetivity() {
    if (std::isfinite(userSettings.Sensetivity)) {
        m_lastGoodSensetivity = userSettings.Sensetivity;
    } else {
        log::Warningf("The steering sensitivity is not a number; the last good value {} is kept",
                      m_lastGoodSensetivity);
        userSettings.Sensetivity = m_lastGoodSensetivity;
    }
    return m_lastGoodSensetivity;
}

// --- Design lookups ---

const JSONDataHolder* UserDataController::Design() const {
    return dbManager ? dbManager->dataHolder() : nullptr;
}

const CarMeta* UserDataController::FindCar(int carId) const {
    const JSONDataHolder* design = Design();
    if (!design) return nullptr;
    for (const auto& car : design->cars)
        if (car.id == carId) return &car;
    return nullptr;
}

const CarColor* UserDataController::FindColor(int colorId) const {
    const JSONDataHolder* design = Design();
    if (!design) return nullptr;
    for (const auto& color : design->carColors)
        if (color.id == colorId) return &color;
    return nullptr;
}

int UserDataController::ZombiesCountToBonusLevel() const {
    const JSONDataHolder* design = Design();
    // std::clamp requires the lower bound not to exceed the upper one, so a negative limit is
    // raised to 0 here.
    return design ? std::max(design->bonusSettings.zombiesCountToBonusLevel, 0) : 0;
}

}  // namespace game
