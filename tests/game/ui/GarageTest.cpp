// The garage: the panels it opens, the rate-us, privacy and sign-in error checks, the upgrade
// buttons and buying, the hold-to-ride hand-over and the back key.

#include <string>

#include "game/data/DB.h"
#include "game/profile/GPGSManager.h"
#include "game/ui/GarageCanvas.h"
#include "game/ui/InputPanel.h"
#include "game/ui/MainBottomPanel.h"
#include "game/ui/MainTopPanel.h"
#include "game/ui/MessagePanel.h"
#include "game/ui/PrivacyPanel.h"
#include "game/ui/QuitPanel.h"
#include "game/ui/RateUsPanel.h"
#include "tests/game/ui/GarageFixture.h"

namespace {

using game::GarageCanvas;
using game::MainBottomPanel;
using game::UpgradeType;

// Drives the garage inside the booted game and checks what the widgets show, what the profile
// holds and what the fake platform services were asked to do. The helpers go through gui, so a
// test first calls BootToGarage, or runs to the main scene and sets gui itself. Tests then change
// the profile directly, call a panel's handler or tap an object by name, and read the results
// back. Prices, level limits and links come from the DB, so the expectations follow the game data
// instead of fixed numbers.
class GarageTest : public guitest::GarageFixture {
protected:
    MainBottomPanel* Bottom() { return gui->GetPanelFromInstances<MainBottomPanel>(); }
    // Returns a reference into the panel's own list, so a test can keep it and see later refreshes
    // through it. A type without a button throws, which fails the test at once.
    MainBottomPanel::CarUpgradeButton& Button(UpgradeType type) {
        for (auto& b : Bottom()->upgradeButtons)
            if (b.type == type) return b;
        throw std::runtime_error("no button");
    }
    const game::CarUpgrade& Curve(UpgradeType type) {
        return *DI::DependencyInjector::Resolve<game::DB>()->GetCarUpgrade(type);
    }
    // The price of reaching lvl, not of leaving it: going from maxLvl - 1 to the top costs
    // Price(type, maxLvl). The cast drops a fraction so the result compares with whole coins.
    int Price(UpgradeType type, int lvl) { return static_cast<int>(Curve(type).GetCoinsPriceForLvl(lvl)); }
};

TEST(GarageRateUs, DueOnTracksTenThirtyFiftyOncePerTrack) {
    struct Case {
        int track, lastShown;
        bool due;
    };
    // The accepted tracks are 10 and then steps of 20, so 20 and 40 fail although they are
    // multiples of ten. {10, 10} and {30, 30} were already shown. -10 is 10 minus 20, so a bare
    // step-of-twenty test would let it through.
    const Case cases[] = {{10, 0, true},   {30, 0, true},   {50, 10, true}, {70, 50, true},
                          {20, 0, false},  {40, 0, false},  {9, 0, false},  {11, 0, false},
                          {10, 10, false}, {30, 30, false}, {0, 0, false},  {-10, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(GarageCanvas::IsRateUsDue(c.track, c.lastShown), c.due)
            << c.track << " after " << c.lastShown;
}

TEST_F(GarageTest, OpensTheTopAndBottomPanelsAndHidesTheLoadingScreenAfterTheRide) {
    int loaded = 0;
    // Both callbacks are added before the boot, since the event fires while the garage loads. This
    // one is keyed by this, which is what Remove needs later.
    GarageCanvas::onGarageGUILoaded().Add(this, [&loaded] { ++loaded; });
    int once = 0;
    GarageCanvas::AddActionOnGarageGUILoaded([&once] { ++once; });
    ASSERT_TRUE(BootToGarage());
    EXPECT_TRUE(gui->IsActive<game::MainTopPanel>());
    EXPECT_TRUE(gui->IsActive<MainBottomPanel>());
    EXPECT_TRUE(LoggedInOrder({"Start wait for RideInitComplete!"}));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(once, 1);
    // Removed before the restart because the lambda refers to a local and would otherwise fire
    // again on the next load.
    GarageCanvas::onGarageGUILoaded().Remove(this);
    // The one-shot callbacks are gone after the garage loaded.
    game::States::TryRestart<game::MainState>();
    // The frame limit keeps the wait from hanging. The second that follows gives a callback that
    // was still registered time to raise the count to 2.
    for (int i = 0; i < 600 && !Logged("Loading garage scene is done!"); ++i) Frame();
    RunFor(1.0);
    EXPECT_EQ(once, 1);
}

// Three button states are told apart: affordable (price, not grey, pressable), at the maximum (no
// price, not grey, not pressable) and too expensive (grey but still pressable).
TEST_F(GarageTest, UpgradeButtonsShowPricesAndStatesAndBuyingPaysOnce) {
    ASSERT_TRUE(BootToGarage());
    const int maxLvl = Curve(UpgradeType::Coins).maxLvl;
    ASSERT_GT(maxLvl, 1);
    // One level below the maximum with exactly the price in coins: not grey, buying leaves 0.
    Profile().SetCurrentUpgradeLvl(UpgradeType::Coins, maxLvl - 1);
    const int price = Price(UpgradeType::Coins, maxLvl);
    Profile().SetSoftMoney(price);
    // Refreshed by hand, so the checks below do not depend on the profile setters doing it.
    Bottom()->UpdateUpgradeButtons();
    auto& coins = Button(UpgradeType::Coins);
    EXPECT_FALSE(coins.grayBottomGO->activeSelf());
    EXPECT_TRUE(coins.pricePanelGO->activeSelf());
    EXPECT_TRUE(coins.mainButton->interactable());
    EXPECT_EQ(coins.coinsCostText->text(), std::to_string(price));
    // The text is the value the purchase would give: at maxLvl - 1 it already shows the one for
    // maxLvl. At the maximum there is no next level, so the same text stays.
    EXPECT_EQ(coins.upgradeValueGUIText->text(), Curve(UpgradeType::Coins).GetGuiValueForLvl(maxLvl));
    // This is static state, so it is compared with its value before the purchase and not with a
    // fixed number.
    const int lastSpeedTrack = game::GameController::lastSpeedUpgradeTrackNum;
    Bottom()->OnCoinsBonusButtonClick();
    EXPECT_EQ(Profile().softMoney(), 0);
    EXPECT_EQ(Profile().GetCurrentUpgradeLvl(UpgradeType::Coins), maxLvl);
    EXPECT_EQ(game::GameController::lastSpeedUpgradeTrackNum, lastSpeedTrack);  // only speed records it
    // At the maximum: disabled, no price, the value of the maximum; a second press buys nothing.
    EXPECT_FALSE(coins.mainButton->interactable());
    EXPECT_FALSE(coins.pricePanelGO->activeSelf());
    EXPECT_FALSE(coins.grayBottomGO->activeSelf());
    EXPECT_EQ(coins.upgradeValueGUIText->text(), Curve(UpgradeType::Coins).GetGuiValueForLvl(maxLvl));
    Profile().SetSoftMoney(1000000);
    // Calling the handler directly bypasses the disabled button, so the handler itself has to
    // refuse. The large balance rules out lack of money as the reason.
    Bottom()->OnCoinsBonusButtonClick();
    EXPECT_EQ(Profile().softMoney(), 1000000);
    EXPECT_EQ(Profile().GetCurrentUpgradeLvl(UpgradeType::Coins), maxLvl);

    // One coin short: grey, and a press does nothing.
    Profile().SetCurrentUpgradeLvl(UpgradeType::Speed, 0);
    Profile().SetSoftMoney(Price(UpgradeType::Speed, 1) - 1);
    Bottom()->UpdateUpgradeButtons();
    EXPECT_TRUE(Button(UpgradeType::Speed).grayBottomGO->activeSelf());
    // Grey is only a look here; the refusal happens in the handler, as the next press shows.
    EXPECT_TRUE(Button(UpgradeType::Speed).mainButton->interactable());
    Bottom()->OnSpeedBonusButtonClick();
    EXPECT_EQ(Profile().GetCurrentUpgradeLvl(UpgradeType::Speed), 0);
    // Enough: bought, and the track is recorded as the last speed purchase.
    Profile().SetSoftMoney(Price(UpgradeType::Speed, 1));
    // No refresh comes before this press, so the purchase has to go by the money held now, not by
    // the grey state set earlier.
    Bottom()->OnSpeedBonusButtonClick();
    EXPECT_EQ(Profile().GetCurrentUpgradeLvl(UpgradeType::Speed), 1);
    EXPECT_EQ(Profile().softMoney(), 0);
    EXPECT_EQ(game::GameController::lastSpeedUpgradeTrackNum,
              GameController()->currentTrackGenerationData().trackNum);
}

TEST_F(GarageTest, HoldToRideHandsOverToTheInputPanelAndTheBackKeyAsksToQuit) {
    ASSERT_TRUE(BootToGarage());
    PressBack();
    EXPECT_TRUE(gui->IsActive<game::QuitPanel>());
    PressBack();  // the quit panel closes again
    EXPECT_FALSE(gui->IsActive<game::QuitPanel>());
    EXPECT_TRUE(gui->IsActive<MainBottomPanel>());
    Bottom()->OnHoldToRideButtonClick();
    Frame();
    EXPECT_FALSE(gui->IsActive<MainBottomPanel>());
    EXPECT_TRUE(gui->IsActive<game::InputPanel>());
    // Handing over does not start the race; it stays in Prestart with the input panel up.
    EXPECT_EQ(GameController()->currentState(), game::GameState::Prestart);
}

TEST_F(GarageTest, RateUsShowsOnceForItsTrackAndNeverAfterRating) {
    StartGame();
    ASSERT_TRUE(RunUntilMain());
    gd = Gd();
    // BootToGarage is not used here, so gd and gui are filled by hand before a panel is looked up.
    gui = gd->guiManager();
    auto* canvas = E().FindObjectOfType<GarageCanvas>();
    ASSERT_NE(canvas, nullptr);
    Profile().SetCurrentTrack(30);
    canvas->RateUsCheck();
    auto* rate = gui->GetPanelFromInstances<game::RateUsPanel>();
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(rate->gameObject()->activeSelf());
    // The track is recorded when the panel opens, not when it is answered. That is why the second
    // check on track 30 stays silent after Later.
    EXPECT_EQ(Profile().lastTrackRateUsWasShowed, 30);
    rate->OnLaterButtonClick();
    canvas->RateUsCheck();  // the same track again
    EXPECT_FALSE(rate->gameObject()->activeSelf());
    Profile().SetCurrentTrack(50);
    canvas->RateUsCheck();
    EXPECT_TRUE(rate->gameObject()->activeSelf());
    rate->OnRateUsButtonClick();
    EXPECT_TRUE(Profile().rateUsWasRated);
    EXPECT_FALSE(rate->gameObject()->activeSelf());
    // Stops here on an empty list, because back() needs at least one element.
    ASSERT_FALSE(app->opened.empty());
    EXPECT_EQ(
        app->opened.back(),
        DI::DependencyInjector::Resolve<game::DB>()->GetCommonSettings()->openApplicationInStoreAndroidURL);
    // Track 70 after 50 is due by the track rule, so only the rated flag can keep the panel
    // hidden.
    Profile().SetCurrentTrack(70);
    canvas->RateUsCheck();
    EXPECT_FALSE(rate->gameObject()->activeSelf());
}

TEST_F(GarageTest, SignInErrorShowsOnlyForARecordedFailureCode) {
    StartGame();
    ASSERT_TRUE(RunUntilMain());
    gui = Gd()->guiManager();
    auto* canvas = E().FindObjectOfType<GarageCanvas>();
    // Both values must stay silent; the code is printed on failure to tell the two passes apart.
    for (int code : {-1, 0}) {
        game::GPGSManager::AuthenticateResult = code;
        canvas->ErrorMessageCheck();
        EXPECT_FALSE(gui->IsActive<game::MessagePanel>()) << code;
    }
    game::GPGSManager::AuthenticateResult = 7;
    canvas->ErrorMessageCheck();
    EXPECT_TRUE(gui->IsActive<game::MessagePanel>());
    // The result is static and outlives this test, so it is put back to a value that shows no
    // message.
    game::GPGSManager::AuthenticateResult = -1;
}

TEST_F(GarageTest, PrivacyLinksOpenInTheBrowserAndAcceptingSavesLocallyAndToTheCloud) {
    ASSERT_TRUE(BootToGarage());
    const game::CommonSettings& s = *DI::DependencyInjector::Resolve<game::DB>()->GetCommonSettings();
    Profile().policyAccepted = false;
    auto* privacy = gui->Show<game::PrivacyPanel>();
    ASSERT_NE(privacy, nullptr);
    Frame();
    // The links open through the platform's URL opener and leave the panel open.
    const std::size_t opened = app->opened.size();
    ASSERT_TRUE(TapObject("TermsButton"));
    ASSERT_TRUE(TapObject("PrivacyButton"));
    ASSERT_EQ(app->opened.size(), opened + 2);
    EXPECT_EQ(app->opened[opened], s.openTermsOfUseURL);
    EXPECT_EQ(app->opened[opened + 1], s.openPrivacyPoliciesURL);
    EXPECT_TRUE(gui->IsActive<game::PrivacyPanel>());
    // An answer is needed: the panel does not take the back key, which goes on to the garage's
    // quit question; closing that leaves the privacy question unanswered on screen.
    PressBack();
    EXPECT_TRUE(gui->IsActive<game::QuitPanel>());
    PressBack();
    EXPECT_FALSE(gui->IsActive<game::QuitPanel>());
    EXPECT_TRUE(gui->IsActive<game::PrivacyPanel>());
    EXPECT_FALSE(Profile().policyAccepted);

    const std::size_t commits = cloud->commits.size();
    ASSERT_TRUE(TapObject("AcceptButton"));
    EXPECT_FALSE(gui->IsActive<game::PrivacyPanel>());
    EXPECT_TRUE(Profile().policyAccepted);
    // The local save is checked right after the tap, while the cloud commit below gets half a
    // second to arrive.
    EXPECT_NE(store->GetString("user_saved_data", "").find("\"policyAccepted\":true"), std::string::npos);
    RunFor(0.5);
    ASSERT_GT(cloud->commits.size(), commits);
    const auto& last = cloud->commits.back();
    // A commit is a sequence of bytes, so it is turned into a string before the search.
    EXPECT_NE(std::string(last.begin(), last.end()).find("\"policyAccepted\":true"), std::string::npos);
    EXPECT_EQ(app->quitCalls, 0);
}

TEST_F(GarageTest, DecliningThePrivacyTermsQuits) {
    ASSERT_TRUE(BootToGarage());
    gui->Show<game::PrivacyPanel>();
    Frame();
    ASSERT_TRUE(TapObject("QuitButton"));
    // The fake application counts the request instead of ending the process, so the test can go on
    // and see that nothing was accepted.
    EXPECT_EQ(app->quitCalls, 1);
    EXPECT_FALSE(Profile().policyAccepted);
}

}  // namespace
