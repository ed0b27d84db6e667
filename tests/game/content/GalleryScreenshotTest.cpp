// The gallery drawn by the real GL renderer in a hidden window (SDL's offscreen driver without a
// display), saved as a PNG for looking at, and checked at a few known spots.

#include <cstdlib>
#include <filesystem>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Png.h"
#include "engine/platform/Window.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/content/UiGallery.h"
#include "game/ui/LoadingScreenLook.h"

namespace {

struct Shot {
    std::vector<std::uint8_t> rgba;  // rows top first
    int w = 0, h = 0;
    // The pixel at canvas point (x from the left, y from the top) of the 1080 x 1920 reference canvas.
    glm::ivec4 AtCanvas(float x, float y) const {
        const int px = static_cast<int>(x * w / 1080.0f), py = static_cast<int>(y * h / 1920.0f);
        const std::uint8_t* p = &rgba[(static_cast<size_t>(py) * w + px) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Runs `frames` frames of the current scene and reads the back buffer.
Shot Render(engine::Engine& engine, engine::ManualClock& clock, engine::Window& window, int frames) {
    for (int i = 0; i < frames; ++i) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        clock.Advance(1.0 / 60.0);
        engine.RunFrame();
    }
    Shot s;
    s.rgba = window.ReadPixels(s.w, s.h);
    return s;
}

std::filesystem::path OutDir() {
    const char* dir = std::getenv("ZRACER_SCREENSHOT_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

class GalleryScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = engine::Window::CreateHidden(540, 960);
        if (!m_window) GTEST_SKIP() << "no OpenGL context available";
        engine::EngineConfig cfg;
        auto clock = std::make_unique<engine::ManualClock>();
        m_clock = clock.get();
        cfg.clock = std::move(clock);
        cfg.seed = 1;
        m_engine = std::make_unique<engine::Engine>(std::move(cfg));
        engine::ui::UiSystem::Install(*m_engine);
    }
    void TearDown() override { m_engine.reset(); }

    std::unique_ptr<engine::Window> m_window;
    engine::ManualClock* m_clock = nullptr;
    std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(GalleryScreenshot, GalleryDrawsPanelsButtonsAndText) {
    game::RegisterUiGalleryScene();
    m_engine->scenes().LoadScene(game::UI_GALLERY_SCENE);
    const Shot s = Render(*m_engine, *m_clock, *m_window, 5);
    ASSERT_EQ(s.w, 540);
    ASSERT_TRUE(engine::WritePng(OutDir() / "ui_gallery.png", s.rgba.data(), s.w, s.h));

    // The background is the deep blue of the theme, not the cleared black.
    const glm::ivec4 bg = s.AtCanvas(10, 1910);
    EXPECT_GT(bg.b, bg.r);
    EXPECT_GT(bg.b, 30);
    // The PLAY button's face is green, the QUIT button's red.
    const glm::ivec4 play = s.AtCanvas(100, 440);
    EXPECT_GT(play.g, play.r + 40) << play.r << "," << play.g << "," << play.b;
    const glm::ivec4 quit = s.AtCanvas(440, 600);
    EXPECT_GT(quit.r, quit.g + 60) << quit.r << "," << quit.g << "," << quit.b;
    // The title's letters are white somewhere along its line.
    int white = 0;
    for (float x = 300; x < 780; x += 2) {
        const glm::ivec4 p = s.AtCanvas(x, 200);
        white += p.r > 230 && p.g > 230 && p.b > 230;
    }
    EXPECT_GT(white, 10);
}

TEST_F(GalleryScreenshot, LoadingScreenLookCoversEverythingAndShowsProgress) {
    game::ui::LoadingScreenLook* look = game::ui::BuildLoadingScreenLook(nullptr, "ZRacer");
    look->SetProgress(0.5f);
    const Shot s = Render(*m_engine, *m_clock, *m_window, 2);
    ASSERT_TRUE(engine::WritePng(OutDir() / "ui_loading.png", s.rgba.data(), s.w, s.h));
    // The bar (820 wide, centred, 20 % up the screen) is green left of the middle, dark right of it.
    const float y = 1920 * 0.8f;
    const glm::ivec4 filled = s.AtCanvas(540 - 200, y), empty = s.AtCanvas(540 + 200, y);
    EXPECT_GT(filled.g, filled.r + 40);
    EXPECT_LT(empty.g, 100);
    EXPECT_EQ(look->percentText->text(), "50%");
}

}  // namespace
