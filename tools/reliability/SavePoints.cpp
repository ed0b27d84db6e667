/*
 * Turns a step number into a repeatable change of the live profile, saves it, and describes or
 * checks a profile afterwards. PlayStep stamps the number into the profile, adds a race's income
 * and then picks the save point by the step's remainder. The unlock cases first make sure that
 * something is left to unlock, so the cycle can go on for as many steps as the driver asks.
 * StateLine and CheckInvariants only read the profile, so they serve a played one and a freshly
 * loaded one alike.
 */
#include "tools/reliability/SavePoints.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Json.h"
#include "game/profile/TryCatchPrefs.h"
#include "game/race/GameController.h"

namespace reliability {

namespace {

// The holder is dereferenced unchecked, so the design data must be loaded before a step is played.
const game::JSONDataHolder& Design(const SaveRig& rig) {
    return *rig.db().dataHolder();
}

// A track record the size of a generated one: a few dozen placements, numbered by the step.
game::GeneratedTrackData TrackFor(long seq, int trackNum) {
    // Everything here follows from the step and the track number, so a repeated step builds the
    // same record. Step 9 gives length 1700, one bot and no bonus level.
    game::GeneratedTrackData track;
    track.trackLength = 1500.0f + static_cast<float>(seq % 7) * 100.0f;
    track.trackNum = trackNum;
    track.botsCount = static_cast<int>(seq % 4);
    track.botSettingsId = fmt::format("step{}", seq);
    track.isBonusLevel = seq % 11 == 0;
    float z = 40.0f;
    // Each placement starts where the one before ended. For step 9 the first is {10, 40, 110}: 1 +
    // 9 % 20, then a length of 30 + 4 * 10 added to 40.
    for (int i = 0; i < 30; ++i) {
        const float length = 30.0f + static_cast<float>((seq + i) % 5) * 10.0f;
        track.generatedTrack.push_back({1 + static_cast<int>((seq + i) % 20), z, z + length});
        z += length;
    }
    return track;
}

// Makes some car locked again once every car is unlocked, so the unlock save points keep saving.
// The selected car stays unlocked.
const game::CarMeta* SomeLockedCar(SaveRig& rig, long seq) {
    game::UserDataController& p = rig.profile();
    const auto& cars = Design(rig).cars;
    for (const auto& car : cars)
        if (!p.IsCarUnlocked(car.id)) return &car;
    // The list and the selection change together, because a selected car that is not unlocked
    // breaks a rule CheckInvariants tests. Nothing is saved here; the caller's save carries the
    // change.
    const int keep = Design(rig).commonSettings.unlockedByDefaultCarId;
    p.unlockedCars = {keep};
    p.LastSelectedCarId = keep;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        // Starting at the step's remainder varies the car after a reset: with 5 cars, step 7
        // begins at index 2 and wraps round.
        const auto& car = cars[(static_cast<std::size_t>(seq) + i) % cars.size()];
        if (!p.IsCarUnlocked(car.id)) return &car;
    }
    // Reached when the design holds no car besides the default one; callers then just save.
    return nullptr;
}

void Save(SaveRig& rig) {
    rig.profile().SaveUserDataLocalAndOnCloud();
}

}  // namespace

const char* Name(SavePoint point) {
    // Without a default label, a compiler that warns about unhandled enumerators points here when
    // a save point is added.
    switch (point) {
        case SavePoint::TrackGenerated:
            return "track-generated";
        case SavePoint::CarForGems:
            return "car-for-gems";
        case SavePoint::CarsForAds:
            return "cars-for-ads";
        case SavePoint::CarForPoints:
            return "car-for-points";
        case SavePoint::ColourForAds:
            return "colour-for-ads";
        case SavePoint::ResultsClaim:
            return "results-claim";
        case SavePoint::PolicyAccepted:
            return "policy-accepted";
        case SavePoint::SettingsClosed:
            return "settings-closed";
        case SavePoint::ApplicationQuit:
            return "application-quit";
        case SavePoint::Count:
            break;
    }
    return "?";
}

SavePoint PointOf(long seq) {
    // Count is 9, so step 8 is the quit save and step 9 starts the cycle again with a generated
    // track. A negative step would give a value outside the enum.
    return static_cast<SavePoint>(seq % static_cast<long>(SavePoint::Count));
}

