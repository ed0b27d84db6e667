// The game's own screens drawn by the real renderer over the booted game, on three phone screens
// (540x960, 720x1280 and a tall 1080x2400) with a notch: the garage, the HUD in a race, the pause
// panel, the results, and the results' car offer (the colour offer on 720x1280) with its filmed
// car. Each frame is saved as a PNG for looking at, and checked: the picture is not blank, and
// nothing of a panel that lays itself out in the safe area draws outside it or off the screen.
//
// One size per test, so that ctest runs the three (the slowest of the suite) side by side.

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Systems.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DB.h"
#include "game/race/GameController.h"
#include "game/ui/GUIManager.h"
#include "game/ui/InputPanel.h"
#include "game/ui/MainBottomPanel.h"
#include "game/ui/PausePanel.h"
#include "game/ui/PrivacyPanel.h"
#include "game/ui/RaceFinishedPanel.h"
#include "game/ui/Theme.h"
#include "game/ui/widgets/SafeAreaFromFullScreenSetter.h"
#include "tests/game/ui/GarageFixture.h"
#include "tests/support/Screenshot.h"

namespace {

using engine::ui::Rect;
using testing_support::Shot;

struct Size {
    int w, h;
};
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

class GameScreensScreenshot : public guitest::GarageFixture, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {}
    void TearDown() override {}
    const game::CommonSettings& Common() {
        return *DI::DependencyInjector::Resolve<game::DB>()->GetCommonSettings();
    }

    // Boots the game into the garage in a hidden window of that size, with a notch at the top and a
    // home bar at the bottom; false without an OpenGL context.
    bool Boot(Size size) {
        window_.reset();
        window_ = engine::Window::CreateHidden(size.w, size.h);
        if (!window_) return false;
        GarageFixture::SetUp();
        auto screen = std::make_unique<engine::FakeScreen>(size.w, size.h);
        const float top = std::round(size.h * 0.05f), bottom = std::round(size.h * 0.03f);
        screen->area = {0.0f, bottom, float(size.w), float(size.h) - top - bottom};
        size_ = size;
        safe_ = {screen->area.x, screen->area.y, screen->area.width, screen->area.height};
        E().services().Set<engine::IScreen>(std::move(screen));
        engine::ui::UiSystem::Install(E());
        booted_ = true;
        return BootToGarage();
    }
    void Close() {
        if (booted_) GarageFixture::TearDown();
        booted_ = false;
        window_.reset();
    }
    // Draws one frame with the 3D renderer and the UI, reads it and saves it as `name`. The 3D
    // renderer takes part in that frame only: software GL on a tall screen is slow, and the game's
    // rules do not depend on it (the other booted tests run without it).
    Shot Capture(const std::string& name) {
        engine::RenderSystem* render = engine::FindSystem<engine::RenderSystem>(E());
        if (render)
            E().AddSystem(render);
        else
            render = &engine::RenderSystem::Install(E());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Frame();
        E().RemoveSystem(render);
        return testing_support::SaveFrame(*window_, name);
    }

