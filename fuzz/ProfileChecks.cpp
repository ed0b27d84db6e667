/*
 * Checks a saved profile in stages, aborting through Fail at the first broken rule.
 * CheckReadRecord tests the fields alone, CheckRecordRoundTrip sends the record through the shared
 * store, and CheckApplied loads it into a new UserDataController. CheckApplied then takes a
 * snapshot of that controller and puts it through the first two checks, so what the profile would
 * save is held to the same rules as what it read. The where text travels along to name the source
 * in the failure message.
 */
#include "fuzz/ProfileChecks.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Resources.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/app/DependencyInjector.h"
#include "game/data/DB.h"
#include "game/profile/TryCatchPrefs.h"
#include "game/profile/UserDataController.h"

namespace fuzz {

game::DB& SharedDesign() {
    static game::DB* db = [] {
        // Brings the shared engine up before the database is resolved and loaded.
        SharedEngine();
        game::DB* d = DI::DependencyInjector::Resolve<game::DB>();
        d->LoadDictionariesFromResources();
        // Stopping here on a missing data holder is what lets CheckApplied dereference
        // dataHolder() without a test.
        if (!d->dataHolder()) Fail(__FILE__, __LINE__, "the shipped design file does not load");
        return d;
    }();
    return *db;
}

void CheckReadRecord(const game::UserDataSaveHolder& r, const std::string& where) {
    // Each failure reports the line inside this lambda, so the text in what is the part that tells
    // the checks apart.
    auto check = [&](bool ok, const char* what) {
        if (!ok) Fail(__FILE__, __LINE__, where + ": the read record has " + what);
    };
    check(r.softMoney >= 0 && r.hardMoney >= 0, "negative money");
    check(r.currentTrack >= 1, "a track below 1");
    check(r.zombiesCounter >= 0 && r.totalZombiesCounter >= 0, "a negative zombie counter");
    check(r.watchedAdForCars >= 0 && r.watchedAdForCarColors >= 0, "a negative ad counter");
    check(r.firstPlacePointsToUnlockCar >= 0, "negative first-place points");
    check(r.lastTrackRateUsWasShowed >= 0, "a negative rate-us track");
    // Only NaN and the infinities are refused; no range is imposed on the value.
    check(std::isfinite(r.userSettings.Sensetivity), "a sensitivity that is not finite");
    for (const auto& u : r.carUpgardeLvls) {
        // Compared as a number because a value read from data can lie outside the named
        // enumerators.
        const int t = static_cast<int>(u.upgradeType);
        check(t >= 0 && t <= 2, "an unknown upgrade type");
        check(u.lvl >= 0, "a negative upgrade level");
    }
}

void CheckRecordRoundTrip(const game::UserDataSaveHolder& r, const std::string& where) {
    SharedEngine();
    auto& store = SharedPrefs();
    const char* key = "fuzz_round_trip";
    game::TryCatchPrefs::SaveObject(key, r);
    const auto back = game::TryCatchPrefs::LoadObject<game::UserDataSaveHolder>(key);
    // The store is shared by all inputs. Deleting the key keeps a later round trip whose write
    // fails from reading this record back.
    store.DeleteKey(key);
    if (!back) Fail(__FILE__, __LINE__, where + ": a written record does not read back");
    if (!(*back == r))
        Fail(__FILE__, __LINE__,
             where + ": the record read back differs: " + engine::json::ToJsonText(r) + " became " +
                 engine::json::ToJsonText(*back));
}

void CheckApplied(const game::UserDataSaveHolder& r, const std::string& where) {
    // The design is loaded before the profile is constructed, because the profile reads it.
    const game::JSONDataHolder& design = *SharedDesign().dataHolder();
    game::UserDataController profile;
    profile.LoadSavedUserData(&r);
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) Fail(__FILE__, __LINE__, where + ": after applying the record, " + what);
    };
    check(!profile.unlockedCars.empty(), "no car is unlocked");
    check(std::find(profile.unlockedCars.begin(), profile.unlockedCars.end(), profile.LastSelectedCarId) !=
              profile.unlockedCars.end(),
          "the selected car is not unlocked");
    // A design car with no entry in carsUnlockedColors leaves has false and fails as well. If a
    // car has several entries, one holding the default colour is enough.
    for (const auto& car : design.cars) {
        bool has = false;
        for (const auto& c : profile.carsUnlockedColors)
            if (c.carId == car.id)
                has = has || std::find(c.unlockedColors.begin(), c.unlockedColors.end(),
                                       car.defaultColorId) != c.unlockedColors.end();
        check(has, "car " + std::to_string(car.id) + " lacks its default colour");
    }
    // The upper bound is inclusive: with a limit of 10, a counter of 10 passes and 11 fails.
    check(profile.zombiesCounter() >= 0 &&
              profile.zombiesCounter() <= design.bonusSettings.zombiesCountToBonusLevel,
          "the zombie counter is outside 0..zombiesCountToBonusLevel");
    check(profile.firstPlacePointsToUnlockCar() >= 0, "the first-place points are negative");
    // The added "(snapshot)" shows whether the incoming record or the one produced by the live
    // profile broke a rule.
    const game::UserDataSaveHolder snapshot(&profile, std::chrono::system_clock::now());
    CheckReadRecord(snapshot, where + " (snapshot)");
    CheckRecordRoundTrip(snapshot, where + " (snapshot)");
}

}  // namespace fuzz
