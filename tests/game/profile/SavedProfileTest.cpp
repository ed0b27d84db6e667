// The saved profile under "user_saved_data": its exact written form, the defaults of a sparse or
// broken text, and a full round trip.

#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "engine/platform/SqlitePrefsStore.h"
#include "game/profile/SettingsManager.h"
#include "game/profile/TryCatchPrefs.h"
#include "game/profile/UserDataSaveHolder.h"
#include "tests/game/profile/PrefsFixture.h"

using engine::LogType;
using game::TryCatchPrefs;
using game::UserDataSaveHolder;
using testing_support::LogCapture;

namespace {

// Checks how the profile record becomes JSON text and how text becomes a record again. Some tests
// save a record and compare the stored text; others plant a text in store->values, load it and
// check both the record and the number of log entries. FullProfile feeds the two round trips, one
// through the in-memory store and one through SQLite. Each of its fields differs from the default,
// so a field lost on the way cannot pass unnoticed; a field added to the record needs a
// non-default value here too.
UserDataSaveHolder FullProfile() {
    UserDataSaveHolder p;
    p.scores = 11;
    p.softMoney = 1250;
    p.hardMoney = 75;
    p.currentTrack = 14;
    p.zombiesCounter = 33;
    p.userSettings = {0.35f, true, true, false, true};
    p.unlockedCars = {1, 4, 2};
    p.LastSelectedCarId = 4;
    p.watchedAdForCars = 9;
    p.watchedAdForCarColors = 2;
    p.firstPlacePointsToUnlockCar = 3;
    p.firstPlaceMissedCarIds = {5};
    p.carUpgardeLvls = {{game::UpgradeType::Speed, 3}, {game::UpgradeType::StartBoost, 1}};
    p.carsUnlockedColors = {{1, {1, 8}}, {4, {4}}};
    p.lastSelectedCarColors = {{1, 8}, {4, 4}};
    p.lastTrackRateUsWasShowed = 10;
    p.rateUsWasRated = true;
    p.policyAccepted = true;
    p.totalZombiesCounter = 812;
    return p;
}

}  // namespace

class SavedProfile : public testing_support::PrefsFixture {};

// The key spellings, "Sensetivity" and "carUpgardeLvls" included, are the save format. An unknown
// key is ignored and a missing one gives the default, so renaming a key would silently reset that
// value in existing saves.
TEST_F(SavedProfile, NewRecordIsWrittenWithTheExactKeysInOrder) {
    TryCatchPrefs::SaveObject(UserDataSaveHolder::PREFS_KEY, UserDataSaveHolder{});
    EXPECT_EQ(store->flushes, 1);
    EXPECT_EQ(std::get<std::string>(store->values.at("user_saved_data")),
              R"({"scores":0,"softMoney":0,"hardMoney":0,"currentTrack":1,"zombiesCounter":0,)"
              R"("userSettings":{"Sensetivity":1.0,"IsLowQuality":false,"VibrateOnZombies":false,)"
              R"("VibrateOnCars":true,"VibrateOnObstacles":false},"unlockedCars":[],"LastSelectedCarId":0,)"
              R"("watchedAdForCars":0,"watchedAdForCarColors":0,"firstPlacePointsToUnlockCar":0,)"
              R"("firstPlaceMissedCarIds":[],"carUpgardeLvls":[],"carsUnlockedColors":[],)"
              R"("lastSelectedCarColors":[],"lastTrackRateUsWasShowed":0,"rateUsWasRated":false,)"
              R"("policyAccepted":false,"totalZombiesCounter":0})");
}

