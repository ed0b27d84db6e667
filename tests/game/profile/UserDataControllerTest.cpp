// The live profile: applying a record and its invariants, the setters' clamping and events, the
// unlock rules, the first-place and colour lookups, and the snapshot that is saved.

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "game/profile/UserDataController.h"
#include "tests/game/profile/ProfileFixture.h"

using engine::LogType;
using game::UpgradeType;
using game::UserDataController;
using game::UserDataSaveHolder;
using testing_support::LogCapture;

class Profile : public testing_support::ProfileFixture {};

TEST_F(Profile, EmptyUntilLoadedThenADefaultRecordGivesTheStarterCarAndDefaultColours) {
    // Nothing has been applied yet, so the track is still 0 and not even the starter car is there;
    // the load below is what brings in the defaults.
    EXPECT_EQ(profile->currentTrack(), 0);
    EXPECT_TRUE(profile->unlockedCars.empty());
    {
        // The block ends this capture before the second one further down begins.
        LogCapture log;
        profile->LoadSavedUserData(nullptr);
        EXPECT_TRUE(log.Has(LogType::Log, "LoadSavedUserData userSavedData is null! Use defaults!"));
    }
    EXPECT_EQ(profile->unlockedCars, std::vector<int>{1});
    EXPECT_EQ(profile->LastSelectedCarId, 1);
    EXPECT_EQ(profile->currentTrack(), 1);
    for (const auto& car : db->dataHolder()->cars)
        EXPECT_TRUE(profile->IsCarColorUnlocked(car.id, car.defaultColorId)) << car.id;
    // Four entries with one unlocked car: default colours are handed out for locked cars too, so a
    // car already has a colour when it is unlocked.
    EXPECT_EQ(profile->carsUnlockedColors.size(), 4u);
    LogCapture log;
    profile->ApplySavedUserData(nullptr);
    EXPECT_TRUE(log.Has(LogType::Log, "ApplySavedUserData savedUserData is null!"));
}

TEST_F(Profile, ApplyingARecordRestoresTheInvariants) {
    UserDataSaveHolder r;
    // Deliberately not sorted: the replacement for the invalid selection is the first in list
    // order, which is 3, not the lowest id.
    r.unlockedCars = {3, 2};
    r.LastSelectedCarId = 4;  // not unlocked: the first unlocked car is taken
    r.zombiesCounter = 80;    // beyond a full counter
    r.firstPlacePointsToUnlockCar = -4;
    // Car 2 arrives with colour 3 alone. Its default, 2, is appended behind it, which gives {3, 2}
    // below; the saved entry also keeps its place at index 0.
    r.carsUnlockedColors = {{2, {3}}};
    profile->ApplySavedUserData(&r);
    EXPECT_EQ(profile->LastSelectedCarId, 3);
    EXPECT_EQ(profile->zombiesCounter(), 50);
    EXPECT_EQ(profile->firstPlacePointsToUnlockCar(), 0);
    // Saved colours are kept and each car's default colour is added once.
    EXPECT_EQ(profile->carsUnlockedColors.at(0).unlockedColors, (std::vector<int>{3, 2}));
    // The record says nothing about car 1, so its entry comes wholly from the default: colour 1 is
    // there, colour 2 is not.
    EXPECT_TRUE(profile->IsCarColorUnlocked(1, 1));
    EXPECT_FALSE(profile->IsCarColorUnlocked(1, 2));
    EXPECT_FALSE(profile->IsCarColorUnlocked(99, 1)) << "a car without an entry has no colours";
}

