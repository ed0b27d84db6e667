// The two-button switch: state and its extra objects, flipping by clicks, and a switch disabled and
// enabled again still reacting once per click.

#include "game/ui/DoubleButton.h"

#include "game/ui/Widgets.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

namespace ui = engine::ui;

class DoubleButtonTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        sw_ = ui::CreateUiObject("Switch", root())->AddComponent<game::DoubleButton>();
        sw_->SetEnabled(false);
        on_ = game::ui::CreateButton(sw_->transform(), "On", "ON", game::ui::ButtonStyle::Green, {200, 100});
        off_ =
            game::ui::CreateButton(sw_->transform(), "Off", "OFF", game::ui::ButtonStyle::Grey, {200, 100});
        icon_ = ui::CreateUiObject("Icon", sw_->transform());
        crossed_ = ui::CreateUiObject("Crossed", sw_->transform());
        sw_->activeStateButton = on_;
        sw_->passiveStateButton = off_;
        sw_->additionalActiveObjects = {icon_};
        sw_->additionalPassiveObjects = {crossed_};
        sw_->SetEnabled(true);
    }
    game::DoubleButton* sw_ = nullptr;
    ui::Button *on_ = nullptr, *off_ = nullptr;
    engine::SceneObject *icon_ = nullptr, *crossed_ = nullptr;
};

TEST_F(DoubleButtonTest, StateShowsOneButtonAndItsObjects) {
    for (bool active : {true, false, true}) {
        sw_->SetActiveState(active);
        EXPECT_EQ(sw_->IsActiveState(), active);
        EXPECT_EQ(on_->gameObject()->activeSelf(), active);
        EXPECT_EQ(icon_->activeSelf(), active);
        EXPECT_EQ(off_->gameObject()->activeSelf(), !active);
        EXPECT_EQ(crossed_->activeSelf(), !active);
    }
    // Inside a hidden parent the active button is not active in the hierarchy.
    sw_->gameObject()->SetActive(false);
    EXPECT_FALSE(sw_->IsActiveState());
}

TEST_F(DoubleButtonTest, TappingTheVisibleButtonFlipsItOnceEvenAfterReEnabling) {
    sw_->SetActiveState(true);
    Frame();
    const glm::vec2 centre{540, 960};  // both buttons sit there; only the visible one takes it
    Tap(centre);
    EXPECT_FALSE(sw_->IsActiveState());
    Tap(centre);
    EXPECT_TRUE(sw_->IsActiveState());
    // Off and on again: the listeners are not added twice, so one click is one flip.
    for (int i = 0; i < 3; ++i) {
        sw_->SetEnabled(false);
        sw_->SetEnabled(true);
    }
    Tap(centre);
    EXPECT_FALSE(sw_->IsActiveState());
    int clicks = 0;
    off_->onClick.Add(nullptr, [&] { ++clicks; });
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(sw_->IsActiveState());
    // Disabled, the switch ignores its buttons.
    sw_->SetEnabled(false);
    Tap(centre);
    EXPECT_TRUE(sw_->IsActiveState());
}

}  // namespace
