// The results screen in the booted game: what opening pays, the gems and the bonus-level coins
// claimed or multiplied by an ad, and every reward paid at most once whatever order the buttons
// and the ad results come in, including results that arrive after the screen was left.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "game/data/DB.h"
#include "game/race/Car.h"
#include "game/race/CarBot.h"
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
    // The design data as loaded for this boot, changed by a test to make its numbers.
    game::CommonSettings& MutableCommon() { return const_cast<game::CommonSettings&>(Common()); }
    game::JSONDataHolder& Design() {
        return const_cast<game::JSONDataHolder&>(*DI::DependencyInjector::Resolve<game::DB>()->dataHolder());
    }
    // The first car that first places unlock, made to cost `cost` points; the first-place and ad
    // points are set too.
    const game::CarMeta& PointsCar(int cost, int perFirstPlace, int perAd) {
        MutableCommon().firstPlaceUnlockCarPoints = perFirstPlace;
        MutableCommon().firstPlaceAdditionalPointsByAdToUnlockCarPoints = perAd;
        const game::CarMeta* next = Profile().GetNextCarToUnlockForFirstPlace();
        EXPECT_NE(next, nullptr);
        const_cast<game::CarMeta*>(next)->firstPlacePointsCost = cost;
        return *next;
    }
    // A first place, the gems claimed, and frames until the car or colour offer shows (or the next
    // race is on its way); the panel, which may be gone.
    engine::Ref<RaceFinishedPanel> FirstPlaceToOffer() {
        engine::Ref<RaceFinishedPanel> p(Finish(1, 0.0f));
        if (!p) return p;
        p->OnJustClaimButtonClick();
        for (int i = 0; i < 600 && p && !p->leaving() && !p->carRewardPanelGO->activeSelf() &&
                        !p->carColorRewardPanelGO->activeSelf();
             ++i)
            Frame();
        return p;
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

TEST_F(RaceFinishedPanelTest, CarOfferBarAndLabelsBelowAndAtTheFullCost) {
    struct Case {
        int points;           // before this first place, of a 100-point car
        float to;             // where the bar stops
        const char* adLabel;  // the ad (or claim) button
        const char* noLabel;  // the decline button
    };
    const Case cases[] = {{40, 70.0f, "+25%", "NO, THANKS"}, {80, 100.0f, "CLAIM", "MISS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        TearDown();
        SetUp();
        ASSERT_TRUE(BootToGarage());
        PointsCar(100, 30, 25);
        Profile().SetFirstPlacePointsToUnlockCar(c.points);
        engine::Ref<RaceFinishedPanel> p = FirstPlaceToOffer();
        ASSERT_TRUE(p && p->carRewardPanelGO->activeSelf());
        // The bar starts at the points held before the race and counts to the new share.
        EXPECT_GE(p->progressBarAnimator->currentValue, float(c.points));
        EXPECT_LT(p->progressBarAnimator->currentValue, float(c.points) + 5.0f);
        EXPECT_FLOAT_EQ(p->progressBarAnimator->targetValue, c.to);
        EXPECT_EQ(Profile().firstPlacePointsToUnlockCar(), c.points + 30);
        EXPECT_EQ(p->addByAdsForCarPercents->text(), c.adLabel);
        EXPECT_EQ(p->missCarByFirstPlacePointsText->text(), c.noLabel);
        EXPECT_FALSE(p->gemsRewardPanelGO->activeSelf());
        // The decline comes after the delay.
        EXPECT_FALSE(p->missCarByFirstPlaceButtonGO->activeSelf());
        RunFor(Common().noThanksDelayButton + 0.2);
        EXPECT_TRUE(p->missCarByFirstPlaceButtonGO->activeSelf());
        EXPECT_NEAR(p->progressBarAnimator->currentValue, c.to, 0.5f);

        // The offered car is filmed: a still copy on its own layer, under the studio camera that
        // draws into the offer's picture.
        ASSERT_TRUE(p->rewardCar);
        EXPECT_TRUE(p->renderCameraHolder->activeInHierarchy());
        const int layer = engine::layers::NameToLayer("TextureRenders");
        EXPECT_EQ(p->rewardCar->layer(), layer);
        std::vector<engine::Transform*> parts{p->rewardCar->transform()};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i]->gameObject()->layer(), layer) << parts[i]->gameObject()->name();
            for (engine::Transform* child : parts[i]->children()) parts.push_back(child);
        }
        EXPECT_FALSE(p->rewardCar->GetComponent<game::Car>()->enabled());
        EXPECT_FALSE(p->rewardCar->GetComponent<game::CarBot>()->enabled());
        auto* camera = p->renderCameraHolder->GetComponentInChildren<engine::Camera>();
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(camera->enabled());
        EXPECT_EQ(camera->cullingMask, 1u << layer);
        ASSERT_NE(camera->targetTexture, nullptr);
        EXPECT_EQ(engine::Camera::main()->cullingMask & (1u << layer), 0u);  // the race view leaves it out
    }
}

TEST_F(RaceFinishedPanelTest, DecliningAFullCarMissesItOnlyWhenAnAdIsReady) {
    struct Case {
        int points;
        bool adReady;
        bool missed;
    };
    const Case cases[] = {{80, true, true}, {80, false, false}, {40, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + (c.adReady ? " ad ready" : " no ad"));
        TearDown();
        SetUp();
        ASSERT_TRUE(BootToGarage());
        const int carId = PointsCar(100, 30, 25).id;
        Profile().SetFirstPlacePointsToUnlockCar(c.points);
        engine::Ref<RaceFinishedPanel> p = FirstPlaceToOffer();
        ASSERT_TRUE(p && p->carRewardPanelGO->activeSelf());
        ads->ready = c.adReady;
        p->OnNoForCarButtonClick();
        EXPECT_TRUE(!p || p->leaving());
        const bool missed =
            std::find(Profile().firstPlaceMissedCarIds.begin(), Profile().firstPlaceMissedCarIds.end(),
                      carId) != Profile().firstPlaceMissedCarIds.end();
        EXPECT_EQ(missed, c.missed);
        // The next first place offers the following car once this one is missed.
        const game::CarMeta* next = Profile().GetNextCarToUnlockForFirstPlace();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->id != carId, c.missed);
        EXPECT_FALSE(Profile().IsCarUnlocked(carId));
    }
}

TEST_F(RaceFinishedPanelTest, NoOfferWhenEveryPointsCarIsTakenAndTheCarHasEveryColour) {
    ASSERT_TRUE(BootToGarage());
    for (const game::CarMeta& car : Design().cars)
        if (car.firstPlacePointsCost >= 1 && !Profile().IsCarUnlocked(car.id))
            Profile().firstPlaceMissedCarIds.push_back(car.id);
    const int driven = GameController()->playerCarMeta()->id;
    for (const game::CarColor& color : Design().carColors) Profile().AddUnlockedCarColor(driven, color.id);
    ASSERT_EQ(Profile().GetNextCarToUnlockForFirstPlace(), nullptr);
    engine::Ref<RaceFinishedPanel> p = FirstPlaceToOffer();
    EXPECT_TRUE(!p || p->leaving());
    EXPECT_FALSE(p && p->carRewardPanelGO->activeSelf());
    EXPECT_FALSE(p && p->carColorRewardPanelGO->activeSelf());
    EXPECT_FALSE(p && p->rewardCar);
}

}  // namespace
