#pragma once
// A device for the cloud-save tests: an engine on a manual clock with the desktop's SQLite preference
// store on a temporary file, game services (the desktop service on a temporary cloud folder, or the
// fake), the scheduler and GPGSManager in the scene, the design database and an empty profile. A
// test can restart the device, or boot a second one on the same cloud folder.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/DesktopGameServices.h"
#include "engine/platform/FakeGameServices.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "game/app/DependencyInjector.h"
#include "game/app/TimeHelper.h"
#include "game/data/DB.h"
#include "game/profile/GPGSManager.h"
#include "game/profile/UserDataController.h"
#include "game/profile/UserSaveDataManager.h"
#include "tests/game/profile/ProfileFixture.h"

namespace testing_support {

class CloudFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override {
        root = std::filesystem::path(testing::TempDir()) /
               ("zr_cloudsave_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        Shutdown();
        std::filesystem::remove_all(root);
    }

    // Boots device `name` (its own preference file) on the shared cloud folder. With `fake`, the
    // fake services are used instead of the desktop ones.
    void Boot(const std::string& name = "phone", bool failSignIn = false, bool fake = false) {
        Shutdown();
        engine::EngineConfig config;
        auto clock = std::make_unique<engine::ManualClock>();
        clock_ = clock.get();
        config.clock = std::move(clock);
        config.seed = 7;
        engine_ = std::make_unique<engine::Engine>(std::move(config));
        prefsFile = root / (name + ".sqlite");
        auto prefs = std::make_unique<engine::SqlitePrefsStore>(prefsFile);
        store = prefs.get();
        engine_->services().Set<engine::IPrefsStore>(std::move(prefs));
        if (fake) {
            auto f = std::make_unique<engine::FakeGameServices>();
            f->failSignIn = failSignIn;
            fakeServices = f.get();
            engine::InstallGameServices(*engine_, std::move(f));
        } else {
            fakeServices = nullptr;
            engine::InstallGameServices(*engine_,
                                        std::make_unique<engine::DesktopGameServices>(
                                            engine::DesktopGameServicesOptions{root / "cloud", failSignIn}));
        }
        engine_->CreateObject("TimeHelper")->AddComponent<game::TimeHelper>();
        engine_->CreateObject("GPGS")->AddComponent<game::GPGSManager>();
        db = DI::DependencyInjector::Resolve<game::DB>();
        db->FinishLoadDictionaries(PROFILE_DESIGN);
        profile = std::make_unique<game::UserDataController>();
    }
    void Shutdown() {
        profile.reset();
        engine_.reset();
        store = nullptr;
        fakeServices = nullptr;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock_->Advance(FRAME);
            engine_->RunFrame();
        }
    }
    // Starts the provider and runs frames until it has chosen the record (at most five seconds), then
    // fills the profile from it, as the start-up sequence does.
    game::IUserSavedDataProvider& StartProvider() {
        game::UserSaveDataManager::Initialize();
        auto* provider = game::UserSaveDataManager::GetUserSaveDataProvider();
        for (int i = 0; i < 300 && !provider->initialized(); ++i) Frames(1);
        EXPECT_TRUE(provider->initialized());
        profile->LoadSavedUserData(provider->GetUserSavedData());
        Frames(3);  // let an upload started at start-up finish
        return *provider;
    }

    std::string Local(const char* key = "user_saved_data") { return store->GetString(key, ""); }
    void SetLocal(const std::string& text) { store->SetString("user_saved_data", text); }

    // The cloud slot's text as another install on the folder reads it ("" for an empty slot).
    std::string CloudText() {
        if (fakeServices) return fakeServices->SlotText("UserSaveData");
        engine::DesktopGameServices reader({root / "cloud", false});
        SignIn(reader);
        return ReadSlot(reader);
    }
    // Writes the cloud slot as another install would.
    void SetCloudText(const std::string& text) {
        if (fakeServices) {
            fakeServices->SetSlotText("UserSaveData", text);
            return;
        }
        engine::DesktopGameServices writer({root / "cloud", false});
        SignIn(writer);
        engine::SavedGameMetadata game;
        writer.OpenWithAutomaticConflictResolution(
            "UserSaveData", engine::DataSource::ReadCacheOrNetwork,
            engine::ConflictResolutionStrategy::UseMostRecentlySaved,
            [&](engine::SavedGameRequestStatus, const engine::SavedGameMetadata& m) { game = m; });
        Pump(writer);
        writer.CommitUpdate(game, {}, engine::IGameServices::Bytes(text.begin(), text.end()), {});
        Pump(writer);
    }

    std::filesystem::path root;
    std::filesystem::path prefsFile;
    engine::ManualClock* clock_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    engine::SqlitePrefsStore* store = nullptr;
    engine::FakeGameServices* fakeServices = nullptr;
    game::DB* db = nullptr;
    std::unique_ptr<game::UserDataController> profile;

private:
    // Answers come on a later frame: one frame of the device, then the other install's answers.
    void Pump(engine::DesktopGameServices& r) {
        Frames(1);
        r.DeliverCallbacks();
    }
    // Another install on the cloud folder, signed in.
    void SignIn(engine::DesktopGameServices& r) {
        r.Activate({});
        r.Authenticate({});
        Pump(r);
    }
    std::string ReadSlot(engine::DesktopGameServices& r) {
        engine::SavedGameMetadata game;
        r.OpenWithAutomaticConflictResolution(
            "UserSaveData", engine::DataSource::ReadCacheOrNetwork,
            engine::ConflictResolutionStrategy::UseLastKnownGood,
            [&](engine::SavedGameRequestStatus, const engine::SavedGameMetadata& m) { game = m; });
        Pump(r);
        std::string text;
        r.ReadBinaryData(game, [&](engine::SavedGameRequestStatus, const engine::IGameServices::Bytes& b) {
            text.assign(b.begin(), b.end());
        });
        Pump(r);
        return text;
    }
};

}  // namespace testing_support
