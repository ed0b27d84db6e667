// Cloud save end to end: the profile provider with the desktop game services on a temporary cloud
// folder and the SQLite preference store. The start-up decision in each of its four cases, the
// edge cases of a new device, an empty or broken slot, the backup of a replaced local profile, a
// round trip through the cloud bytes, two devices on one folder, and each failing step (fake
// services).

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/profile/AndroidCloudSaveProvider.h"
#include "game/profile/GPGSCloudSaver.h"
#include "game/profile/GPGSManager.h"
#include "tests/game/profile/CloudFixture.h"

using engine::LogType;
using game::AndroidCloudSaveProvider;
using game::UserDataSaveHolder;
using testing_support::LogCapture;

namespace {

UserDataSaveHolder Record(int softMoney, int track, std::vector<int> cars) {
    UserDataSaveHolder r;
    r.softMoney = softMoney;
    r.hardMoney = 12;
    r.currentTrack = track;
    r.unlockedCars = std::move(cars);
    r.LastSelectedCarId = r.unlockedCars.front();
    return r;
}
std::string Text(const UserDataSaveHolder& r) {
    return engine::json::ToJsonText(r);
}

const UserDataSaveHolder LOCAL = Record(500, 6, {1, 2});
const UserDataSaveHolder CLOUD = Record(900, 9, {1, 3});

}  // namespace

class CloudSave : public testing_support::CloudFixture {};