TEST_F(Profile, SettersClamp) {
    profile->LoadSavedUserData(nullptr);
    struct Case {
        std::function<void()> set;
        std::function<int()> get;
        int expected;
    };
    // The rows run in order on one profile. The zombie counter stops at 50 when given 55, drops
    // from there to 0 when given -3, and takes 17 as it is. Soft money is the contrast: it has no
    // lower bound, so -5 stays -5.
    const Case cases[] = {
        {[&] { profile->SetZombiesCounter(55); }, [&] { return profile->zombiesCounter(); }, 50},
        {[&] { profile->SetZombiesCounter(-3); }, [&] { return profile->zombiesCounter(); }, 0},
        {[&] { profile->SetZombiesCounter(17); }, [&] { return profile->zombiesCounter(); }, 17},
        {[&] { profile->SetFirstPlacePointsToUnlockCar(-10); },
         [&] { return profile->firstPlacePointsToUnlockCar(); }, 0},
        {[&] { profile->SetFirstPlacePointsToUnlockCar(12); },
         [&] { return profile->firstPlacePointsToUnlockCar(); }, 12},
        {[&] { profile->SetSoftMoney(-5); }, [&] { return profile->softMoney(); }, -5},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cases[i].set();
        EXPECT_EQ(cases[i].get(), cases[i].expected) << "case " << i;
    }
}

TEST_F(Profile, EventsFireOnlyOnChangeInOrderAndAFailingListenerStaysInside) {
    std::vector<std::string> seen;
    // Serves purely as an identity: listeners are registered and removed by its address, and its
    // value is never used.
    int owner = 0;
    profile->onHardMoneyChanged.Add(&owner, [&](int v) { seen.push_back("hard " + std::to_string(v)); });
    profile->onSoftMoneyChanged.Add(&owner, [&](int v) { seen.push_back("soft " + std::to_string(v)); });
    profile->onZombiesCounterChanged.Add(&owner,
                                         [&](int v) { seen.push_back("zombies " + std::to_string(v)); });

    UserDataSaveHolder r;
    r.hardMoney = 7;
    r.softMoney = 0;  // unchanged: no event
    // Above the limit on purpose: the event must carry the stored 50, not the 60 that was passed
    // in.
    r.zombiesCounter = 60;
    profile->ApplySavedUserData(&r);
    // Applying a record goes through the same change check as the setters, and the hard money
    // event comes before the zombie one.
    EXPECT_EQ(seen, (std::vector<std::string>{"hard 7", "zombies 50"}));

    seen.clear();
    profile->SetSoftMoney(0);
    profile->SetHardMoney(7);
    // 50 is what the clamped 60 left behind, so this is no change and must stay silent.
    profile->SetZombiesCounter(50);
    EXPECT_TRUE(seen.empty());
    profile->SetSoftMoney(120);
    EXPECT_EQ(seen, std::vector<std::string>{"soft 120"});

    // A listener that throws is logged; the setter returns normally and later listeners wait for the
    // next change. Removing by owner stops the calls.
    int other = 0, later = 0;
    profile->onSoftMoneyChanged.Add(&other, [](int) { throw std::runtime_error("panel gone"); });
    // Listeners run in the order they were added, so this one sits behind the throwing one. It is
    // the probe for whether a throw ends the round.
    profile->onSoftMoneyChanged.Add(&later, [&](int) { ++later; });
    seen.clear();
    LogCapture log;
    profile->SetSoftMoney(130);
    // The new value is in place although a listener threw; a failing listener does not roll the
    // change back.
    EXPECT_EQ(profile->softMoney(), 130);
    EXPECT_EQ(seen, std::vector<std::string>{"soft 130"});
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(log.Has(LogType::Exception, "panel gone"));
    profile->onSoftMoneyChanged.Remove(&other);
    // This owner already has a soft money listener. AddUnique replaces it instead of adding a
    // second, so the next change yields "again" alone and no "soft 140".
    profile->onSoftMoneyChanged.AddUnique(&owner, [&](int) { seen.push_back("again"); });
    seen.clear();
    profile->SetSoftMoney(140);
    EXPECT_EQ(seen, std::vector<std::string>{"again"});
    // With the throwing listener removed the round gets to the end again, and the 130 that was
    // missed is not delivered afterwards.
    EXPECT_EQ(later, 1);
}

