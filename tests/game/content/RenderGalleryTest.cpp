// The render gallery drawn by the real GL renderer in a hidden window: every renderer feature at
// once, checked at known spots.

#include "game/content/RenderGallery.h"

#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "engine/platform/DesktopServices.h"
#include "engine/platform/Window.h"
#include "tests/engine/render/RenderFixture.h"

namespace game {
namespace {

using namespace engine;

class RenderGalleryTest : public RenderFixture {
protected:
    void SetUp() override {
        window_ = Window::CreateHidden(540, 960);
        if (!window_) GTEST_SKIP() << "no GL context";
        RenderFixture::SetUp();
    }
    void TearDown() override {
        RenderFixture::TearDown();  // GL objects go while the context is still current
        window_.reset();
    }
    std::unique_ptr<Window> window_;
};

struct Rgb {
    int r, g, b;
};

Rgb PixelOf(const std::vector<std::uint8_t>& px, int w, int x, int yFromTop) {
    const size_t i = (static_cast<size_t>(yFromTop) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4u;
    return {px[i], px[i + 1], px[i + 2]};
}

TEST_F(RenderGalleryTest, GalleryScreenshotIsLitAndInstanced) {
    InstallDesktopServices(*engine_);
    RegisterRenderGalleryScene();
    engine_->scenes().LoadScene(RENDER_GALLERY_SCENE);
    for (int i = 0; i < 10; ++i) Frame();
    int w = 0, h = 0;
    const auto px = window_->ReadPixels(w, h);
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    ASSERT_FALSE(testing::Test::HasFailure());

    // Not blank: many distinct colours.
    std::set<std::uint32_t> colours;
    for (size_t i = 0; i < px.size(); i += 4 * 97)
        colours.insert(static_cast<std::uint32_t>(px[i] << 16 | px[i + 1] << 8 | px[i + 2]));
    EXPECT_GT(colours.size(), 200u);

    // The red box where the main camera projects it.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const glm::vec3 s = cam->WorldToScreenPoint({GALLERY_RED_BOX_X, 0.8f, GALLERY_RED_BOX_Z});
    ASSERT_GT(s.z, 0.0f);
    const Rgb box = PixelOf(px, w, static_cast<int>(s.x), h - 1 - static_cast<int>(s.y));
    EXPECT_GT(box.r, 150);
    EXPECT_LT(box.g, 110);
    EXPECT_LT(box.b, 110);
    // Sky at the top: blue above the fog.
    const Rgb sky = PixelOf(px, w, w / 2, 5);
    EXPECT_GT(sky.b, sky.r + 40);

    // Three hundred coins and dozens of objects in a few dozen draw calls.
    const RenderStats& st = render_->stats();
    EXPECT_GT(st.instances, 300);
    EXPECT_LT(st.drawCalls, 60);
    EXPECT_EQ(st.cameras, 2);  // the main view and the render-texture studio
    if (const char* out = std::getenv("ZRACER_GALLERY_PNG")) window_->SavePng(out);
}

TEST_F(RenderGalleryTest, QualityZeroTurnsShadowsOff) {
    InstallDesktopServices(*engine_);
    engine_->services().Get<IApplication>()->SetQualityLevel(0, true);
    RegisterRenderGalleryScene();
    engine_->scenes().LoadScene(RENDER_GALLERY_SCENE);
    Frame();
    Frame();
    const int low = render_->stats().drawCalls;
    engine_->services().Get<IApplication>()->SetQualityLevel(1, true);
    Frame();
    EXPECT_GT(render_->stats().drawCalls, low);  // the shadow pass draws the casters once more
}

}  // namespace
}  // namespace game