TEST_F(CloudSave, StartUpDecisionTable) {
    struct Row {
        const char* name;
        bool confirmedCloudSave;
        bool signInFails;
        bool cloudHasRecord;
        const UserDataSaveHolder& expected;
        std::string localAfter;
        std::string cloudAfter;
    };
    const Row rows[] = {
        {"cloud save not confirmed", false, false, true, LOCAL, Text(LOCAL), Text(CLOUD)},
        {"sign-in fails", true, true, true, LOCAL, Text(LOCAL), Text(CLOUD)},
        {"cloud has a record", true, false, true, CLOUD, Text(CLOUD), Text(CLOUD)},
        {"cloud slot empty", true, false, false, LOCAL, Text(LOCAL), Text(LOCAL)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        Boot("phone", row.signInFails);
        if (row.cloudHasRecord) SetCloudText(Text(CLOUD));
        SetLocal(Text(LOCAL));
        if (!row.confirmedCloudSave) store->SetInt("userConfirmedCloudSave", 0);
        LogCapture log;
        auto& provider = static_cast<AndroidCloudSaveProvider&>(StartProvider());
        EXPECT_EQ(*provider.GetUserSavedData(), row.expected);
        EXPECT_EQ(profile->softMoney(), row.expected.softMoney);
        EXPECT_EQ(profile->currentTrack(), row.expected.currentTrack);
        EXPECT_EQ(Local(), row.localAfter);
        EXPECT_EQ(CloudText(), row.cloudAfter);
        EXPECT_EQ(provider.isUserIDSavedOnCloud(), row.confirmedCloudSave && !row.signInFails);
        EXPECT_EQ(log.Has(LogType::Log, "OnGPGSAuthenticate success="), row.confirmedCloudSave);
        // Only a successful sign-in records a result; a failed one leaves "nothing recorded".
        EXPECT_EQ(game::GPGSManager::AuthenticateResult, row.confirmedCloudSave && !row.signInFails ? 0 : -1);
        EXPECT_EQ(log.Count(LogType::Exception), 0);
        // Saves after start-up reach the cloud exactly when signed in.
        profile->SetSoftMoney(1234);
        profile->SaveUserDataLocalAndOnCloud();
        Frames(3);
        const bool signedIn = row.confirmedCloudSave && !row.signInFails;
        EXPECT_EQ(CloudText() == Local(), signedIn);
        EXPECT_EQ(log.Has(LogType::Error, "SaveUserSavedDataOnCloud: is not authenticated in GPGS!"),
                  !signedIn);
        // The backup of a replaced local copy exists only where the cloud won over a different one.
        EXPECT_EQ(Local(AndroidCloudSaveProvider::BACKUP_KEY),
                  row.cloudHasRecord && signedIn ? Text(LOCAL) : "");
    }
}

TEST_F(CloudSave, TheLogTellsTheCloudPath) {
    Boot();
    SetCloudText(Text(CLOUD));
    SetLocal(Text(LOCAL));
    LogCapture log;
    StartProvider();
    const char* lines[] = {
        "ActivateGPGS done",
        "UserIDAndroidProvider OnGPGSAuthenticate success=True",
        "isCloudAvailable =True",
        "GetUserSavedDataFromCloud #1",
        "Loading game progress from the cloud.",
        "SaveGameLoaded, success=Success",
        "Decoding cloud data from bytes.",
        "Merging with existing game progress.",
        "CallAndClearAllCallbacks",
        "CallAndClearAllCallbacks cbToCall.Count=1",
        "cloudUserId is NOT null!",
        "cloudUserSavedData is NOT null using cloudUserSavedData!",
    };
    std::size_t at = 0;
    for (const auto& e : log.entries)
        if (at < std::size(lines) && e.message == lines[at]) ++at;
    EXPECT_EQ(at, std::size(lines)) << "missing or out of order: "
                                    << lines[std::min(at, std::size(lines) - 1)];
    EXPECT_TRUE(log.Has(LogType::Warning, "the local one is kept under \"user_saved_data_backup\""));
    EXPECT_EQ(game::GPGSManager::AuthenticateResult, 0);
}

TEST_F(CloudSave, ANewDeviceTakesTheCloudSave) {
    Boot();
    SetCloudText(Text(CLOUD));
    LogCapture log;
    StartProvider();
    EXPECT_EQ(profile->softMoney(), 900);
    EXPECT_EQ(Local(), Text(CLOUD));
    EXPECT_EQ(Local(AndroidCloudSaveProvider::BACKUP_KEY), "") << "there was nothing local to keep";
    EXPECT_FALSE(log.Has(LogType::Warning, "user_saved_data_backup"));
}

// An empty slot, or one whose content is not a record, never replaces the local profile: the local
// one stays and is uploaded over it.
TEST_F(CloudSave, AnEmptyOrBrokenSlotKeepsAndUploadsTheLocalProfile) {
    struct Case {
        const char* name;
        std::string cloud;
        int exceptions;
    };
    const Case cases[] = {
        {"never written", "", 0},
        {"not JSON", "this is not a profile", 1},
        {"JSON but not a record", "[1,2,3]", 1},
        {"null", "null", 1},
        {"cut short", Text(CLOUD).substr(0, 40), 1},
        {"bytes that are not UTF-8", std::string("{\"softMoney\":\xff\xfe 5}"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        Boot();
        if (!c.cloud.empty()) SetCloudText(c.cloud);
        SetLocal(Text(LOCAL));
        LogCapture log;
        StartProvider();
        EXPECT_EQ(profile->softMoney(), LOCAL.softMoney);
        EXPECT_EQ(Local(), Text(LOCAL));
        EXPECT_EQ(CloudText(), Text(LOCAL));
        EXPECT_EQ(log.Count(LogType::Exception), c.exceptions);
        EXPECT_TRUE(log.Has(LogType::Log, c.cloud.empty() ? "No data saved to the cloud yet..."
                                                          : "cloudUserSavedData is null!"));
    }
}

// A cloud record with absurd values loads without breaking the profile's rules.
TEST_F(CloudSave, AnAbsurdCloudRecordStillGivesASoundProfile) {
    Boot();
    std::string hugeList = "[";
    for (int i = 0; i < 20000; ++i) hugeList += std::to_string(100000 + i) + ",";
    hugeList += "1]";
    SetCloudText(
        R"({"softMoney":-100,"hardMoney":1e30,"zombiesCounter":99999,"currentTrack":-4,)"
        R"("unlockedCars":)" +
        hugeList +
        R"(,"LastSelectedCarId":77,"firstPlacePointsToUnlockCar":-9,"carUpgardeLvls":[{"upgradeType":99,"lvl":3},)"
        R"({"upgradeType":0,"lvl":-2}],"userSettings":{"Sensetivity":"fast"},"futureKey":{"a":[1]}})");
    SetLocal(Text(LOCAL));
    LogCapture log;
    StartProvider();
    EXPECT_EQ(log.Count(LogType::Exception), 0);
    EXPECT_EQ(profile->softMoney(), 0);
    EXPECT_EQ(profile->hardMoney(), 0);
    EXPECT_EQ(profile->currentTrack(), 1);
    EXPECT_GE(profile->zombiesCounter(), 0);
    EXPECT_LE(profile->zombiesCounter(), 50);
    EXPECT_EQ(profile->firstPlacePointsToUnlockCar(), 0);
    ASSERT_FALSE(profile->unlockedCars.empty());
    EXPECT_TRUE(profile->IsCarUnlocked(profile->LastSelectedCarId));
    for (const auto& car : db->dataHolder()->cars)
        EXPECT_TRUE(profile->IsCarColorUnlocked(car.id, car.defaultColorId));
    EXPECT_TRUE(profile->carUpgardeLvls.empty());
    EXPECT_FLOAT_EQ(profile->userSettings.Sensetivity, 1.0f);
    EXPECT_EQ(Local(AndroidCloudSaveProvider::BACKUP_KEY), Text(LOCAL));
}

TEST_F(CloudSave, TheCloudBytesAreTheLocalTextAndTwoDevicesShareTheFolder) {
    Boot("phone");
    SetLocal(Text(LOCAL));
    StartProvider();
    profile->SetSoftMoney(777);
    profile->SetCurrentUpgradeLvl(game::UpgradeType::Coins, 2);
    profile->SaveUserDataLocalAndOnCloud();
    Frames(3);
    EXPECT_EQ(CloudText(), Local());
    const std::string phoneText = Local();

    // A tablet on the same folder starts with the phone's progress ...
    Boot("tablet");
    StartProvider();
    EXPECT_EQ(profile->softMoney(), 777);
    EXPECT_EQ(profile->GetCurrentUpgradeLvl(game::UpgradeType::Coins), 2);
    EXPECT_EQ(Local(), phoneText);
    profile->SetHardMoney(99);
    profile->SaveUserDataLocalAndOnCloud();
    Frames(3);
    // ... and the phone's next start picks up what the tablet saved.
    Boot("phone");
    StartProvider();
    EXPECT_EQ(profile->hardMoney(), 99);
    EXPECT_EQ(profile->softMoney(), 777);
}

TEST_F(CloudSave, ProgressMadeOfflineIsKeptWhenTheCloudWins) {
    Boot("phone");
    SetCloudText(Text(CLOUD));
    StartProvider();  // online: the cloud record
    // Offline: sign-in fails and the race's coins are saved locally only.
    Boot("phone", /*failSignIn=*/true);
    StartProvider();
    profile->SetSoftMoney(5000);
    profile->SaveUserDataLocalAndOnCloud();
    const std::string offline = Local();
    EXPECT_EQ(CloudText(), Text(CLOUD));
    // Online again: the cloud record wins the start-up, the offline text is kept beside it.
    Boot("phone");
    LogCapture log;
    StartProvider();
    EXPECT_EQ(profile->softMoney(), 900);
    EXPECT_EQ(Local(AndroidCloudSaveProvider::BACKUP_KEY), offline);
    EXPECT_TRUE(log.Has(LogType::Warning, "user_saved_data_backup"));
}

// With the fake services, each step can fail: start-up still finishes on the local profile, and a
// failed upload leaves the local copy written.
TEST_F(CloudSave, EachFailingStepFallsBackToTheLocalProfile) {
    struct Case {
        const char* name;
        std::function<void(engine::FakeGameServices&)> fail;
        const char* logged;
    };
    const Case cases[] = {
        {"sign-in", [](auto& f) { f.failSignIn = true; }, "isCloudAvailable =False"},
        {"open", [](auto& f) { f.failOpen = true; }, "Error opening game: TimeoutError"},
        {"read", [](auto& f) { f.failRead = true; }, "Error reading game: TimeoutError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot("phone", false, /*fake=*/true);
        fakeServices->failure = engine::SavedGameRequestStatus::TimeoutError;
        fakeServices->SetSlotText("UserSaveData", Text(CLOUD));
        c.fail(*fakeServices);
        SetLocal(Text(LOCAL));
        LogCapture log;
        StartProvider();
        EXPECT_EQ(profile->softMoney(), LOCAL.softMoney);
        EXPECT_EQ(Local(), Text(LOCAL));
        EXPECT_TRUE(log.Has(LogType::Log, c.logged) || log.Has(LogType::Warning, c.logged)) << c.logged;
        // What the slot holds is unknown: nothing goes over it this run, at start or later.
        profile->SetSoftMoney(43);
        profile->SaveUserDataLocalAndOnCloud();
        Frames(3);
        EXPECT_TRUE(fakeServices->commits.empty());
        EXPECT_EQ(fakeServices->SlotText("UserSaveData"), Text(CLOUD));
        EXPECT_NE(Local().find(R"("softMoney":43)"), std::string::npos);
    }
    // A failed commit is logged; the local copy is already written.
    Boot("phone", false, true);
    fakeServices->failCommit = true;
    SetLocal(Text(LOCAL));
    StartProvider();
    LogCapture log;
    profile->SetSoftMoney(42);
    profile->SaveUserDataLocalAndOnCloud();
    Frames(3);
    EXPECT_TRUE(log.Has(LogType::Warning, "Error saving game: InternalError"));
    EXPECT_NE(Local().find(R"("softMoney":42)"), std::string::npos);
    EXPECT_EQ(fakeServices->commits.size(), 2u) << "the start-up upload and this one, no retry";
}

TEST_F(CloudSave, LeaderboardReportsLogTheirOutcome) {
    Boot("phone", false, true);
    StartProvider();
    LogCapture log;
    game::GPGSManager::ReportTrackNum(7);
    fakeServices->failReport = true;
    game::GPGSManager::ReportTotalZombiesCounter(310);
    Frames(2);
    EXPECT_TRUE(log.Has(LogType::Log, "ReportScore trackNum success=True"));
    EXPECT_TRUE(log.Has(LogType::Log, "ReportScore totalZombiesCounter success=False"));
    ASSERT_EQ(fakeServices->reports.size(), 2u);
    EXPECT_EQ(fakeServices->reports[0],
              (std::pair<std::string, std::int64_t>{"zracer.leaderboard.tracks", 7}));
    int shown = 0;
    fakeServices->onShowLeaderboards.Add(nullptr, [&] { ++shown; });
    game::GPGSManager::ShowLeaderboards();
    Frames(1);
    EXPECT_EQ(shown, 1);
}

TEST(CloudText, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::string text;
        std::size_t replaced;
    };
    const Case cases[] = {
        {"plain", "plain", 0},
        {"\xd0\xb4\xd0\xb0", "\xd0\xb4\xd0\xb0", 0},  // Cyrillic
        {"a\xff"
         "b",
         "a\xEF\xBF\xBD"
         "b",
         1},                                                          // a byte that never starts a character
        {"\xc0\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},                  // overlong
        {"\xed\xa0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3},  // a surrogate
        {"\xe2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},                  // cut short
    };
    for (const auto& c : cases) {
        std::size_t replaced = 99;
        EXPECT_EQ(game::GPGSCloudSaver::DecodeUtf8({c.bytes.begin(), c.bytes.end()}, replaced), c.text);
        EXPECT_EQ(replaced, c.replaced);
    }
}

// The quit save is the last thing a run does: no frame follows to answer its open and commit, so the
// services finish what is pending, and the next start on another device sees it.
TEST_F(CloudSave, TheQuitSaveReachesTheCloudWithoutAnotherFrame) {
    Boot("phone");
    StartProvider();
    profile->SetSoftMoney(4321);
    profile->SaveUserDataLocalAndOnCloud();
    engine_->services().Get<engine::IGameServices>()->FinishPendingRequests();
    Boot("tablet");  // the phone's engine goes without another frame
    StartProvider();
    EXPECT_EQ(profile->softMoney(), 4321);
}

// Every action waiting for a load gets its result, even when an earlier one throws.
TEST_F(CloudSave, AThrowingLoadActionStopsNoOther) {
    Boot("phone", false, true);
    fakeServices->authenticated = true;
    fakeServices->SetSlotText("UserSaveData", Text(CLOUD));
    auto& saver = game::GPGSCloudSaver::Instance();
    int got = 0;
    saver.LoadUserSavedData([](const UserDataSaveHolder*) { throw std::runtime_error("screen gone"); });
    saver.LoadUserSavedData([&](const UserDataSaveHolder* r) { got += r && r->softMoney == 900; });
    LogCapture log;
    Frames(3);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(saver.queuedCallbacks(), 0u);
    EXPECT_EQ(log.Count(LogType::Exception), 1);
    EXPECT_TRUE(log.Has(LogType::Log, "CallAndClearAllCallbacks cbToCall.Count=2"));
    EXPECT_EQ(saver.saveString, Text(CLOUD));
}

// A slot far larger than any profile is not parsed: the local profile stays and replaces it.
TEST_F(CloudSave, AnOversizedSlotIsNotRead) {
    Boot("phone", false, true);
    std::string huge = R"({"softMoney":1,"unlockedCars":[)";
    while (huge.size() <= game::GPGSCloudSaver::MAX_CLOUD_SAVE_BYTES) huge += "1,";
    huge += "1]}";
    fakeServices->SetSlotText("UserSaveData", huge);
    SetLocal(Text(LOCAL));
    LogCapture log;
    StartProvider();
    EXPECT_EQ(profile->softMoney(), LOCAL.softMoney);
    EXPECT_TRUE(log.Has(LogType::Warning, "more than a profile can"));
    EXPECT_EQ(fakeServices->SlotText("UserSaveData"), Text(LOCAL));
}

// A new device whose first read of the slot times out starts on a new profile, but never uploads it
// over the real cloud save; the next start gets the cloud save.
TEST_F(CloudSave, ANewDeviceThatCannotReadTheSlotDoesNotOverwriteIt) {
    Boot("tablet", false, /*fake=*/true);
    fakeServices->SetSlotText("UserSaveData", Text(CLOUD));
    fakeServices->failRead = true;
    fakeServices->failure = engine::SavedGameRequestStatus::TimeoutError;
    LogCapture log;
    StartProvider();
    EXPECT_EQ(profile->softMoney(), 0);
    profile->SaveUserDataLocalAndOnCloud();  // the first race's save
    Frames(3);
    EXPECT_TRUE(fakeServices->commits.empty());
    EXPECT_TRUE(log.Has(LogType::Warning, "the cloud copy is not overwritten"));
    EXPECT_TRUE(log.Has(LogType::Warning, "saved locally only"));
    auto slots = fakeServices->slots;
    Boot("tablet", false, true);
    fakeServices->slots = slots;
    StartProvider();
    EXPECT_EQ(profile->softMoney(), CLOUD.softMoney);
}
