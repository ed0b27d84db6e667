// The settings panel drawn by the real renderer over the booted game, on a plain and a tall phone
// screen, saved as PNGs for looking at and checked at a few spots.

#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "engine/platform/Window.h"
#include "engine/ui/UiSystem.h"
#include "game/profile/UserDataController.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PrivacyPanel.h"
#include "game/ui/SettingsPanel.h"
#include "tests/game/app/BootFixture.h"
#include "tests/support/Screenshot.h"

namespace {

using testing_support::Shot;

class SettingsPanelScreenshot : public apptest::BootFixture {
protected:
    void SetUp() override {}
    void TearDown() override {}

    // Boots the game in a hidden window of that size; false without an OpenGL context.
    bool Boot(int w, int h) {
        window_.reset();
        window_ = engine::Window::CreateHidden(w, h);
        if (!window_) return false;
        BootFixture::SetUp();
        E().services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(w, h));
        engine::ui::UiSystem::Install(E());
        StartGame();
        return RunUntilMain();
    }
    Shot Capture(const std::string& name) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Frame();
        return testing_support::SaveFrame(*window_, name);
    }
    void Close() {
        BootFixture::TearDown();
        window_.reset();
    }

    std::unique_ptr<engine::Window> window_;
};

TEST_F(SettingsPanelScreenshot, PanelShowsItsControlsOnPlainAndTallScreens) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{540, 960}, Size{540, 1200}}) {
        if (!Boot(size.w, size.h)) {
            Close();
            GTEST_SKIP() << "no OpenGL context available";
        }
        // The garage asks for privacy consent on a fresh profile; answered, it is out of the way.
        Frames(10);
        if (auto* privacy = Gd()->guiManager()->GetPanelFromInstances<game::PrivacyPanel>())
            privacy->OnAccepButtonClick();
        game::UserDataController* profile = Gd()->userDataController();
        profile->userSettings = {1.4f, true, true, false, true};
        game::SettingsPanel* panel = Gd()->guiManager()->Show<game::SettingsPanel>();
        ASSERT_NE(panel, nullptr);
        Frames(3);
        const std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h);
        const Shot s = Capture("settings_panel_" + tag + ".png");
        ASSERT_EQ(s.h, size.h);

        // Every control lies inside the screen and inside the panel's window.
        const engine::ui::Rect window =
            engine::ui::GetRect(panel->transform()->Find("Window")->gameObject())->screenRect();
        EXPECT_GE(window.y, 0.0f) << tag;
        EXPECT_LE(window.yMax(), float(size.h)) << tag;
        for (game::DoubleButton* sw :
             {panel->qualityButtons.Get(), panel->vibrateOnZombiesButtons.Get(),
              panel->vibrateOnCarsButtons.Get(), panel->vibrateOnObstaclesButtons.Get()}) {
            const engine::ui::Rect r = engine::ui::GetRect(sw->gameObject())->screenRect();
            EXPECT_TRUE(window.Contains(r.min()) && window.Contains(r.max())) << tag << " " << sw->name();
        }
        // The zombies switch is on: its green face shows at its centre. The cars switch is off: grey.
        const auto at = [&](game::DoubleButton* sw) {
            const glm::vec2 c = engine::ui::GetRect(sw->gameObject())->screenRect().center();
            return s.At(int(c.x) - 60 * size.w / 1080, size.h - int(c.y) + 20 * size.w / 1080);
        };
        const glm::ivec4 on = at(panel->vibrateOnZombiesButtons.Get());
        EXPECT_GT(on.g, on.r + 60) << tag << " " << on.r << "," << on.g << "," << on.b;
        const glm::ivec4 off = at(panel->vibrateOnCarsButtons.Get());
        EXPECT_LT(std::abs(off.r - off.b), 60) << tag << " " << off.r << "," << off.g << "," << off.b;
        Close();
    }
}

}  // namespace
