// The car shop drawn by the real renderer, entered from the garage as a player enters it, on a
// plain and a tall phone screen: the first car on its turntable with the colour strip and play,
// then a locked car with its unlock buttons. Saved as PNGs for looking at and checked at a few
// spots.

#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "engine/platform/FakeAdService.h"
#include "engine/platform/HouseAdService.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/MainBottomPanel.h"
#include "game/ui/shop/CarScroller.h"
#include "game/ui/shop/ShopCanvas.h"
#include "game/ui/shop/ShopPanel.h"
#include "tests/game/app/BootFixture.h"
#include "tests/support/Screenshot.h"

namespace {

using testing_support::Shot;

class ShopScreenshot : public apptest::BootFixture {
protected:
    void SetUp() override {}
    void TearDown() override {}

    // Boots the game in a hidden window of that size and walks into the shop; false without an
    // OpenGL context or when the shop did not load.
    bool Boot(int w, int h) {
        window_.reset();
        window_ = engine::Window::CreateHidden(w, h);
        if (!window_) return false;
        BootFixture::SetUp();
        E().services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(w, h));
        engine::InstallAdService(E(), std::make_unique<engine::FakeAdService>());
        engine::ui::UiSystem::Install(E());
        engine::RenderSystem::Install(E());
        StartGame();
        if (!RunUntilMain()) return false;
        Frames(30);
        int loaded = 0;
        game::ShopCanvas::onShopGUILoaded().Add(this, [&loaded] { ++loaded; });
        gui()->GetPanelFromInstances<game::MainBottomPanel>()->OnCarsButtonClick();
        for (int i = 0; i < 900 && !loaded; ++i) Frame();
        game::ShopCanvas::onShopGUILoaded().Remove(this);
        Frames(30);
        return loaded == 1;
    }
    game::GUIManager* gui() { return Gd()->guiManager(); }
    Shot Capture(const std::string& name) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Frame();
        return testing_support::SaveFrame(*window_, name);
    }
    // The pixel at the centre of a UI object.
    glm::ivec4 At(const Shot& s, engine::SceneObject* o) {
        const glm::vec2 c = engine::ui::GetRect(o)->screenRect().center();
        return s.At(static_cast<int>(c.x), s.h - 1 - static_cast<int>(c.y));
    }
    void Close() {
        BootFixture::TearDown();
        window_.reset();
    }

    std::unique_ptr<engine::Window> window_;
};

TEST_F(ShopScreenshot, ShowroomWithTheFirstCarAndALockedOneOnPlainAndTallScreens) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{540, 960}, Size{540, 1200}}) {
        const std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h);
        SCOPED_TRACE(tag);
        if (!Boot(size.w, size.h)) {
            const bool noGl = !window_;
            Close();
            if (noGl) GTEST_SKIP() << "no OpenGL context available";
            FAIL() << "the shop did not load";
        }
        auto* panel = gui()->GetPanelFromInstances<game::ShopPanel>();
        ASSERT_NE(panel, nullptr);
        const Shot first = Capture("shop_first_car_" + tag + ".png");
        ASSERT_EQ(first.h, size.h);
        // The play button's face is green, the browsed swatch's frame gold.
        const glm::ivec4 play = At(first, panel->playButton->gameObject());
        EXPECT_GT(play.g, play.r + 40) << play.r << "," << play.g << "," << play.b;
        const glm::vec2 frame =
            engine::ui::GetRect(panel->carColorsItems[0]->border->gameObject())->screenRect().min() +
            glm::vec2(4.0f, 40.0f);
        const glm::ivec4 gold = first.At(static_cast<int>(frame.x), first.h - 1 - static_cast<int>(frame.y));
        EXPECT_GT(gold.r, 200) << gold.r << "," << gold.g << "," << gold.b;
        EXPECT_LT(gold.b, 120);
        // The car stands at the middle of the browsing area: its paint, not the blue of the room.
        const glm::vec2 car = engine::ui::GetRect(E().FindObjectOfType<game::CarScroller>()->gameObject())
                                  ->screenRect()
                                  .center();
        int paint = 0;
        for (int dx = -40; dx <= 40; dx += 4) {
            const glm::ivec4 p =
                first.At(static_cast<int>(car.x) + dx, first.h - 1 - static_cast<int>(car.y));
            paint += p.r > p.b;  // the first car's paint is brown
        }
        EXPECT_GT(paint, 5);

        // A locked car: the gem button yellow, the video button green, no strip.
        E().FindObjectOfType<game::CarScroller>()->targetPos = 1.0f;
        Frames(120);
        EXPECT_EQ(panel->currentCarIndex, static_cast<int>(panel->sortedCars.size()) - 1);
        const Shot locked = Capture("shop_locked_car_" + tag + ".png");
        const glm::ivec4 gems = At(locked, panel->buyForGemsButton->gameObject());
        EXPECT_GT(gems.r, gems.b + 80) << gems.r << "," << gems.g << "," << gems.b;
        const glm::ivec4 videos = At(locked, panel->buyForAdsButton->gameObject());
        EXPECT_GT(videos.g, videos.r + 40) << videos.r << "," << videos.g << "," << videos.b;
        EXPECT_FALSE(panel->carColorsScrollRect->gameObject()->activeInHierarchy());
        Close();
    }
}

}  // namespace