TEST_F(SavedProfile, NestedRecordsKeepTheirKeyOrder) {
    UserDataSaveHolder p;
    // Enums are stored as their number: Coins is written as 1. Renumbering UpgradeType would
    // change the meaning of saved upgrades.
    p.carUpgardeLvls = {{game::UpgradeType::Coins, 2}};
    p.carsUnlockedColors = {{3, {1, 9}}};
    p.lastSelectedCarColors = {{3, 9}};
    const std::string text = engine::json::ToJsonText(p);
    EXPECT_NE(text.find(R"("carUpgardeLvls":[{"upgradeType":1,"lvl":2}])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("carsUnlockedColors":[{"carId":3,"unlockedColors":[1,9]}])"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("lastSelectedCarColors":[{"carId":3,"colorId":9}])"), std::string::npos) << text;
}

TEST_F(SavedProfile, AFullProfileRoundTripsThroughTheStore) {
    const UserDataSaveHolder saved = FullProfile();
    TryCatchPrefs::SaveObject(UserDataSaveHolder::PREFS_KEY, saved);
    const auto loaded = TryCatchPrefs::LoadObject<UserDataSaveHolder>(UserDataSaveHolder::PREFS_KEY);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, saved);
    EXPECT_FLOAT_EQ(loaded->userSettings.Sensetivity, 0.35f);
    // Clone copies all five options.
    EXPECT_EQ(saved.userSettings.Clone(), saved.userSettings);
}

TEST_F(SavedProfile, EmptyObjectMissingKeyAndBrokenTextGiveDefaults) {
    const UserDataSaveHolder fresh;
    {
        // An empty object is a valid record with all keys missing, so it loads as defaults without
        // a log entry, unlike the texts in the next loop.
        store->values["user_saved_data"] = std::string("{}");
        LogCapture log;
        const auto p = TryCatchPrefs::LoadObjectOrCreateDefault<UserDataSaveHolder>("user_saved_data");
        EXPECT_EQ(p.currentTrack, 1);
        EXPECT_FLOAT_EQ(p.userSettings.Sensetivity, 1.0f);
        EXPECT_TRUE(p.userSettings.VibrateOnCars);
        EXPECT_EQ(p, fresh);
        EXPECT_TRUE(log.entries.empty());
    }
    // The last three are valid JSON but not objects. They fail as a whole, just like text that
    // cannot be parsed, with a single exception entry.
    for (const char* text : {"not json at all", "[1,2]", "42", "\"text\""}) {
        store->values["user_saved_data"] = std::string(text);
        LogCapture log;
        EXPECT_EQ(TryCatchPrefs::LoadObjectOrCreateDefault<UserDataSaveHolder>("user_saved_data"), fresh)
            << text;
        EXPECT_EQ(log.Count(LogType::Exception), 1) << text;
        EXPECT_EQ(log.entries.size(), 1u) << text;
    }
    // Neither value counts as a broken record: LoadObject returns an empty result and stays
    // silent. The integer shows that a value of the wrong stored type is treated like a missing
    // one.
    for (auto value :
         {testing_support::TestPrefsStore::Value(std::string()), testing_support::TestPrefsStore::Value(5)}) {
        store->values["user_saved_data"] = value;
        LogCapture log;
        EXPECT_FALSE(TryCatchPrefs::LoadObject<UserDataSaveHolder>("user_saved_data"));
        EXPECT_TRUE(log.entries.empty());
    }
    store->values.clear();
    EXPECT_EQ(TryCatchPrefs::LoadObjectOrCreateDefault<UserDataSaveHolder>("user_saved_data"), fresh);
    EXPECT_TRUE(store->values.empty()) << "a default profile is not written back";
    // Unknown keys are ignored, missing ones keep their defaults.
    store->values["user_saved_data"] = std::string(R"({"hardMoney":40,"futureField":{"x":1}})");
    const auto partial = TryCatchPrefs::LoadObjectOrCreateDefault<UserDataSaveHolder>("user_saved_data");
    EXPECT_EQ(partial.hardMoney, 40);
    EXPECT_EQ(partial.currentTrack, 1);
}

// One bad field costs that field only: it keeps its default with a warning, the rest of the record
// is kept. A bad list entry is dropped alone.
TEST_F(SavedProfile, ABadFieldKeepsItsDefaultAndTheRestIsKept) {
    // Most predicates check the damaged field's default together with a healthy neighbour, so they
    // fail both when a bad value gets in and when the whole record is thrown away.
    struct Case {
        const char* text;
        std::function<bool(const UserDataSaveHolder&)> expected;
    };
    // Numbers must fit their field. 2147483648 is one above the largest 32-bit int, so softMoney
    // falls back to 0 instead of wrapping; 1e39 is beyond the float range, so Sensetivity stays
    // 1.0. A negative hardMoney gives 0 and track 0 gives 1. A whole number written as 12.0 is
    // accepted as 12, but 12.5 is refused rather than rounded. Booleans must be JSON booleans: a 1
    // is refused here, though TryCatchPrefs::GetBool reads a stored 1 as true.
    const Case cases[] = {
        {R"({"softMoney":"lots","hardMoney":40})",
         [](auto& p) { return p.softMoney == 0 && p.hardMoney == 40; }},
        {R"({"unlockedCars":null,"hardMoney":40})",
         [](auto& p) { return p.unlockedCars.empty() && p.hardMoney == 40; }},
        {R"({"softMoney":1e30,"currentTrack":7})",
         [](auto& p) { return p.softMoney == 0 && p.currentTrack == 7; }},
        {R"({"softMoney":2147483648,"scores":3})", [](auto& p) { return p.softMoney == 0 && p.scores == 3; }},
        {R"({"hardMoney":-5,"softMoney":8})", [](auto& p) { return p.hardMoney == 0 && p.softMoney == 8; }},
        {R"({"currentTrack":0,"softMoney":8})",
         [](auto& p) { return p.currentTrack == 1 && p.softMoney == 8; }},
        {R"({"softMoney":12.0})", [](auto& p) { return p.softMoney == 12; }},
        {R"({"softMoney":12.5,"hardMoney":1})", [](auto& p) { return p.softMoney == 0 && p.hardMoney == 1; }},
        {R"({"rateUsWasRated":1,"policyAccepted":true})",
         [](auto& p) { return !p.rateUsWasRated && p.policyAccepted; }},
        {R"({"userSettings":{"Sensetivity":null,"IsLowQuality":true}})",
         [](auto& p) { return p.userSettings.Sensetivity == 1.0f && p.userSettings.IsLowQuality; }},
        {R"({"userSettings":{"Sensetivity":1e39,"VibrateOnCars":false}})",
         [](auto& p) { return p.userSettings.Sensetivity == 1.0f && !p.userSettings.VibrateOnCars; }},
        {R"({"userSettings":[],"hardMoney":2})",
         [](auto& p) { return p.userSettings == game::UserSettings{} && p.hardMoney == 2; }},
        {R"({"unlockedCars":[1,null,3,"x",4.5,5]})",
         [](auto& p) {
             // null, "x" and 4.5 are dropped and the remaining ids close up in their order.
             // Dropping them, rather than putting in a default, keeps a car id 0 from appearing in
             // the list.
             return p.unlockedCars == std::vector<int>{1, 3, 5};
         }},
        {R"({"carUpgardeLvls":[{"upgradeType":1,"lvl":2},{"upgradeType":7,"lvl":1},{"upgradeType":2.5},5]})",
         [](auto& p) {
             // Only the first entry survives: type 7, the fractional type 2.5 and the bare 5 each
             // cost their own entry.
             return p.carUpgardeLvls == std::vector<game::CarUpgradeLvlHolder>{{game::UpgradeType::Coins, 2}};
         }},
        {R"({"carsUnlockedColors":[{"carId":1,"unlockedColors":[1,null,2]}]})",
         [](auto& p) {
             // The fault is inside the inner list, so only that colour is lost and the car's entry
             // stays with 1 and 2.
             return p.carsUnlockedColors == std::vector<game::CarColors>{{1, {1, 2}}};
         }},
        {R"({"carsUnlockedColors":[{"carId":1,"unlockedColors":[1]},{"carId":"b"}]})",
         [](auto& p) {
             // Here the fault is in a field of the entry itself, so the whole second entry goes.
             // Fields of list entries do not fall back to defaults as the top-level ones do.
             return p.carsUnlockedColors == std::vector<game::CarColors>{{1, {1}}};
         }},
        {R"({"lastSelectedCarColors":[{"carId":2,"colorId":3},{"carId":2,"colorId":-1e40}]})",
         [](auto& p) {
             return p.lastSelectedCarColors == std::vector<game::SelectedCarColor>{{2, 3}};
         }},
    };
    for (const auto& c : cases) {
        store->values["user_saved_data"] = std::string(c.text);
        LogCapture log;
        const auto p = TryCatchPrefs::LoadObjectOrCreateDefault<UserDataSaveHolder>("user_saved_data");
        EXPECT_TRUE(c.expected(p)) << c.text << "\n read as " << engine::json::ToJsonText(p);
        EXPECT_EQ(log.Count(LogType::Exception), 0) << c.text;
        // Matched by its text, so a change to the 12.0 case above must be repeated here.
        const bool clean = std::string(c.text) == R"({"softMoney":12.0})";
        // One warning per damaged text, even where several list entries are dropped, as in the
        // unlockedCars case with three bad ones.
        EXPECT_EQ(log.Count(LogType::Warning), clean ? 0 : 1) << c.text;
    }
}

// The same records and settings on the desktop's SQLite store, read back after the store (and the
// engine) has been closed and opened again, as on the next start of the game.
TEST_F(SavedProfile, ProfileAndSettingsSurviveARestartOnTheSqliteStore) {
    // One file per process: other builds may run this test at the same time.
    const auto file = std::filesystem::path(testing::TempDir()) /
                      ("zr_profile_prefs_" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(file);
    // Replaces the in-memory store that SetUp registers, so it has to run again after each SetUp.
    // From then on the fixture's store pointer does not refer to the store in use.
    auto useSqlite = [&] {
        E().services().Set<engine::IPrefsStore>(std::make_unique<engine::SqlitePrefsStore>(file));
    };
    useSqlite();
    const UserDataSaveHolder saved = FullProfile();
    TryCatchPrefs::SaveObject(UserDataSaveHolder::PREFS_KEY, saved);
    {
        game::SettingsManager settings;
        settings.soundVolume.SetValue(0.3f);
        settings.autoSelectLanguage.SetValue(false);
        // Written straight to the key, past the cached selectedLanguage of the settings object
        // above. The new SettingsManager after the restart has to find it in the file.
        TryCatchPrefs::SetInt("selectedLanguage", 30);
    }
    // Stands for leaving and restarting the game. The SetUp that follows also gives the test
    // framework's own TearDown at the end a live engine to close.
    TearDown();
    SetUp();
    useSqlite();
    EXPECT_EQ(TryCatchPrefs::LoadObjectOrCreateDefault<UserDataSaveHolder>(UserDataSaveHolder::PREFS_KEY),
              saved);
    game::SettingsManager settings;
    EXPECT_FLOAT_EQ(settings.soundVolume.GetValue(), 0.3f);
    // SetUp created a new fake audio device, so this 0.3 can only come from the volume loaded by
    // the new settings.
    EXPECT_FLOAT_EQ(audio->volume, 0.3f);
    EXPECT_FALSE(settings.autoSelectLanguage.GetValue());
    EXPECT_EQ(settings.selectedLanguage.GetValue(), engine::SystemLanguage::Russian);
    std::filesystem::remove(file);
}