TEST_F(Profile, UnlockRules) {
    struct Case {
        const char* name;
        std::function<void(UserDataSaveHolder&)> setup;
        std::function<bool(UserDataController&)> unlock;
        bool result;
        // Lists cars only. A colour unlock that succeeds therefore still expects {1}, because it
        // adds no car.
        std::vector<int> unlockedAfter;
    };
    // Builds the setup step for the rows that differ just in the number of car ads watched.
    auto ads = [](int n) { return [n](UserDataSaveHolder& r) { r.watchedAdForCars = n; }; };
    // Neighbouring rows sit on both sides of a price. Car 2 costs 50 gems, so 50 unlocks it and 49
    // does not; car 4 costs 20 points, so 19 is short. Rows with plenty of currency isolate the
    // other refusals: already unlocked, unknown id, no point cost, locked car.
    const Case cases[] = {
        {"ads: both thresholds reached at once",
         ads(5),
         [](auto& p) { return p.TryUnlockCarsForAd(); },
         true,
         {1, 2, 3}},
        {"ads: none reached", ads(2), [](auto& p) { return p.TryUnlockCarsForAd(); }, false, {1}},
        {"ads: all locked cars reached",
         ads(9),
         [](auto& p) { return p.TryUnlockCarsForAd(); },
         true,
         {1, 2, 3, 4}},
        {"ads: only car 4 left, 6 needed",
         [](auto& r) {
             // One short of the 6 that car 4 needs.
             r.watchedAdForCars = 5;
             // Cars 2 and 3 must be owned beforehand; otherwise 5 ads would unlock them and the
             // call would return true.
             r.unlockedCars = {1, 2, 3};
         },
         [](auto& p) { return p.TryUnlockCarsForAd(); },
         false,
         {1, 2, 3}},
        {"gems: enough",
         [](auto& r) { r.hardMoney = 50; },
         [](auto& p) { return p.TryUnlockCarForHardMoney(2); },
         true,
         {1, 2}},
        {"gems: one short",
         [](auto& r) { r.hardMoney = 49; },
         [](auto& p) { return p.TryUnlockCarForHardMoney(2); },
         false,
         {1}},
        {"gems: already unlocked",
         [](auto& r) { r.hardMoney = 500; },
         [](auto& p) { return p.TryUnlockCarForHardMoney(1); },
         false,
         {1}},
        {"gems: unknown car",
         [](auto& r) { r.hardMoney = 500; },
         [](auto& p) { return p.TryUnlockCarForHardMoney(77); },
         false,
         {1}},
        {"points: enough",
         [](auto& r) { r.firstPlacePointsToUnlockCar = 12; },
         [](auto& p) { return p.TryUnlockCarForFirstPlacePoints(3); },
         true,
         {1, 3}},
        {"points: short",
         [](auto& r) { r.firstPlacePointsToUnlockCar = 19; },
         [](auto& p) { return p.TryUnlockCarForFirstPlacePoints(4); },
         false,
         {1}},
        {"points: car without a point cost",
         [](auto& r) { r.firstPlacePointsToUnlockCar = 1000; },
         [](auto& p) { return p.TryUnlockCarForFirstPlacePoints(2); },
         false,
         {1}},
        {"points: unknown car",
         [](auto& r) { r.firstPlacePointsToUnlockCar = 1000; },
         [](auto& p) { return p.TryUnlockCarForFirstPlacePoints(77); },
         false,
         {1}},
        {"colour: enough ads",
         [](auto& r) { r.watchedAdForCarColors = 2; },
         [](auto& p) { return p.TryUnlockCarColorForAd(1, 2); },
         true,
         {1}},
        {"colour: short",
         [](auto& r) { r.watchedAdForCarColors = 3; },
         [](auto& p) { return p.TryUnlockCarColorForAd(1, 3); },
         false,
         {1}},
        {"colour: car locked",
         [](auto& r) { r.watchedAdForCarColors = 99; },
         [](auto& p) { return p.TryUnlockCarColorForAd(2, 3); },
         false,
         {1}},
        {"colour: already unlocked",
         [](auto& r) { r.watchedAdForCarColors = 99; },
         [](auto& p) { return p.TryUnlockCarColorForAd(1, 1); },
         false,
         {1}},
        {"colour: unknown colour",
         [](auto& r) { r.watchedAdForCarColors = 99; },
         [](auto& p) { return p.TryUnlockCarColorForAd(1, 42); },
         false,
         {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so that a stored profile found at the end can only come from this
        // row's unlock and not from an earlier success.
        store->values.clear();
        UserDataSaveHolder r;
        c.setup(r);
        // A new controller per row keeps cars and colours unlocked by earlier rows out of this
        // one.
        profile = std::make_unique<UserDataController>();
        profile->ApplySavedUserData(&r);
        EXPECT_EQ(c.unlock(*profile), c.result);
        EXPECT_EQ(profile->unlockedCars, c.unlockedAfter);
        // Applying the record does not save by itself, so a refused unlock must leave the store
        // empty.
        EXPECT_EQ(!StoredProfile().empty(), c.result) << "saved exactly on success";
    }
}

TEST_F(Profile, UnlocksPayTheirPrice) {
    UserDataSaveHolder r;
    // Enough for car 3 at 100 gems, leaving 30. The 25 points likewise cover car 4 at 20 and leave
    // 5.
    r.hardMoney = 130;
    r.firstPlacePointsToUnlockCar = 25;
    r.watchedAdForCars = 3;
    r.watchedAdForCarColors = 6;
    profile->ApplySavedUserData(&r);
    int gemsEvents = 0;
    // Counts an event only if it carries the balance after payment, so the one expected hit checks
    // both the number of such events and their value.
    profile->onHardMoneyChanged.Add(nullptr, [&](int v) { gemsEvents += v == 30; });
    // Comes first because the colour unlock further down is for car 3, and colours of a locked car
    // are refused.
    ASSERT_TRUE(profile->TryUnlockCarForHardMoney(3));
    EXPECT_EQ(profile->hardMoney(), 30);
    EXPECT_EQ(gemsEvents, 1);
    ASSERT_TRUE(profile->TryUnlockCarForFirstPlacePoints(4));
    EXPECT_EQ(profile->firstPlacePointsToUnlockCar(), 5);
    // Cars 3 and 4 are already bought, so the 3 watched ads can succeed only through car 2, whose
    // ad cost is exactly 3.
    ASSERT_TRUE(profile->TryUnlockCarsForAd());
    EXPECT_EQ(profile->watchedAdForCars(), 3) << "the car-ad counter is a running total";
    // The colour counter is spent whole on the colour it unlocks.
    ASSERT_TRUE(profile->TryUnlockCarColorForAd(3, 2));
    // All 6 are gone, whatever the colour's own cost; nothing is carried over to the next colour.
    EXPECT_EQ(profile->watchedAdForCarColors(), 0);
    EXPECT_TRUE(profile->IsCarColorUnlocked(3, 2));
    // A locked car whose ad cost is 0 goes with any call.
    db->FinishLoadDictionaries(R"({"cars":[{"id":1},{"id":9,"adCost":0}]})");
    // Car 1 is already unlocked and the new catalog holds just one other car, so the true result
    // can only come from car 9.
    EXPECT_TRUE(profile->TryUnlockCarsForAd());
    EXPECT_TRUE(profile->IsCarUnlocked(9));
    // Saved exactly what the profile holds now.
    UserDataSaveHolder stored;
    // The parser's result converts to true on failure, so ASSERT_FALSE means the text was read.
    ASSERT_FALSE(engine::json::FromJsonText(StoredProfile(), stored));
    EXPECT_EQ(stored, UserDataSaveHolder(profile.get(), {}));
}

TEST_F(Profile, NextCarForFirstPlaceSkipsMissedAndFreeCars) {
    profile->LoadSavedUserData(nullptr);
    // Checked for null first, because the next line dereferences the result.
    ASSERT_NE(profile->GetNextCarToUnlockForFirstPlace(), nullptr);
    EXPECT_EQ(profile->GetNextCarToUnlockForFirstPlace()->id, 3);  // 2 has no point cost
    profile->firstPlaceMissedCarIds = {3};
    EXPECT_EQ(profile->GetNextCarToUnlockForFirstPlace()->id, 4);
    profile->unlockedCars.push_back(4);
    // No candidate is left: 1 and 4 are unlocked, 2 has no point cost and 3 was missed. Callers
    // have to expect null here.
    EXPECT_EQ(profile->GetNextCarToUnlockForFirstPlace(), nullptr);
}

TEST_F(Profile, CarColourFallsBackToTheDefaultThenTheFirstColour) {
    profile->LoadSavedUserData(nullptr);
    // Car 2 is still locked at this point; neither storing the choice nor looking it up depends on
    // the car being unlocked.
    profile->SetLastSelectedCarColor(2, 3);
    EXPECT_EQ(profile->GetLastSelectedCorColorForCar(2)->id, 3);
    profile->SetLastSelectedCarColor(2, 42);  // updates the entry; the colour is unknown
    EXPECT_EQ(profile->lastSelectedCarColors.size(), 1u);
    // Colour 42 was stored but cannot be found, so the lookup falls back to car 2's default, which
    // is 2.
    EXPECT_EQ(profile->GetLastSelectedCorColorForCar(2)->id, 2);
    LogCapture log;
    // An unknown car has no default to fall back to, so the first colour, 1, is returned and an
    // error is logged.
    EXPECT_EQ(profile->GetLastSelectedCorColorForCar(77)->id, 1);
    EXPECT_TRUE(log.Has(LogType::Error, "Cant find any color for carId=77"));
    // Replaces the catalog with one that has no colours, which leaves even the last fallback
    // without a result.
    db->FinishLoadDictionaries(R"({"cars":[{"id":1}]})");
    EXPECT_EQ(profile->GetLastSelectedCorColorForCar(1), nullptr) << "no colours at all";
}

TEST_F(Profile, UpgradeLevelsAndColoursKeepOneEntryEach) {
    // No record was applied in this test, so the lists start empty; an upgrade without an entry
    // reads as level 0.
    EXPECT_EQ(profile->GetCurrentUpgradeLvl(UpgradeType::Coins), 0);
    profile->SetCurrentUpgradeLvl(UpgradeType::Coins, 2);
    profile->SetCurrentUpgradeLvl(UpgradeType::Coins, 3);
    profile->SetCurrentUpgradeLvl(UpgradeType::Speed, 1);
    EXPECT_EQ(profile->carUpgardeLvls.size(), 2u);
    EXPECT_EQ(profile->GetCurrentUpgradeLvl(UpgradeType::Coins), 3);
    // Car 5 is not among the catalog's cars 1 to 4, and the call still creates an entry for it.
    // The repeated colour 2 is ignored, and the order of adding is kept, hence {2, 1}.
    profile->AddUnlockedCarColor(5, 2);
    profile->AddUnlockedCarColor(5, 2);
    profile->AddUnlockedCarColor(5, 1);
    ASSERT_EQ(profile->carsUnlockedColors.size(), 1u);
    EXPECT_EQ(profile->carsUnlockedColors[0].unlockedColors, (std::vector<int>{2, 1}));
    EXPECT_TRUE(StoredProfile().empty()) << "none of these saves";
}

TEST_F(Profile, SnapshotCopiesEveryFieldAndReloadsEqual) {
    // The record already meets the profile's rules: the counter is below 50, the selected car is
    // unlocked, and so on. Applying it changes nothing, which is why the saved copy can be
    // compared with it directly.
    UserDataSaveHolder r;
    r.scores = 4;
    r.softMoney = 900;
    r.hardMoney = 35;
    r.currentTrack = 12;
    r.zombiesCounter = 20;
    r.userSettings = {0.4f, true, true, false, true};
    r.unlockedCars = {1, 3};
    r.LastSelectedCarId = 3;
    r.watchedAdForCars = 7;
    r.watchedAdForCarColors = 3;
    r.firstPlacePointsToUnlockCar = 8;
    r.firstPlaceMissedCarIds = {4};
    r.carUpgardeLvls = {{UpgradeType::StartBoost, 2}};
    // All four cars are listed with their default colour included. If one were left out, applying
    // the record would add it and the comparisons with r would fail.
    r.carsUnlockedColors = {{1, {1}}, {2, {2}}, {3, {1, 3}}, {4, {3}}};
    r.lastSelectedCarColors = {{3, 3}};
    r.lastTrackRateUsWasShowed = 9;
    r.rateUsWasRated = true;
    r.policyAccepted = true;
    r.totalZombiesCounter = 410;
    profile->ApplySavedUserData(&r);
    profile->SaveUserDataLocalAndOnCloud();

    // A separate controller, so the values compared below must have come through the stored text
    // and not from the profile that saved them.
    UserDataController reloaded;
    UserDataSaveHolder stored;
    ASSERT_FALSE(engine::json::FromJsonText(StoredProfile(), stored));
    EXPECT_EQ(stored, r);
    reloaded.LoadSavedUserData(&stored);
    // The second half of the round trip: the first comparison covers saving, this one covers
    // loading and taking a snapshot again.
    EXPECT_EQ(UserDataSaveHolder(&reloaded, {}), r);
    EXPECT_EQ(reloaded.watchedAdForCarColors(), 3);

    LogCapture log;
    // A snapshot needs a live profile to copy from; with null the constructor logs an error and
    // throws instead of producing an empty record.
    EXPECT_THROW(UserDataSaveHolder(nullptr, {}), std::invalid_argument);
    EXPECT_TRUE(log.Has(LogType::Error, "UserDataSaveHolder userDataController == null!"));
}

TEST_F(Profile, ASensitivityThatIsNotANumberIsNeverSaved) {
    UserDataSaveHolder r;
    // Arrives through a normal apply, which makes 0.7 the last good value that the saves below
    // return to.
    r.userSettings.Sensetivity = 0.7f;
    profile->ApplySavedUserData(&r);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // Written straight to the public field, so the bad value is first noticed when saving.
        profile->userSettings.Sensetivity = bad;
        LogCapture log;
        profile->SaveUserDataLocalAndOnCloud();
        EXPECT_TRUE(log.Has(LogType::Warning, "last good value 0.7"));
        // The comma in the searched text pins the end of the number: a longer float expansion such
        // as 0.699999988 would not match.
        EXPECT_NE(StoredProfile().find(R"("Sensetivity":0.7,)"), std::string::npos) << StoredProfile();
        // The live setting is repaired as well, not just the saved text, so the second pass of the
        // loop starts from 0.7 again.
        EXPECT_FLOAT_EQ(profile->userSettings.Sensetivity, 0.7f);
    }
    // A record made by hand is guarded by the writer itself.
    UserDataSaveHolder handMade;
    // This record has no controller behind it and so no last good value; the writer puts 1.0 in
    // its place, since JSON has no way to write NaN.
    handMade.userSettings.Sensetivity = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    EXPECT_NE(engine::json::ToJsonText(handMade).find(R"("Sensetivity":1.0,)"), std::string::npos);
    EXPECT_TRUE(log.Has(LogType::Warning, "sensitivity is not a number"));
}
