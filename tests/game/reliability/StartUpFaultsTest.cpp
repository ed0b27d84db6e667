// Disk faults met by the real start-up sequence (the start scene, the state machine, the profile
// provider, the garage and the first race's set-up): a corrupt store file, a store whose writes fail
// (a full disk), a store whose reads fail, and a stored profile text that is not a record. Each time
// the game must reach the garage, say in the log what happened, keep the player's profile where it
// can, and never write a blank profile over a good one.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/FaultInjectingPrefsStore.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "game/profile/AndroidCloudSaveProvider.h"
#include "game/profile/UserDataController.h"
#include "tests/game/app/BootFixture.h"
#include "tests/support/SavedStore.h"

namespace {

namespace fs = std::filesystem;

using testing_support::GOOD_PROFILE;

class StartUpFaultsTest : public apptest::BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        store = nullptr;  // the fixture's in-memory store is replaced by each case's
        dir = fs::path(testing::TempDir()) / ("zr_startup_faults_" + std::to_string(getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        BootFixture::TearDown();
        fs::remove_all(dir);
    }

    fs::path File() const { return dir / engine::SqlitePrefsStore::FILE_NAME; }

    template <class Store>
    Store& Install(std::unique_ptr<Store> s) {
        Store& ref = *s;
        E().services().Set<engine::IPrefsStore>(std::move(s));
        return ref;
    }
    engine::IPrefsStore& Prefs() { return *E().services().Get<engine::IPrefsStore>(); }

    // Boots to the garage, lets the first race's set-up store its track and save the profile, then
    // quits (the game manager's save).
    void BootPlayAndQuit() {
        StartGame();
        ASSERT_TRUE(RunUntilMain());
        Frames(120);
        engine_->RunApplicationQuit();
        Frames(5);
    }
    game::UserDataController& Profile() { return *Gd()->userDataController(); }
    bool LoggedError(const std::string& text) const {
        std::lock_guard lock(logMutex_);
        for (const auto& e : logs_)
            if ((e.type == engine::LogType::Error) && e.message.find(text) != std::string::npos) return true;
        return false;
    }

    fs::path dir;
};

TEST_F(StartUpFaultsTest, CorruptStoreIsMovedAsideAndTheProfileRecoveredFromIt) {
    testing_support::WriteGoodStore(File());
    ASSERT_NO_FATAL_FAILURE(testing_support::DamageTheLastFillersPage(File()));
    cloud->failSignIn = true;  // an offline player: only the local copy can keep the profile

    Install(std::make_unique<engine::SqlitePrefsStore>(File()));
    BootPlayAndQuit();
    EXPECT_TRUE(LoggedError("is corrupt"));
    EXPECT_TRUE(Logged("recovered "));
    EXPECT_EQ(Profile().softMoney(), 4321);
    EXPECT_EQ(Profile().currentTrack(), 6);
    EXPECT_EQ(Profile().LastSelectedCarId, 2);
    EXPECT_EQ(Profile().totalZombiesCounter, 900);
    // The fresh store holds the player's profile, and the damaged file is kept beside it.
    const std::string saved = Prefs().GetString("user_saved_data", "");
    EXPECT_NE(saved.find("\"softMoney\":4321"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"totalZombiesCounter\":900"), std::string::npos) << saved;
    EXPECT_FLOAT_EQ(Prefs().GetFloat("soundVolume", 1.0f), 0.25f);
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        aside += e.path().string().find(".corrupt-") != std::string::npos;
    EXPECT_GE(aside, 1);
}

TEST_F(StartUpFaultsTest, UnrecoverableStoreTakesTheProfileFromTheCloud) {
    std::ofstream(File(), std::ios::binary) << std::string(5000, 'Z') << "not a database";
    cloud->SetSlotText("UserSaveData", GOOD_PROFILE);

    Install(std::make_unique<engine::SqlitePrefsStore>(File()));
    BootPlayAndQuit();
    EXPECT_TRUE(LoggedError("is corrupt"));
    EXPECT_TRUE(LoggedError("nothing could be recovered"));
    EXPECT_EQ(Profile().softMoney(), 4321);
    EXPECT_EQ(Profile().currentTrack(), 6);
    EXPECT_NE(Prefs().GetString("user_saved_data", "").find("\"softMoney\":4321"), std::string::npos);
    EXPECT_NE(cloud->SlotText("UserSaveData").find("\"softMoney\":4321"), std::string::npos);
}

// A full disk: every write fails. The profile is read, played and kept; every failed save says so.
TEST_F(StartUpFaultsTest, FullDiskKeepsTheStoredProfileAndSaysSo) {
    auto inner = std::make_unique<engine::MemoryPrefsStore>();
    inner->SetString("user_saved_data", GOOD_PROFILE);
    auto& faulty = Install(std::make_unique<engine::FaultInjectingPrefsStore>(std::move(inner)));
    faulty.SetFailing(engine::PrefsOp::Write, true);
    cloud->failSignIn = true;

    BootPlayAndQuit();
    EXPECT_EQ(Profile().softMoney(), 4321);
    EXPECT_TRUE(LoggedError("SaveObject error: "));
    EXPECT_GE(faulty.failureCount(engine::PrefsOp::Write), 2) << "the track save and the quit save";
    EXPECT_EQ(faulty.inner().GetString("user_saved_data", ""), GOOD_PROFILE);
    EXPECT_FALSE(faulty.inner().HasKey(game::AndroidCloudSaveProvider::BACKUP_KEY));

    // Space again: the next save writes the profile that was played, not a blank one.
    faulty.SetFailing(engine::PrefsOp::Write, false);
    Profile().SaveUserDataLocalAndOnCloud();
    const std::string saved = faulty.inner().GetString("user_saved_data", "");
    EXPECT_NE(saved.find("\"softMoney\":4321"), std::string::npos) << saved;
}

// The store fails to read while the game starts: the run plays a new profile, and none of its saves
// (track set-up, quit) reaches the store or the cloud, where the next start would find it.
TEST_F(StartUpFaultsTest, UnreadableStoreAtStartNeverGetsABlankProfileWritten) {
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in, empty cloud slot" : "offline");
        TearDown();
        SetUp();
        auto inner = std::make_unique<engine::MemoryPrefsStore>();
        inner->SetString("user_saved_data", GOOD_PROFILE);
        auto& faulty = Install(std::make_unique<engine::FaultInjectingPrefsStore>(std::move(inner)));
        faulty.SetFailing(engine::PrefsOp::Read, true);
        cloud->failSignIn = !signedIn;

        StartGame();
        ASSERT_TRUE(RunUntilMain());
        faulty.SetFailing(engine::PrefsOp::Read, false);  // the fault passes; the run already started anew
        EXPECT_TRUE(LoggedError("The stored profile could not be read"));
        EXPECT_EQ(Profile().softMoney(), 0);
        Frames(120);
        Profile().SetSoftMoney(5);
        engine_->RunApplicationQuit();
        Frames(5);
        EXPECT_TRUE(Logged("this save is held back"));
        EXPECT_EQ(faulty.inner().GetString("user_saved_data", ""), GOOD_PROFILE);
        EXPECT_EQ(cloud->SlotText("UserSaveData"), "");
    }
}

TEST_F(StartUpFaultsTest, StoredTextThatIsNoRecordIsKeptBeforeANewProfileReplacesIt) {
    auto& prefs = Install(std::make_unique<engine::MemoryPrefsStore>());
    const std::string broken = std::string(GOOD_PROFILE).substr(0, 60);  // cut short
    prefs.SetString("user_saved_data", broken);
    cloud->failSignIn = true;

    BootPlayAndQuit();
    EXPECT_TRUE(Logged("is not a readable record; it is kept under \"user_saved_data_backup\""));
    EXPECT_EQ(prefs.GetString(game::AndroidCloudSaveProvider::BACKUP_KEY, ""), broken);
    EXPECT_EQ(Profile().softMoney(), 0);
    EXPECT_NE(prefs.GetString("user_saved_data", ""), broken);
}

}  // namespace