    // A picture with something in it: many distinct colours, not one cleared or flat screen.
    static void ExpectNotBlank(const Shot& s, const std::string& tag) {
        std::vector<int> seen;
        for (int y = 0; y < s.h; y += 7)
            for (int x = 0; x < s.w; x += 7) {
                const glm::ivec4 p = s.At(x, y);
                seen.push_back((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
            }
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        EXPECT_GT(seen.size(), 40u) << tag;
    }

    // Every graphic drawn inside a safe-area holder lies within the safe area (a pixel of slack);
    // every other graphic, except those covering the whole screen, within the screen.
    void ExpectInsideSafeArea(const std::string& tag) {
        engine::SceneObject* canvas = gui->mainCanvasGO();
        ASSERT_NE(canvas, nullptr);
        const Rect screen{0.0f, 0.0f, float(size_.w), float(size_.h)};
        for (engine::ui::Graphic* g : canvas->GetComponentsInChildren<engine::ui::Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            const Rect r = g->rectTransform()->screenRect();
            if (r.width <= 0.0f || r.height <= 0.0f) continue;
            const bool inSafeArea = g->GetComponentInParent<game::SafeAreaFromFullScreenSetter>() != nullptr;
            const bool fullScreen = r.width >= screen.width - 1.0f && r.height >= screen.height - 1.0f;
            if (fullScreen && !inSafeArea) continue;
            const Rect& bound = inSafeArea ? safe_ : screen;
            const float slack = 1.5f;
            EXPECT_TRUE(r.x >= bound.x - slack && r.y >= bound.y - slack &&
                        r.xMax() <= bound.xMax() + slack && r.yMax() <= bound.yMax() + slack)
                << tag << ": " << Path(g->gameObject()) << " at " << r.x << "," << r.y << " " << r.width
                << "x" << r.height << " outside " << bound.x << "," << bound.y << " " << bound.width << "x"
                << bound.height;
        }
    }
    static std::string Path(engine::SceneObject* o) {
        std::string path = o->name();
        for (engine::SceneObject* p = o->parentObject(); p; p = p->parentObject())
            path = p->name() + "/" + path;
        return path;
    }
    // The share of the pixels in `r` (screen pixels, origin bottom left) that differ clearly from
    // `colour`.
    static float ShareUnlike(const Shot& s, const Rect& r, glm::vec4 colour) {
        const glm::ivec4 c(colour * 255.0f);
        int unlike = 0, all = 0;
        for (int y = int(r.y) + 2; y < int(r.yMax()) - 2; y += 3)
            for (int x = int(r.x) + 2; x < int(r.xMax()) - 2; x += 3) {
                const glm::ivec4 p = s.At(x, s.h - 1 - y);
                unlike += std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) > 60;
                ++all;
            }
        return all ? float(unlike) / float(all) : 0.0f;
    }

    std::unique_ptr<engine::Window> window_;
    Size size_{};
    Rect safe_;
    bool booted_ = false;
};

TEST_P(GameScreensScreenshot, GarageRaceHudPauseAndResultsFitTheScreen) {
    {
        const Size size = GetParam();
        const std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h);
        SCOPED_TRACE(tag);
        if (!Boot(size)) {
            const bool noGl = !window_;
            Close();
            if (noGl) GTEST_SKIP() << "no OpenGL context available";
            FAIL() << "the game did not reach the garage";
        }
        // A fresh profile is asked for privacy consent; answered, it is out of the way.
        if (auto* privacy = gui->GetPanelFromInstances<game::PrivacyPanel>()) privacy->OnAccepButtonClick();
        Frames(3);

        // The garage.
        Shot s = Capture("screen_garage_" + tag + ".png");
        ASSERT_EQ(s.w, size.w);
        ExpectNotBlank(s, tag + " garage");
        ExpectInsideSafeArea(tag + " garage");

        // Hold to ride, and a finger on the road: the race with its HUD.
        ASSERT_TRUE(TapObject("HoldToRideButton"));
        ASSERT_TRUE(gui->IsActive<game::InputPanel>());
        const glm::vec2 finger{size.w * 0.5f, size.h * 0.3f};
        input->FeedTouchDown(0, finger);
        Frames(90);
        ASSERT_EQ(GameController()->currentState(), game::GameState::Racing);
        s = Capture("screen_race_" + tag + ".png");
        ExpectNotBlank(s, tag + " race");
        ExpectInsideSafeArea(tag + " race");

        // Lifting the finger pauses.
        input->FeedTouchUp(0, finger);
        Frames(3);
        ASSERT_TRUE(gui->IsActive<game::PausePanel>());
        s = Capture("screen_pause_" + tag + ".png");
        ExpectNotBlank(s, tag + " pause");
        ExpectInsideSafeArea(tag + " pause");

        // Back on the road, then the finish in first place: the results.
        input->FeedTouchDown(0, finger);
        Frames(3);
        game::GameController* gc = GameController();
        gc->CoinsReachedDuringRace = 137.0f;
        gc->collectedZombiesCount = 6;
        gc->playerCar()->SetPlace(1);
        gc->SetState(game::GameState::RaceFinished);
        input->FeedTouchUp(0, finger);
        Frames(3);
        auto* results = gui->GetPanelFromInstances<game::RaceFinishedPanel>();
        ASSERT_TRUE(results && results->gameObject()->activeSelf());
        RunFor(Common().noThanksDelayButton + 0.5);
        s = Capture("screen_results_" + tag + ".png");
        ExpectNotBlank(s, tag + " results");
        ExpectInsideSafeArea(tag + " results");

        // The gems taken, the next car is offered, filmed turning on its stand. On the middle
        // size every car of first places is declined already, so the offer is a new colour for
        // the car just driven, filmed the same way.
        const bool colourOffer = size.w == 720;
        if (colourOffer) {
            const auto* design = DI::DependencyInjector::Resolve<game::DB>()->dataHolder();
            for (const game::CarMeta& car : design->cars)
                if (car.firstPlacePointsCost >= 1) Profile().firstPlaceMissedCarIds.push_back(car.id);
        }
        engine::Ref<engine::SceneObject> offer =
            colourOffer ? results->carColorRewardPanelGO : results->carRewardPanelGO;
        results->OnJustClaimButtonClick();
        for (int i = 0; i < 300 && !offer->activeSelf(); ++i) Frame();
        ASSERT_TRUE(offer->activeSelf());
        RunFor(Common().noThanksDelayButton + 0.5);
        s = Capture(std::string(colourOffer ? "screen_results_colour_" : "screen_results_car_") + tag +
                    ".png");
        ExpectInsideSafeArea(tag + " offer");
        const Rect r =
            engine::ui::GetRect(offer->transform()->Find("CarBackdrop")->gameObject())->screenRect();
        EXPECT_GT(ShareUnlike(s, r, game::ui::theme::PANEL_INNER), 0.08f) << "the car is not in its picture";
        Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, GameScreensScreenshot,
                         ::testing::Values(Size{540, 960}, Size{720, 1280}, Size{1080, 2400}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
