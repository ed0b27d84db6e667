// The car shop over the booted game, entered from the garage's cars button: it opens on the first
// car whatever the player drives; the held mouse swipes the row as a finger would, snapping after a
// slow release and gliding after a fast one; gems unlock and save, too few gems do nothing; videos
// unlock cars through the running count and colours through a count that starts again from 0;
// play stores only what is unlocked, back stores nothing.

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/app/MainState.h"
#include "game/app/ShopState.h"
#include "game/data/DB.h"
#include "game/ui/MainBottomPanel.h"
#include "game/ui/shop/CarScroller.h"
#include "game/ui/shop/ShopCanvas.h"
#include "game/ui/shop/ShopPanel.h"
#include "tests/game/ui/GarageFixture.h"

namespace {

using game::ShopPanel;

class ShopTest : public guitest::GarageFixture {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        engine::ui::UiSystem::Install(E());
        ads->ready = true;
        gd = nullptr;
        gui = nullptr;
        panel = nullptr;
        scroller = nullptr;
    }

    // From the garage (booted first when needed) through the cars button into the shop; false
    // when the shop did not finish loading.
    bool OpenShop() {
        if (!gd && !BootToGarage()) return false;
        int loaded = 0;
        game::ShopCanvas::onShopGUILoaded().Add(this, [&loaded] { ++loaded; });
        gui->GetPanelFromInstances<game::MainBottomPanel>()->OnCarsButtonClick();
        for (int i = 0; i < 900 && loaded == 0; ++i) Frame();
        game::ShopCanvas::onShopGUILoaded().Remove(this);
        Frames(2);
        panel = gui->GetPanelFromInstances<ShopPanel>();
        scroller = E().FindObjectOfType<game::CarScroller>();
        cars = Gd()->db()->GetGUISortedCars();
        return loaded == 1 && panel && scroller && cars.size() >= 3;
    }
    // Waits for the main state's garage (after play or back).
    bool BackInGarage() {
        for (int i = 0; i < 900 && !(InMain() && E().scenes().activeSceneName() == "Main" &&
                                     E().FindObjectOfType<ShopPanel>() == nullptr);
             ++i)
            Frame();
        return dynamic_cast<game::MainState*>(game::States::current()) &&
               E().scenes().activeSceneName() == "Main";
    }
    // Snaps the row to car `i` of the shop order, as a released swipe would.
    void Browse(int i) {
        scroller->targetPos = static_cast<float>(i) / static_cast<float>(cars.size() - 1);
        RunFor(2.0);
    }
    int IndexOf(int carId) const {
        for (std::size_t i = 0; i < cars.size(); ++i)
            if (cars[i].id == carId) return static_cast<int>(i);
        return -1;
    }
    bool Shown(const engine::Ref<engine::ui::Button>& b) const {
        return b && b->gameObject()->activeInHierarchy();
    }
    // The swatch index of a colour id.
    int Swatch(int colorId) const {
        for (std::size_t i = 0; i < panel->carColorsItems.size(); ++i)
            if (panel->carColorsItems[i]->dataItem().id == colorId) return static_cast<int>(i);
        return -1;
    }
    // Slides the colour strip to swatch `i`, as a tap on it does.
    void PickSwatch(int i) {
        panel->carColorsItems[static_cast<std::size_t>(i)]->GetComponent<engine::ui::Button>()->Click();
        RunFor(1.0);
    }
    // A colour that the car does not have yet, with an ad cost of at least `minCost`.
    const game::CarColor* LockedColor(int carId, int minCost) {
        for (const game::CarColor& c : Gd()->db()->dataHolder()->carColors)
            if (!Profile().IsCarColorUnlocked(carId, c.id) && c.adCost >= minCost) return &c;
        return nullptr;
    }
    std::string SavedRecord() const { return store->GetString("user_saved_data", ""); }
    // A mouse drag across the car area: down at `from`, `steps` moves to `to`, one per frame, up.
    void Drag(glm::vec2 from, glm::vec2 to, int steps) {
        input->FeedMouseMove(from);
        input->FeedMouseButton(0, true);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            input->FeedMouseMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        input->FeedMouseButton(0, false);
        Frame();
    }
    float Value() const { return scroller->scrollbar()->value(); }
    float Step() const { return 1.0f / static_cast<float>(cars.size() - 1); }

    ShopPanel* panel = nullptr;
    game::CarScroller* scroller = nullptr;
    std::vector<game::CarMeta> cars;
};