long StepOf(const game::UserDataController& profile) {
    return profile.totalZombiesCounter;
}

void PlayStep(SaveRig& rig, long seq) {
    game::UserDataController& p = rig.profile();
    // Stamped before anything is saved, so whichever save the step reaches carries its number. The
    // field is an int, which bounds the usable step numbers.
    p.totalZombiesCounter = static_cast<int>(seq);
    // What every race pays in before its save point.
    p.SetSoftMoney(p.softMoney() + 25);
    p.SetZombiesCounter(p.zombiesCounter() + 3);
    switch (PointOf(seq)) {
        case SavePoint::TrackGenerated: {
            // The number goes up first because the stored record carries the new one. The record
            // is then stored under its own key, ahead of the profile.
            p.SetCurrentTrack(p.currentTrack() + 1);
            game::TryCatchPrefs::SaveObject(game::GameController::CURRENT_TRACK_GENERATED_DATA_KEY,
                                            TrackFor(seq, p.currentTrack()));
            Save(rig);
            break;
        }
        case SavePoint::CarForGems: {
            const game::CarMeta* car = SomeLockedCar(rig, seq);
            // Adding the full price to the balance means the purchase cannot fail for lack of
            // gems.
            if (car) p.SetHardMoney(p.hardMoney() + car->gemsCost);
            // A successful purchase gets no extra save, so the step relies on the one made by the
            // purchase code. The explicit save covers a missing car or a refusal; the other unlock
            // cases follow the same pattern.
            if (!car || !p.TryUnlockCarForHardMoney(car->id)) Save(rig);
            break;
        }
        case SavePoint::CarsForAds: {
            // Called for its side effect of locking cars again when all are unlocked; which car it
            // finds does not matter here.
            SomeLockedCar(rig, seq);
            p.AddWatchedAdForCars();
            // When the ads do not yet unlock anything, this save still keeps the one just counted.
            if (!p.TryUnlockCarsForAd()) Save(rig);
            break;
        }
        case SavePoint::CarForPoints: {
            const game::CarMeta* car = SomeLockedCar(rig, seq);
            if (car)
                p.SetFirstPlacePointsToUnlockCar(p.firstPlacePointsToUnlockCar() + car->firstPlacePointsCost);
            if (!car || !p.TryUnlockCarForFirstPlacePoints(car->id)) Save(rig);
            break;
        }
        case SavePoint::ColourForAds: {
            const auto& colours = Design(rig).carColors;
            const game::CarColor* target = nullptr;
            // The loop does not stop at a match, so the last locked colour in design order is
            // taken.
            for (const auto& c : colours)
                if (!p.IsCarColorUnlocked(p.LastSelectedCarId, c.id)) target = &c;
            if (!target) {
                // Every colour of the car is unlocked: keep only its default one.
                for (const auto& car : Design(rig).cars)
                    if (car.id == p.LastSelectedCarId)
                        for (auto& entry : p.carsUnlockedColors)
                            if (entry.carId == car.id) entry.unlockedColors = {car.defaultColorId};
                // Searched again because the reset has just locked colours. If there is still
                // none, target stays null and the step only saves.
                for (const auto& c : colours)
                    if (!p.IsCarColorUnlocked(p.LastSelectedCarId, c.id)) target = &c;
            }
            if (target) {
                // One watched ad for each ad of the price, on top of any left from earlier steps.
                for (int i = 0; i < target->adCost; ++i) p.AddWatchedAdForCarColors();
                p.SetLastSelectedCarColor(p.LastSelectedCarId, target->id);
            }
            if (!target || !p.TryUnlockCarColorForAd(p.LastSelectedCarId, target->id)) Save(rig);
            break;
        }
        case SavePoint::ResultsClaim:
            p.SetHardMoney(p.hardMoney() + 2);
            p.SetSoftMoney(p.softMoney() + 150);
            // Keeps the level cycling from 1 to 9: level 8 becomes 9, and level 9 becomes 9 % 9 +
            // 1, which is 1.
            p.SetCurrentUpgradeLvl(game::UpgradeType::Coins,
                                   p.GetCurrentUpgradeLvl(game::UpgradeType::Coins) % 9 + 1);
            Save(rig);
            break;
        case SavePoint::PolicyAccepted:
            p.policyAccepted = true;
            p.lastTrackRateUsWasShowed = p.currentTrack();
            Save(rig);
            break;
        case SavePoint::SettingsClosed:
            // The volume lives in the device settings, outside the profile. Step 16 sets 0.16, a
            // Sensetivity of 1.1 and low quality on.
            rig.settings().soundVolume.SetValue(static_cast<float>(seq % 100) / 100.0f);
            p.userSettings.Sensetivity = 0.5f + static_cast<float>(seq % 10) / 10.0f;
            p.userSettings.IsLowQuality = seq % 2 == 0;
            p.userSettings.VibrateOnZombies = seq % 3 == 0;
            Save(rig);
            break;
        case SavePoint::ApplicationQuit:
            Save(rig);
            break;
        case SavePoint::Count:
            break;
    }
}

