// The results screen in the booted game: what opening pays, the gems and the bonus-level coins
// claimed or multiplied by an ad, and every reward paid at most once whatever order the buttons
// and the ad results come in, including results that arrive after the screen was left.

#include <string>

#include "game/data/DB.h"
#include "game/ui/RaceFinishedPanel.h"
#include "tests/game/ui/GarageFixture.h"

namespace {

using engine::ShowResult;
using game::RaceFinishedPanel;

class RaceFinishedPanelTest : public guitest::GarageFixture {
protected:
    const game::CommonSettings& Common() {
        return *DI::DependencyInjector::Resolve<game::DB>()->GetCommonSettings();
    }
    // Ends the race with the player on `place` and `coins` race coins; returns the results panel.
    RaceFinishedPanel* Finish(int place, float coins, bool bonusLevel = false, int zombies = 0) {
        game::GameController* gc = GameController();
        gc->playerCar()->SetPlace(place);
        gc->CoinsReachedDuringRace = coins;
        gc->collectedZombiesCount = zombies;
        // The track record is the controller's; a bonus level is forced for the test.
        const_cast<game::GeneratedTrackData&>(gc->currentTrackGenerationData()).isBonusLevel = bonusLevel;
        gc->SetState(game::GameState::Racing);
        gc->playerCar()->SetPlace(place);
        gc->SetState(game::GameState::RaceFinished);
        Frame();
        return gui->GetPanelFromInstances<RaceFinishedPanel>();
    }
};

TEST_F(RaceFinishedPanelTest, OpeningPaysTheTruncatedRaceCoinsAndTheZombies) {
    ASSERT_TRUE(BootToGarage());
    const int coins = Profile().softMoney();
    const int total = Profile().totalZombiesCounter;
    RaceFinishedPanel* p = Finish(2, 99.9f, false, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_EQ(Profile().softMoney(), coins + 99);
    EXPECT_EQ(Profile().totalZombiesCounter, total + 4);
    EXPECT_TRUE(Logged("ReportScore totalZombiesCounter success="));
    EXPECT_FLOAT_EQ(p->raceGemsRewardTextAnim->targetValue, float(Common().lostPlaceHardMoneyReward));
    EXPECT_EQ(p->lostPlaceText->text(), "2nd PLACE!");
    EXPECT_TRUE(p->lostPlaceHeaderGO->activeSelf());
    EXPECT_FALSE(p->firstPlaceHeaderGO->activeSelf());
    // The claim button comes after the delay.
    EXPECT_FALSE(p->justClaimBonusButtonGO->activeSelf());
    RunFor(Common().noThanksDelayButton + 0.2);
    EXPECT_TRUE(p->justClaimBonusButtonGO->activeSelf());
}

TEST_F(RaceFinishedPanelTest, SecondPlaceClaimPaysTheLostPlaceGemsOnceAndGoesToTheNextRace) {
    ASSERT_TRUE(BootToGarage());
    const int gems = Profile().hardMoney();
    RaceFinishedPanel* p = Finish(2, 0.0f);
    ASSERT_NE(p, nullptr);
    p->OnJustClaimButtonClick();
    p->OnJustClaimButtonClick();
    PressBack();  // the back key claims too: nothing more
    EXPECT_EQ(Profile().hardMoney(), gems + Common().lostPlaceHardMoneyReward);
    EXPECT_NE(store->GetString("user_saved_data", "")
                  .find("\"hardMoney\":" + std::to_string(Profile().hardMoney())),
              std::string::npos);
    engine::Ref<RaceFinishedPanel> ref(p);
    EXPECT_FALSE(p->carRewardPanelGO->activeSelf());
    RunFor(p->animationDelayForBonuses + 0.2);
    EXPECT_TRUE(!ref || ref->leaving());
    EXPECT_FALSE(ref && ref->carRewardPanelGO->activeSelf());
}

TEST_F(RaceFinishedPanelTest, GemRewardIsPaidOnceWhateverOrderTheAdResultsCome) {
    struct Case {
        const char* name;
        const char* steps;   // w: watch, c: claim, f: ad finished, x: ad failed, 2: two finishes, l: leave
        int multiplierPaid;  // gems paid, in base rewards (the ad pays the multiplier instead of the base)
        bool base;           // the base reward was paid instead
    };
    const Case cases[] = {
        {"ad, then claim", "wfc", 1, false},
        {"two finishes of one ad", "w2c", 1, false},
        {"claim, then the ad finishes", "wcf", 0, true},
        {"failed ad, then claim", "wxc", 0, true},
        {"claim, leave, then the ad finishes", "wclf", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(BootToGarage());
        ads->ready = true;
        const int gems = Profile().hardMoney();
        RaceFinishedPanel* p = Finish(1, 0.0f);
        ASSERT_NE(p, nullptr);
        engine::Ref<RaceFinishedPanel> ref(p);
        const int base = Common().firstPlaceHardMoneyReward;
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
                case 'w':
                    if (ref) ref->OnWatchBonusAddButtonClick();
                    break;
                case 'c':
                    if (ref) ref->OnJustClaimButtonClick();
                    break;
                case 'f':
                    FinishAd();
                    break;
                case 'x':
                    FinishAd(ShowResult::Failed);
                    break;
                case '2':
                    ads->QueueFinish("rewardedVideo", ShowResult::Finished);
                    FinishAd();
                    break;
                case 'l':
                    RunFor(10.0);  // past every delay: the offer is declined by the back key
                    if (ref) ref->GoToRace();
                    RunFor(1.0);
                    break;
            }
        }
        RunFor(0.5);
        const int expected = c.base ? base : base * Common().afterRaceWatchAdMultiplyer * c.multiplierPaid;
        EXPECT_EQ(Profile().hardMoney(), gems + expected);
    }
}

TEST_F(RaceFinishedPanelTest, BonusLevelCreditsTheRaceCoinsAgainOrTheirMultiple) {
    for (bool ad : {false, true}) {
        SCOPED_TRACE(ad ? "ad" : "claim");
        TearDown();
        SetUp();
        ASSERT_TRUE(BootToGarage());
        ads->ready = true;
        const int coins = Profile().softMoney();
        RaceFinishedPanel* p = Finish(1, 150.0f, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Profile().softMoney(), coins + 150);
        EXPECT_TRUE(p->bonusLevelRewardPanelGO->activeSelf());
        EXPECT_FALSE(p->gemsRewardPanelGO->activeSelf());
        EXPECT_EQ(p->bonusLvlBonusAdAdditionalCoinsText->text(),
                  std::to_string(150 * Common().afterRaceWatchAdMultiplyer));
        if (ad) {
            p->OnWatchAddForCoinsBonusButtonClick();
            p->OnWatchAddForCoinsBonusButtonClick();  // one request only
            EXPECT_EQ(ads->shown.size(), 1u);
            FinishAd();
            p->OnBonusLvlJustClaimBonusButtonClick();
            EXPECT_EQ(Profile().softMoney(), coins + 150 + 150 * Common().afterRaceWatchAdMultiplyer);
        } else {
            p->OnBonusLvlJustClaimBonusButtonClick();
            p->OnBonusLvlJustClaimBonusButtonClick();
            EXPECT_EQ(Profile().softMoney(), coins + 300);
        }
    }
}

}  // namespace