TEST_F(ShopTest, OpensOnTheFirstCarWhateverThePlayerDrivesWithTheLoadingScreenGone) {
    ASSERT_TRUE(BootToGarage());
    // The player drives the third car of the shop order.
    const auto order = Gd()->db()->GetGUISortedCars();
    Profile().unlockedCars.push_back(order[2].id);
    Profile().LastSelectedCarId = order[2].id;
    int once = 0;
    game::ShopCanvas::AddActionOnShopGUILoaded([&once] { ++once; });
    ASSERT_TRUE(OpenShop());
    EXPECT_FALSE(game::States::instance()->loadingScreenGO()->activeSelf());
    EXPECT_EQ(once, 1);
    EXPECT_EQ(panel->currentCarIndex, 0);
    EXPECT_NEAR(Value(), 0.0f, 1e-3f);
    EXPECT_EQ(panel->carNameText->text(), cars[0].name);
    ASSERT_EQ(panel->car3dRuller->carInstances.size(), cars.size());
    EXPECT_NEAR(panel->car3dRuller->carInstances[0]->transform()->position().x,
                panel->car3dRuller->centerPosMarker->position().x, 1e-3f)
        << "the first car stands at the centre marker";
    // The first car is owned: play, the strip on its chosen colour, no unlock buttons.
    EXPECT_TRUE(Shown(panel->playButton));
    EXPECT_FALSE(Shown(panel->buyForGemsButton));
    EXPECT_FALSE(Shown(panel->buyForAdsButton));
    EXPECT_TRUE(panel->carColorsScrollRect->gameObject()->activeInHierarchy());
    const game::CarColor* chosen = Profile().GetLastSelectedCorColorForCar(cars[0].id);
    EXPECT_EQ(panel->GetCurrentColorIndex(), Swatch(chosen->id));
    EXPECT_EQ(panel->carColorsItems.size(), Gd()->db()->dataHolder()->carColors.size());
}

TEST_F(ShopTest, AMouseSwipeSnapsAfterASlowReleaseAndGlidesAfterAFastOne) {
    ASSERT_TRUE(OpenShop());
    ASSERT_GT(scroller->carPitch(), 100.0f) << "a car's spacing on screen is a good part of the width";
    engine::ui::RectTransform* area = engine::ui::GetRect(scroller->gameObject());
    const glm::vec2 centre = area->screenRect().center();
    const float pitchPx = scroller->carPitch() * area->screenRect().width / area->rect().width;

    // Dragged slowly by 0.7 of a car to the left and let go: the row settles on the next car.
    Drag(centre, centre - glm::vec2(pitchPx * 0.7f, 0.0f), 40);
    EXPECT_NEAR(Value(), 0.7f * Step(), 0.06f * Step()) << "the row follows the pointer while held";
    RunFor(2.0);
    EXPECT_NEAR(Value(), Step(), 1e-3f);
    EXPECT_EQ(panel->currentCarIndex, 1);
    EXPECT_EQ(panel->carNameText->text(), cars[1].name);
    EXPECT_NEAR(panel->car3dRuller->carInstances[1]->transform()->position().x,
                panel->car3dRuller->centerPosMarker->position().x, 0.01f);

    // Dragged back by 0.4 of a car: too short, it eases back to the same car.
    Drag(centre, centre + glm::vec2(pitchPx * 0.4f, 0.0f), 30);
    RunFor(2.0);
    EXPECT_NEAR(Value(), Step(), 1e-3f);

    // A quick flick by 0.8 of a car towards the last car glides on past the nearest one.
    Drag(centre, centre - glm::vec2(pitchPx * 0.8f, 0.0f), 4);
    RunFor(3.0);
    EXPECT_GE(panel->currentCarIndex, 3) << "the glide carried the row on";
    EXPECT_NEAR(Value(), Step() * static_cast<float>(panel->currentCarIndex), 1e-3f)
        << "and it still snapped";
}

