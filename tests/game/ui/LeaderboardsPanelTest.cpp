// The leaderboards screen of the desktop's local game services, in the booted garage: the ranks
// button opens it with the best scores kept in the service's file, and the close button and the
// back key close it again.

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/platform/DesktopGameServices.h"
#include "game/profile/GameServicesSettings.h"
#include "game/ui/LeaderboardsPanel.h"
#include "game/ui/MainBottomPanel.h"
#include "game/ui/MessagePanel.h"
#include "game/ui/QuitPanel.h"
#include "tests/game/ui/GarageFixture.h"

namespace {

using game::LeaderboardsPanel;
namespace settings = game::GameServicesSettings;

class LeaderboardsPanelTest : public guitest::GarageFixture {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        folder = std::filesystem::path(testing::TempDir()) /
                 ("zr_ranks_" + std::to_string(::getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        auto services = std::make_unique<engine::DesktopGameServices>(
            engine::DesktopGameServicesOptions{folder, failSignIn});
        local = services.get();
        engine::InstallGameServices(E(), std::move(services));
        cloud = nullptr;  // the fixture's fake is gone
    }
    void TearDown() override {
        GarageFixture::TearDown();
        std::filesystem::remove_all(folder);
    }
    LeaderboardsPanel* Panel() { return gui->GetPanelFromInstances<LeaderboardsPanel>(); }
    bool Shown() { return gui->IsActive<LeaderboardsPanel>(); }
    // The ranks button asks the services; their answer opens the panel a frame later.
    void PressRanks() {
        ASSERT_TRUE(TapObject("RanksButton"));
        Frame();
        Frame();
    }

    std::filesystem::path folder;
    engine::DesktopGameServices* local = nullptr;
    bool failSignIn = false;
};

class SignedOutLeaderboardsTest : public LeaderboardsPanelTest {
protected:
    SignedOutLeaderboardsTest() { failSignIn = true; }
};

TEST_F(LeaderboardsPanelTest, RanksButtonShowsTheStoredBestScoresAndCloseAndBackHideIt) {
    ASSERT_TRUE(BootToGarage());
    ASSERT_TRUE(local->IsAuthenticated());
    EXPECT_FALSE(Shown());

    // Nothing reported yet.
    PressRanks();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(local->leaderboardRequests(), 1);
    EXPECT_EQ(Panel()->tracksScoreText->text(), "No score yet");
    EXPECT_EQ(Panel()->zombiesScoreText->text(), "No score yet");
    ASSERT_TRUE(TapObject("CloseButton"));
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(gui->IsActive<game::MainBottomPanel>());

    // The best of each leaderboard, a lower later report not replacing it.
    local->ReportScore(12, settings::LEADERBOARD_TRACKS, nullptr);
    local->ReportScore(9, settings::LEADERBOARD_TRACKS, nullptr);
    local->ReportScore(345, settings::LEADERBOARD_TOTAL_ZOMBIES, nullptr);
    Frame();
    PressRanks();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Panel()->tracksScoreText->text(), "12");
    EXPECT_EQ(Panel()->zombiesScoreText->text(), "345");

    // The back key closes the leaderboards, not the garage (no quit question).
    PressBack();
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(gui->IsActive<game::QuitPanel>());
    EXPECT_TRUE(gui->IsActive<game::MainBottomPanel>());
}

TEST_F(LeaderboardsPanelTest, ScoresOfAnotherInstallOnTheSameFolderCount) {
    ASSERT_TRUE(BootToGarage());
    engine::DesktopGameServices other(engine::DesktopGameServicesOptions{folder});
    other.Activate({});
    other.Authenticate([](bool) {});
    other.FinishPendingRequests();
    other.ReportScore(27, settings::LEADERBOARD_TRACKS, nullptr);
    other.FinishPendingRequests();
    PressRanks();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Panel()->tracksScoreText->text(), "27");
    EXPECT_EQ(Panel()->zombiesScoreText->text(), "No score yet");
}

TEST_F(SignedOutLeaderboardsTest, RanksButtonSaysTheLeaderboardsNeedASignIn) {
    ASSERT_TRUE(BootToGarage());
    ASSERT_FALSE(local->IsAuthenticated());
    PressRanks();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(local->leaderboardRequests(), 0);
    auto* message = gui->GetPanelFromInstances<game::MessagePanel>();
    ASSERT_TRUE(message && message->gameObject()->activeSelf());
    EXPECT_EQ(message->headerText->text(), "Leaderboards");
}

}  // namespace
