// The settings panel in the booted game: it reads the profile's settings when it opens, applies
// each change at once, saves when it closes (the back key at once, the back button 0.1 s later),
// and its switches react once per click however often the panel was opened.

#include "game/ui/SettingsPanel.h"

#include <string>

#include "engine/ui/UiSystem.h"
#include "game/profile/UserDataController.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PrivacyPanel.h"
#include "tests/game/app/BootFixture.h"

namespace {

using game::SettingsPanel;

class SettingsPanelTest : public apptest::BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        StartGame();
        ASSERT_TRUE(RunUntilMain());
        gd_ = Gd();
        ASSERT_NE(gd_, nullptr);
        gui_ = gd_->guiManager();
        ASSERT_NE(gui_, nullptr);
        // The garage asks for privacy consent on a fresh profile; answered, it is out of the way.
        for (int i = 0; i < 10; ++i) Frame();
        if (auto* privacy = gui_->GetPanelFromInstances<game::PrivacyPanel>()) privacy->OnAccepButtonClick();
    }
    game::UserSettings& Settings() { return gd_->userDataController()->userSettings; }
    SettingsPanel* Open() {
        SettingsPanel* p = gui_->Show<SettingsPanel>();
        Frame();
        return p;
    }
    // The settings as last written to the preference store.
    std::string Saved() const { return store->GetString("user_saved_data", ""); }

    game::GDManager* gd_ = nullptr;
    game::GUIManager* gui_ = nullptr;
};

TEST_F(SettingsPanelTest, OpeningShowsTheStoredSettings) {
    Settings() = {1.5f, true, true, false, true};
    SettingsPanel* p = Open();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->sensitivitySlider->value(), 1.5f);
    EXPECT_TRUE(p->qualityButtons->IsActiveState());  // active: low quality
    EXPECT_TRUE(p->vibrateOnZombiesButtons->IsActiveState());
    EXPECT_FALSE(p->vibrateOnCarsButtons->IsActiveState());
    EXPECT_TRUE(p->vibrateOnObstaclesButtons->IsActiveState());
    EXPECT_FLOAT_EQ(Settings().Sensetivity, 1.5f);

    // Hidden and opened again, it reads the settings again.
    p->Hide();
    Settings() = {0.8f, false, false, true, false};
    Open();
    EXPECT_FLOAT_EQ(p->sensitivitySlider->value(), 0.8f);
    EXPECT_FALSE(p->qualityButtons->IsActiveState());
    EXPECT_FALSE(p->vibrateOnZombiesButtons->IsActiveState());
    EXPECT_TRUE(p->vibrateOnCarsButtons->IsActiveState());
}

TEST_F(SettingsPanelTest, QualitySwitchAppliesTheLevelAtOnce) {
    Settings().IsLowQuality = true;
    gd_->UpdateQualitySettings();
    SettingsPanel* p = Open();
    ASSERT_TRUE(p->qualityButtons->IsActiveState());
    EXPECT_EQ(app->quality, 0);
    // The visible button of the low state switches to high: level 1 at once, expensive changes on.
    p->qualityButtons->activeStateButton->Click();
    EXPECT_EQ(app->quality, 1);
    EXPECT_TRUE(app->lastExpensive);
    EXPECT_FALSE(Settings().IsLowQuality);
    EXPECT_FALSE(p->qualityButtons->IsActiveState());
    p->qualityButtons->passiveStateButton->Click();
    EXPECT_EQ(app->quality, 0);
    EXPECT_TRUE(Settings().IsLowQuality);
    EXPECT_TRUE(p->qualityButtons->IsActiveState());
}

TEST_F(SettingsPanelTest, ChangesGoIntoTheProfileAndAreSavedOnlyOnClosing) {
    Settings() = {1.0f, false, false, false, false};
    SettingsPanel* p = Open();
    const std::string before = Saved();
    p->sensitivitySlider->SetValue(1.75f);
    p->vibrateOnZombiesButtons->passiveStateButton->Click();    // off -> on
    p->vibrateOnObstaclesButtons->passiveStateButton->Click();  // off -> on
    p->vibrateOnObstaclesButtons->activeStateButton->Click();   // on -> off
    EXPECT_FLOAT_EQ(Settings().Sensetivity, 1.75f);
    EXPECT_TRUE(Settings().VibrateOnZombies);
    EXPECT_FALSE(Settings().VibrateOnObstacles);
    EXPECT_FALSE(Settings().VibrateOnCars);
    // The slider stays within its range: the profile never gets a sensitivity that stops the car.
    p->sensitivitySlider->SetValue(0.0f);
    EXPECT_GT(Settings().Sensetivity, 0.0f);
    p->sensitivitySlider->SetValue(1.75f);
    Frames(30);
    EXPECT_EQ(Saved(), before);

    // The back key saves and hides at once.
    input->FeedKeyPress(engine::KeyCode::Escape);
    Frame();
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_NE(Saved(), before);
    EXPECT_NE(Saved().find("\"Sensetivity\":1.75"), std::string::npos) << Saved();
}

TEST_F(SettingsPanelTest, BackButtonSavesATenthOfASecondLaterAndTwicePressedDoesNoHarm) {
    SettingsPanel* p = Open();
    Settings().VibrateOnCars = false;
    const std::string before = Saved();
    p->OnBackButtonClick();
    p->OnBackButtonClick();  // a second press within the delay
    Frame();
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_EQ(Saved(), before);
    Frames(6);  // 0.1 s of real time
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_NE(Saved(), before);
    EXPECT_NE(Saved().find("\"VibrateOnCars\":false"), std::string::npos) << Saved();
    Frames(6);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(engine_->FindObjectsOfType<SettingsPanel>(true).size(), 1u);
}

TEST_F(SettingsPanelTest, SwitchOfAPanelOpenedManyTimesReactsOncePerTap) {
    Settings().VibrateOnZombies = false;
    SettingsPanel* p = nullptr;
    for (int i = 0; i < 3; ++i) {
        p = Open();
        p->Hide();
        Frame();
    }
    p = Open();
    // A real tap on the visible button of the zombies switch.
    engine::ui::Button* off = p->vibrateOnZombiesButtons->passiveStateButton;
    const engine::ui::Rect r = engine::ui::GetRect(off->gameObject())->screenRect();
    auto* ui = engine::ui::UiSystem::Current();
    ASSERT_NE(ui, nullptr);
    input->FeedTouchDown(0, r.center());
    Frame();
    input->FeedTouchUp(0, r.center());
    Frames(2);
    EXPECT_TRUE(Settings().VibrateOnZombies);
    EXPECT_TRUE(p->vibrateOnZombiesButtons->IsActiveState());
}

}  // namespace
