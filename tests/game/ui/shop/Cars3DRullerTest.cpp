// The showroom row over a booted game: every shop car spawned as a still model, spaced to the
// left of the centre marker (along world x even with the marker turned), and the holder following
// the scrollbar.

#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/data/DB.h"
#include "game/ui/Widgets.h"
#include "game/ui/shop/Cars3DRuller.h"
#include "tests/game/app/BootFixture.h"

namespace {

class Cars3DRullerTest : public apptest::BootFixture {};

TEST_F(Cars3DRullerTest, RowStandsLeftOfTheMarkerAndFollowsTheScrollbar) {
    StartGame();
    ASSERT_TRUE(RunUntilMain());
    const auto cars = Gd()->db()->GetGUISortedCars();
    ASSERT_GE(cars.size(), 2u);

    engine::SceneObject* marker = E().CreateObject("CenterPosMarker");
    marker->transform()->SetPosition({0.0f, 100.0f, 50.0f});
    marker->transform()->SetEulerAngles({0.0f, 35.0f, 0.0f});
    engine::SceneObject* holder = E().CreateObject("CarsHolder");
    holder->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    auto* ruller = E().CreateObject("Ruller")->AddComponent<game::Cars3DRuller>();
    ruller->centerPosMarker = marker->transform();
    ruller->carsHolder = holder->transform();
    ruller->carDistance = 8.0f;
    // The scroller finds the row when it starts and has it built with its scrollbar.
    engine::ui::ScrollRect* scroll =
        game::ui::CreateScrollView(nullptr, "Cars", {1000.0f, 400.0f}, true, false);
    engine::ui::Scrollbar* bar = game::ui::CreateScrollbar(nullptr, "Bar", {400.0f, 40.0f});
    scroll->SetHorizontalScrollbar(bar);
    auto* scroller = scroll->gameObject()->AddComponent<game::CarScroller>();
    scroller->carScroll = scroll;
    Frame();
    EXPECT_EQ(ruller->scrollToFollow.Get(), bar);
    EXPECT_EQ(ruller->carScroller.Get(), scroller);
    EXPECT_TRUE(Logged("there is no shop canvas")) << "outside the shop the loading is not finished";

    const int n = static_cast<int>(cars.size());
    ASSERT_EQ(static_cast<int>(ruller->carInstances.size()), n);
    EXPECT_EQ(scroller->stepsCount, n);
    EXPECT_FLOAT_EQ(ruller->totalLength, 8.0f * static_cast<float>(n - 1));
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p = ruller->carInstances[static_cast<std::size_t>(i)]->transform()->position();
        EXPECT_NEAR(p.x, -8.0f * static_cast<float>(i), 1e-3f) << i;
        EXPECT_NEAR(p.y, 100.0f, 1e-3f) << i;
        EXPECT_NEAR(p.z, 50.0f, 1e-3f) << i;
    }
    Frames(10);
    for (int i : {n - 1, 1, 0}) {
        bar->SetValue(static_cast<float>(i) / static_cast<float>(n - 1));
        Frame();
        const glm::vec3 p = ruller->carInstances[static_cast<std::size_t>(i)]->transform()->position();
        EXPECT_NEAR(p.x, 0.0f, 1e-2f) << "car " << i << " at the marker";
        EXPECT_NEAR(p.y, 100.0f, 1e-2f) << "a still model does not fall";
    }
}

}  // namespace
