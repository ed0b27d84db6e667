// The shop's car browser: the snap positions, the catch of a swipe towards the first car, the
// glide of a fast swipe towards the last, and the opening on the first car.

#include <gtest/gtest.h>

#include "engine/ui/UiSystem.h"
#include "game/ui/Widgets.h"
#include "game/ui/shop/CarScroller.h"
#include "tests/game/ui/GuiFixture.h"

namespace {

using game::CarScroller;

TEST(CarScrollerTarget, SnapsToTheNearestCarPosition) {
    struct Case {
        float value;
        int steps;
        float target;
    };
    for (Case c : {Case{0.6f, 5, 0.5f}, Case{0.1f, 5, 0.0f}, Case{0.13f, 5, 0.25f}, Case{0.9f, 5, 1.0f},
                   Case{1.3f, 5, 1.0f}, Case{-0.2f, 5, 0.0f}, Case{0.7f, 2, 1.0f}, Case{0.7f, 1, 0.0f},
                   Case{0.7f, 0, 0.0f}})
        EXPECT_FLOAT_EQ(CarScroller::PickTarget(c.value, c.steps), c.target) << c.value << " of " << c.steps;
}

class CarScrollerFrames : public guitest::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        engine::ui::UiSystem::Install(E());
        engine::ui::ScrollRect* scroll =
            game::ui::CreateScrollView(canvas->transform(), "Cars", {1000.0f, 400.0f}, true, false);
        scroll->content->SetSizeDelta({5000.0f, 400.0f});
        engine::ui::Scrollbar* bar = game::ui::CreateScrollbar(canvas->transform(), "Bar", {1000.0f, 40.0f});
        scroll->SetHorizontalScrollbar(bar);
        scroller = scroll->gameObject()->AddComponent<CarScroller>();
        scroller->carScroll = scroll;
        scroller->stepsCount = 5;
        scroller->minSpeed = 0.5f;
        scroller->adjustmentSpeedCoef = 10.0f;
        Frame();
    }
    float Value() { return scroller->scrollbar()->value(); }
    void Set(float v) { scroller->scrollbar()->SetValue(v); }
    // A finger that moves the scrollbar to `v` and is lifted.
    void SwipeTo(float v) {
        engine::ui::PointerEventData e;
        scroller->OnPointerDown(e);
        Frame();
        Set(v);
        Frame();
        scroller->OnPointerUp(e);
    }

    CarScroller* scroller = nullptr;
};

TEST_F(CarScrollerFrames, OpensOnTheFirstCarAndEasesToTheNearestAfterASlowRelease) {
    Set(0.3f);
    Frames(60);
    EXPECT_NEAR(Value(), 0.0f, 1e-3f) << "the target starts at the first car";

    SwipeTo(0.6f);
    Frame();  // released standing still: slow, so the nearest car is picked
    ASSERT_TRUE(scroller->targetPos.has_value());
    EXPECT_FLOAT_EQ(*scroller->targetPos, 0.5f);
    Frames(60);
    EXPECT_NEAR(Value(), 0.5f, 1e-3f);
}

TEST_F(CarScrollerFrames, ASwipeTowardsTheFirstCarIsCaughtAtOnce) {
    Set(1.0f);
    scroller->targetPos = 1.0f;
    Frames(5);
    SwipeTo(0.3f);
    Frame();
    ASSERT_TRUE(scroller->targetPos.has_value());
    EXPECT_FLOAT_EQ(*scroller->targetPos, 0.25f);
}

TEST_F(CarScrollerFrames, AGlidingSwipeKeepsGoingWhileFast) {
    SwipeTo(0.2f);
    // A glide: the value keeps rising faster than minSpeed (0.5 per second) frame after frame.
    for (int i = 1; i <= 10; ++i) {
        Set(0.2f + 0.02f * static_cast<float>(i));  // 1.2 per second
        Frame();
        EXPECT_FALSE(scroller->targetPos.has_value()) << i;
    }
    Set(Value() + 0.001f);  // 0.06 per second: slow
    Frame();
    ASSERT_TRUE(scroller->targetPos.has_value());
    EXPECT_FLOAT_EQ(*scroller->targetPos, 0.5f);
}

TEST_F(CarScrollerFrames, AFingerDownStopsTheSnapping) {
    Set(0.6f);
    engine::ui::PointerEventData e;
    scroller->OnPointerDown(e);
    Frames(30);
    EXPECT_TRUE(scroller->draggedByUser);
    EXPECT_FALSE(scroller->targetPos.has_value());
    EXPECT_NEAR(Value(), 0.6f, 1e-4f);
}

}  // namespace
