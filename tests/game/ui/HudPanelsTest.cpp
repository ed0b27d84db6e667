// The race HUD panels in the booted game: the pause panel's earnings and total, the track banner
// of a bonus level with its zombie countdown, and the place marker over the car.

#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "game/data/DB.h"
#include "game/ui/MainTopPanel.h"
#include "game/ui/PausePanel.h"
#include "game/ui/UserPlacePanel.h"
#include "tests/game/ui/GarageFixture.h"

namespace {

using game::MainTopPanel;
using game::PausePanel;

// Puts known numbers into the running race controller, the profile or a copy of the track data,
// lets the HUD panels show them, and compares texts, slider and position. The total's rounding
// rule is a static function and is checked without an engine; the other tests boot to the garage
// first because the panels read the live game. The banner test hands its own track data to the
// panel, so no bonus level has to be raced.
class HudPanelsTest : public guitest::GarageFixture {
protected:
    // Read from the DB so the tests follow the game's settings. It is also the slider's divisor,
    // so it must not be zero.
    int RequiredZombies() {
        return DI::DependencyInjector::Resolve<game::DB>()
            ->dataHolder()
            ->bonusSettings.zombiesCountToBonusLevel;
    }
};

TEST(PauseTotal, AddsTheCoinValuesEachTruncatedFirst) {
    struct Case {
        float coins, zombies, turns;
        const char* text;
    };
    // Truncating comes before adding: 10.9, 5.5 and 0.6 give 10 + 5 + 0 = 15, while their plain
    // sum is 17. Three times 0.99 gives 0, not 2.
    const Case cases[] = {{10.9f, 5.5f, 0.6f, "TOTAL: 15"},
                          {0.0f, 0.0f, 0.0f, "TOTAL: 0"},
                          {0.99f, 0.99f, 0.99f, "TOTAL: 0"},
                          {250.0f, 1000.4f, 75.7f, "TOTAL: 1325"}};
    for (const Case& c : cases)
        EXPECT_EQ(PausePanel::TotalText(c.coins, c.zombies, c.turns), c.text)
            << c.coins << " " << c.zombies << " " << c.turns;
}

TEST_F(HudPanelsTest, PausePanelShowsTheRaceEarningsAndTheBonusProgress) {
    ASSERT_TRUE(BootToGarage());
    game::GameController* gc = GameController();
    // The race values are set before the panel is shown, so it can fill its texts from them on
    // opening.
    gc->collectedCoinsCount = 3;
    gc->collectedCoinsCoinsValue = 10.9f;
    gc->collectedZombiesCount = 2;
    gc->collectedZombiesCoinsValue = 5.5f;
    gc->collectedTurn360Count = 1;
    gc->collectedTurn360CoinsValue = 0.6f;
    Profile().SetZombiesCounter(12);
    PausePanel* pause = gui->Show<PausePanel>();
    ASSERT_NE(pause, nullptr);
    Frame();
    // The lines show 11, 6 and 1, which add up to 18, yet the total is 15. Both rules are
    // intended, so neither can be derived from the other.
    EXPECT_EQ(pause->coinsRewardText->text(), "x 3 : 11");  // each line rounds; the total truncates
    EXPECT_EQ(pause->zombiesRewardText->text(), "x 2 : 6");
    EXPECT_EQ(pause->turn360RewardText->text(), "x 1 : 1");
    EXPECT_EQ(pause->totalCoinsText->text(), "TOTAL: 15");
    EXPECT_EQ(pause->bonusLevelSliderText->text(), "12/" + std::to_string(RequiredZombies()));
    EXPECT_FLOAT_EQ(pause->bonusLevelSlider->value(), 12.0f / RequiredZombies());
}

TEST_F(HudPanelsTest, BonusLevelBannerCountsTheZombiesDownThreeSecondsAfterTheTrackLoads) {
    ASSERT_TRUE(BootToGarage());
    auto* top = gui->GetPanelFromInstances<MainTopPanel>();
    ASSERT_NE(top, nullptr);
    // Without this wait the earlier countdown could lower the counter while the test expects it to
    // stand still.
    RunFor(MainTopPanel::BONUS_COUNTDOWN_DELAY + 0.5);  // the countdown of the real load is over
    // A copy, so turning it into a bonus level leaves the controller's own track data alone.
    game::GeneratedTrackData bonus = GameController()->currentTrackGenerationData();
    bonus.isBonusLevel = true;
    top->OnRaceLoadingFinished(bonus);
    EXPECT_TRUE(top->trackNumBonusPanelGO->activeSelf());
    EXPECT_FALSE(top->trackNumBasePanelGO->activeSelf());
    EXPECT_EQ(top->trackNumText->text(), "BONUS LVL");
    EXPECT_EQ(top->trackNumBonusText->text(), "BONUS LVL");
    const float required = static_cast<float>(RequiredZombies());
    EXPECT_FLOAT_EQ(top->zombiesCountBonusText->currentValue, required);
    // This wait and the next one bracket the delay: with three seconds they end at 2.8 and 3.2.
    RunFor(MainTopPanel::BONUS_COUNTDOWN_DELAY - 0.2);
    EXPECT_FLOAT_EQ(top->zombiesCountBonusText->currentValue, required);  // still waiting
    RunFor(0.4);
    // The target jumps to zero at once while the current value slides towards it, so just after
    // the start it is only known to be below the required count.
    EXPECT_FLOAT_EQ(top->zombiesCountBonusText->targetValue, 0.0f);
    EXPECT_LT(top->zombiesCountBonusText->currentValue, required);
    RunFor(5.0);
    EXPECT_FLOAT_EQ(top->zombiesCountBonusText->currentValue, 0.0f);

    // An ordinary track shows its number on the normal banner.
    game::GeneratedTrackData normal = GameController()->currentTrackGenerationData();
    normal.isBonusLevel = false;
    top->OnRaceLoadingFinished(normal);
    EXPECT_TRUE(top->trackNumBasePanelGO->activeSelf());
    EXPECT_FALSE(top->trackNumBonusPanelGO->activeSelf());
    EXPECT_EQ(top->trackNumText->text(), std::to_string(Profile().currentTrack()));
}

TEST_F(HudPanelsTest, PlaceMarkerFloatsOverTheCarOnPlainAndTallScreens) {
    struct Case {
        int w, h;
    };
    for (const Case& c : {Case{540, 960}, Case{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Each screen size gets a fresh engine, and its screen is set before the boot so that the
        // scene is built for that size.
        TearDown();
        SetUp();
        E().services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(c.w, c.h));
        ASSERT_TRUE(BootToGarage());
        auto* marker = E().FindObjectOfType<game::UserPlacePanel>();
        ASSERT_NE(marker, nullptr);
        Frame();
        // The expected point is the car's position raised by the marker's own offset and projected
        // through the main camera; two pixels of difference are allowed.
        const glm::vec3 above = GameController()->carInstance()->transform()->position() +
                                glm::vec3(0.0f, marker->positionUpDelta, 0.0f);
        const glm::vec3 expected = engine::Camera::main()->WorldToScreenPoint(above);
        const glm::vec2 at = engine::ui::GetRect(marker->gameObject())->screenRect().center();
        EXPECT_NEAR(at.x, expected.x, 2.0f);
        EXPECT_NEAR(at.y, expected.y, 2.0f);
    }
}

}  // namespace