TEST_F(ShopTest, GemsUnlockAndSaveTooFewGemsDoNothing) {
    ASSERT_TRUE(OpenShop());
    const int i = 1;
    const game::CarMeta car = cars[i];
    ASSERT_FALSE(Profile().IsCarUnlocked(car.id));
    ASSERT_GT(car.gemsCost, 0);
    Browse(i);
    EXPECT_TRUE(Shown(panel->buyForGemsButton));
    EXPECT_TRUE(Shown(panel->buyForAdsButton));
    EXPECT_FALSE(Shown(panel->playButton));
    EXPECT_FALSE(Shown(panel->playButtonSmall));
    EXPECT_FALSE(Shown(panel->buyColorForAdsButton));
    EXPECT_FALSE(panel->carColorsScrollRect->gameObject()->activeInHierarchy());
    EXPECT_EQ(panel->buyForGemsButtonText->text(), std::to_string(car.gemsCost));
    EXPECT_EQ(panel->buyForAdsButtonText->text(), "0/" + std::to_string(car.adCost));

    Profile().SetHardMoney(car.gemsCost - 1);
    const std::string before = SavedRecord();
    panel->buyForGemsButton->Click();
    Frames(2);
    EXPECT_FALSE(Profile().IsCarUnlocked(car.id));
    EXPECT_EQ(Profile().hardMoney(), car.gemsCost - 1);
    EXPECT_EQ(SavedRecord(), before) << "nothing saved";
    EXPECT_TRUE(Shown(panel->buyForGemsButton));

    Profile().SetHardMoney(car.gemsCost + 5);
    panel->buyForGemsButton->Click();
    Frames(2);
    EXPECT_TRUE(Profile().IsCarUnlocked(car.id));
    EXPECT_EQ(Profile().hardMoney(), 5);
    EXPECT_NE(SavedRecord().find("\"hardMoney\":5"), std::string::npos) << "saved at once";
    // Unlocked on the spot: play and the strip on the car's colour, no unlock buttons.
    EXPECT_TRUE(Shown(panel->playButton));
    EXPECT_FALSE(Shown(panel->buyForGemsButton));
    EXPECT_FALSE(Shown(panel->buyForAdsButton));
    EXPECT_TRUE(panel->carColorsScrollRect->gameObject()->activeInHierarchy());
    EXPECT_EQ(panel->GetCurrentColorIndex(), Swatch(car.defaultColorId));
}

TEST_F(ShopTest, VideosUnlockCarsThroughTheRunningCountOnlyWhenWatched) {
    ASSERT_TRUE(OpenShop());
    // The second and third shop cars, by ad cost.
    const game::CarMeta cheap = cars[1], dear = cars[2];
    ASSERT_LT(cheap.adCost, dear.adCost);
    Profile().SetWatchedAdForCars(cheap.adCost - 1);
    Browse(2);
    EXPECT_EQ(panel->buyForAdsButtonText->text(),
              std::to_string(cheap.adCost - 1) + "/" + std::to_string(dear.adCost));

    // Asked for 0.1 s after the press; a second press before the video ends asks nothing more.
    panel->buyForAdsButton->Click();
    panel->buyForAdsButton->Click();
    Frame();
    EXPECT_TRUE(ads->shown.empty());
    RunFor(0.2);
    ASSERT_EQ(ads->shown.size(), 1u);
    panel->buyForAdsButton->Click();
    RunFor(0.2);
    EXPECT_EQ(ads->shown.size(), 1u);
    // A skipped video counts nothing.
    FinishAd(engine::ShowResult::Skipped);
    EXPECT_EQ(Profile().watchedAdForCars(), cheap.adCost - 1);

    // Watched: the count reaches the cheaper car, which unlocks though another car is browsed.
    panel->buyForAdsButton->Click();
    RunFor(0.2);
    ASSERT_EQ(ads->shown.size(), 2u);
    FinishAd();
    EXPECT_EQ(Profile().watchedAdForCars(), cheap.adCost);
    EXPECT_TRUE(Profile().IsCarUnlocked(cheap.id));
    EXPECT_FALSE(Profile().IsCarUnlocked(dear.id));
    EXPECT_EQ(panel->buyForAdsButtonText->text(),
              std::to_string(cheap.adCost) + "/" + std::to_string(dear.adCost))
        << "the count runs on towards the next car";

    // No video ready: the press does nothing and the next one is not blocked.
    ads->ready = false;
    panel->buyForAdsButton->Click();
    RunFor(0.2);
    EXPECT_EQ(ads->shown.size(), 2u);
    ads->ready = true;
    Profile().SetWatchedAdForCars(dear.adCost - 1);
    panel->buyForAdsButton->Click();
    RunFor(0.2);
    FinishAd();
    EXPECT_TRUE(Profile().IsCarUnlocked(dear.id));
    EXPECT_TRUE(Shown(panel->playButton)) << "the browsed car is unlocked at once";
    EXPECT_TRUE(panel->carColorsScrollRect->gameObject()->activeInHierarchy());
    EXPECT_EQ(panel->GetCurrentColorIndex(), Swatch(dear.defaultColorId));
}

