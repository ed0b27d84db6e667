// The log console drawn by the real renderer over a stand-in screen, on a plain and a tall phone:
// coloured rows below the "LOGS" button, one of them expanded.

#include <string>

#include "engine/platform/FakeServices.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/content/Content.h"
#include "game/content/PanelGallery.h"
#include "game/diagnostics/LogsEntryGUIItem.h"
#include "game/diagnostics/LogsPanel.h"
#include "game/ui/GUIManager.h"
#include "tests/support/Screenshot.h"

namespace {

using testing_support::Shot;

class LogConsoleScreenshot : public testing_support::ScreenshotFixture {};

TEST_F(LogConsoleScreenshot, RowsInTheirColoursBelowTheButton) {
    struct Size {
        int w, h;
    };
    // The same checks run at 9:16 and at 9:20, and each pass sets up its own window, services and
    // scene.
    for (Size size : {Size{540, 960}, Size{1080, 2400}}) {
        if (!Open(size.w, size.h)) GTEST_SKIP() << "no OpenGL context available";
        E().services().Set<engine::IPrefsStore>(std::make_unique<engine::MemoryPrefsStore>());
        // The reported screen has the window's size, so layout rectangles and screenshot pixels
        // use the same scale.
        E().services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(size.w, size.h));
        game::RegisterGameContent();
        game::RegisterPanelGalleryScenes();
        engine::ui::UiSystem::Install(E());
        E().scenes().LoadScene("panels-logs");
        Frames(4);
        const std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h);
        const Shot s = Capture("log_console_" + tag + ".png");
        ASSERT_EQ(s.h, size.h);

        int yellow = 0, red = 0;
        // Every second pixel in both directions is read, a quarter of the image, so more than 20
        // hits stand for roughly 80 coloured pixels.
        for (int y = 0; y < s.h; y += 2)
            for (int x = 0; x < s.w; x += 2) {
                const glm::ivec4 p = s.At(x, y);
                // Yellow needs green above 180 and red needs it below 60, so no pixel is counted
                // as both.
                yellow += p.r > 200 && p.g > 180 && p.b < 80;
                red += p.r > 200 && p.g < 60 && p.b < 60;
            }
        EXPECT_GT(yellow, 20) << tag << ": the warning row";
        EXPECT_GT(red, 20) << tag << ": the error row";

        // The button is drawn at its pixel rectangle, and the list begins below it.
        const glm::ivec4 button = s.At(30, 230);
        EXPECT_GT(button.r + button.g + button.b, 60) << tag;
        auto* gui = E().FindObjectOfType<game::GUIManager>();
        ASSERT_NE(gui, nullptr);
        game::LogsPanel* panel = gui->GetPanelFromInstances<game::LogsPanel>();
        ASSERT_NE(panel, nullptr);
        // Fatal, because the third row is read by index below.
        ASSERT_GE(panel->items.size(), 3u);
        const engine::ui::Rect first = panel->items.front()->rectTransform()->screenRect();
        // Screen rectangles are measured from the bottom, so the first row's top may reach 640 of
        // 960, or 2080 of 2400. The 320 pixels kept free at the top are the same on both screens.
        EXPECT_LE(first.yMax(), float(size.h - 320)) << tag;
        EXPECT_FALSE(panel->items[2]->smallSized);
        // The expanded row is compared with a collapsed one and not with a pixel height, so the
        // check holds at both sizes.
        EXPECT_GT(panel->items[2]->rectTransform()->screenRect().height, 5.0f * first.height) << tag;
    }
}

}  // namespace