std::string StateLine(SaveRig& rig) {
    const game::UserDataSaveHolder record(&rig.profile(), std::chrono::system_clock::now());
    const auto track = rig.StoredTrack();
    // Readers split at tabs, so the JSON text must hold no raw one; inside JSON strings a tab has
    // to be escaped. Two decimals are enough for the volumes PlayStep sets, which are whole
    // hundredths.
    return engine::json::ToJsonText(record) + "\t" + (track ? engine::json::ToJsonText(*track) : "-") + "\t" +
           fmt::format("{:.2f}", rig.settings().soundVolume.GetValue());
}

std::string CheckInvariants(const game::UserDataController& p, const game::DB& db) {
    std::string out;
    // Failures are collected rather than stopping at the first, so the result can read "coins -5;
    // gems -1; ".
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) out += what + "; ";
    };
    const game::JSONDataHolder* design = db.dataHolder();
    // The checks below read the design data, so without it this is the only finding.
    if (!design) return "no design data";
    expect(p.softMoney() >= 0, fmt::format("coins {}", p.softMoney()));
    expect(p.hardMoney() >= 0, fmt::format("gems {}", p.hardMoney()));
    expect(p.currentTrack() >= 1, fmt::format("track number {}", p.currentTrack()));
    // The limit itself is allowed: if a bonus level takes 100 zombies, 100 passes and 101 does
    // not.
    expect(p.zombiesCounter() >= 0 && p.zombiesCounter() <= design->bonusSettings.zombiesCountToBonusLevel,
           fmt::format("zombie counter {}", p.zombiesCounter()));
    expect(p.totalZombiesCounter >= 0, fmt::format("zombie total {}", p.totalZombiesCounter));
    expect(p.firstPlacePointsToUnlockCar() >= 0, fmt::format("points {}", p.firstPlacePointsToUnlockCar()));
    expect(p.watchedAdForCars() >= 0 && p.watchedAdForCarColors() >= 0, "negative ad counters");
    expect(!p.unlockedCars.empty(), "no unlocked car");
    expect(p.IsCarUnlocked(p.LastSelectedCarId),
           fmt::format("selected car {} is locked", p.LastSelectedCarId));
    auto knownCar = [&](int id) {
        return std::any_of(design->cars.begin(), design->cars.end(),
                           [&](const auto& c) { return c.id == id; });
    };
    // Known means listed anywhere in the design's colours, not offered for a particular car.
    auto knownColour = [&](int id) {
        return std::any_of(design->carColors.begin(), design->carColors.end(),
                           [&](const auto& c) { return c.id == id; });
    };
    for (int id : p.unlockedCars) expect(knownCar(id), fmt::format("unknown unlocked car {}", id));
    // Covers locked cars as well, so a profile needs a colour entry for every car in the design.
    for (const auto& car : design->cars)
        expect(p.IsCarColorUnlocked(car.id, car.defaultColorId),
               fmt::format("car {} lacks its default colour", car.id));
    for (const auto& entry : p.carsUnlockedColors)
        for (int id : entry.unlockedColors)
            expect(knownColour(id), fmt::format("car {} has unknown colour {}", entry.carId, id));
    for (const auto& entry : p.lastSelectedCarColors)
        expect(knownColour(entry.colorId),
               fmt::format("car {} selects unknown colour {}", entry.carId, entry.colorId));
    for (const auto& lvl : p.carUpgardeLvls) expect(lvl.lvl >= 0, fmt::format("upgrade level {}", lvl.lvl));
    return out;
}

}  // namespace reliability