TEST_F(ShopTest, AColourUnlocksOnTheVideoThatReachesItsCostAndTheCountStartsAgain) {
    ASSERT_TRUE(OpenShop());
    const int carId = cars[0].id;
    const game::CarColor* color = LockedColor(carId, 2);
    ASSERT_NE(color, nullptr);
    const game::CarColor paint = *color;
    PickSwatch(Swatch(paint.id));
    EXPECT_EQ(panel->GetCurrentColorIndex(), Swatch(paint.id));
    // Previewed on the model, behind the small play button and the colour's video button.
    EXPECT_TRUE(Shown(panel->playButtonSmall));
    EXPECT_TRUE(Shown(panel->buyColorForAdsButton));
    EXPECT_FALSE(Shown(panel->playButton));
    EXPECT_TRUE(panel->carColorsItems[static_cast<std::size_t>(Swatch(paint.id))]
                    ->lockedIcon->gameObject()
                    ->activeSelf());

    Profile().SetWatchedAdForCarColors(paint.adCost - 2);
    panel->UpdateCarControls(false);
    EXPECT_EQ(panel->buyColorForAdsButtonText->text(),
              std::to_string(paint.adCost - 2) + "/" + std::to_string(paint.adCost));
    panel->buyColorForAdsButton->Click();
    RunFor(0.2);
    FinishAd();
    EXPECT_FALSE(Profile().IsCarColorUnlocked(carId, paint.id));
    EXPECT_EQ(panel->buyColorForAdsButtonText->text(),
              std::to_string(paint.adCost - 1) + "/" + std::to_string(paint.adCost));
    panel->buyColorForAdsButton->Click();
    RunFor(0.2);
    FinishAd();
    EXPECT_TRUE(Profile().IsCarColorUnlocked(carId, paint.id));
    EXPECT_EQ(Profile().watchedAdForCarColors(), 0) << "the count is spent on the colour";
    EXPECT_TRUE(Shown(panel->playButton));
    EXPECT_FALSE(Shown(panel->playButtonSmall));
    EXPECT_FALSE(Shown(panel->buyColorForAdsButton));
    EXPECT_FALSE(panel->carColorsItems[static_cast<std::size_t>(Swatch(paint.id))]
                     ->lockedIcon->gameObject()
                     ->activeSelf());
    // The next locked colour starts from nothing.
    const game::CarColor* next = LockedColor(carId, 1);
    ASSERT_NE(next, nullptr);
    PickSwatch(Swatch(next->id));
    EXPECT_EQ(panel->buyColorForAdsButtonText->text(), "0/" + std::to_string(next->adCost));
}

TEST_F(ShopTest, PlayStoresOnlyUnlockedChoices) {
    struct Case {
        const char* what;
        bool carUnlocked, colorUnlocked;
    };
    for (Case c : {Case{"a locked car", false, false}, Case{"a locked colour", true, false},
                   Case{"an unlocked car and colour", true, true}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_TRUE(OpenShop());
        const int driven = Profile().LastSelectedCarId;
        const int i = 1;
        const int carId = cars[i].id;
        if (c.carUnlocked) Profile().unlockedCars.push_back(carId);
        const game::CarColor* paint = LockedColor(carId, 1);
        ASSERT_NE(paint, nullptr);
        const int paintId = paint->id;
        if (c.colorUnlocked) Profile().AddUnlockedCarColor(carId, paintId);
        const int previousColor = Profile().GetLastSelectedCorColorForCar(carId)->id;
        Browse(i);
        if (c.carUnlocked) PickSwatch(Swatch(paintId));
        EXPECT_EQ(Shown(panel->playButton), c.carUnlocked && c.colorUnlocked);
        EXPECT_EQ(Shown(panel->playButtonSmall), c.carUnlocked && !c.colorUnlocked);
        // Pressed on whichever play button shows (a locked car has none: the press comes from code).
        if (c.carUnlocked && !c.colorUnlocked)
            panel->playButtonSmall->Click();
        else
            panel->OnPlayButtonClick();
        ASSERT_TRUE(BackInGarage());
        EXPECT_EQ(Profile().LastSelectedCarId, c.carUnlocked ? carId : driven);
        EXPECT_EQ(Profile().GetLastSelectedCorColorForCar(carId)->id,
                  c.colorUnlocked ? paintId : previousColor);
    }
}

TEST_F(ShopTest, BackAndTheBackKeyStoreNothing) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        TearDown();
        SetUp();
        ASSERT_TRUE(OpenShop());
        const int carId = cars[1].id;
        Profile().unlockedCars.push_back(carId);
        const int driven = Profile().LastSelectedCarId;
        const int color = Profile().GetLastSelectedCorColorForCar(carId)->id;
        Browse(1);
        const game::CarColor* other = nullptr;
        for (const game::CarColor& c : Gd()->db()->dataHolder()->carColors)
            if (c.id != color) other = &c;
        Profile().AddUnlockedCarColor(carId, other->id);
        PickSwatch(Swatch(other->id));
        if (key)
            PressBack();
        else
            panel->transform()
                ->Find("SafeArea")
                ->Find("BackButton")
                ->gameObject()
                ->GetComponent<engine::ui::Button>()
                ->Click();
        ASSERT_TRUE(BackInGarage());
        EXPECT_EQ(Profile().LastSelectedCarId, driven);
        EXPECT_EQ(Profile().GetLastSelectedCorColorForCar(carId)->id, color);
    }
}

}  // namespace
