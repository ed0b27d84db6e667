/*
 * Checks the arithmetic that turns anchors, pivot, anchored position and size delta into local and
 * screen rectangles, and how canvas scaling changes the result. The tests build small trees under
 * the fixture's root and read rectangles straight after the setters, without running a frame, so
 * placement has to be current at once. They also go the other way, from a world position or a new
 * parent back to the anchored position.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Canvas.h"

namespace {

using engine::ui::Axis;
using engine::ui::CreateUiObject;
using engine::ui::Edge;
using engine::ui::GetRect;
using engine::ui::Rect;
using engine::ui::RectTransform;

class RectTransformTest : public uitest::UiFixture {};

// The tolerance absorbs float rounding from the chain of anchor, pivot and scale sums.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// A parent 400 x 200 with its lower-left corner at screen (100, 300); the child's screen rectangle
// follows from anchors, pivot, anchored position and size delta.
TEST_F(RectTransformTest, AnchorsAndPivotGiveKnownScreenRectangles) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        Rect screen;
        Rect local;
    };
    // The size is the anchor span plus the size delta, and the pivot lands on the anchor point
    // plus the anchored position. For the centred case the anchor point is (100 + 200, 300 + 100)
    // = (300, 400), and half of 100 x 50 taken off gives (250, 375). For the stretched one the
    // size is 400 - 40 by 200 - 20. The local rectangle is measured from the pivot, so its corner
    // is minus pivot times size.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {250, 375, 100, 50},
         {-50, -25, 100, 50}},
        {"top-left pivot at top-left anchor",
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -20},
         {80, 40},
         {110, 440, 80, 40},
         {0, -40, 80, 40}},
        {"bottom-right", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {60, 30}, {435, 305, 60, 30}, {-60, 0, 60, 30}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {120, 310, 360, 180},
         {-180, -90, 360, 180}},
        {"stretched across, fixed height at top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -10},
         {0, 50},
         {100, 440, 400, 50},
         {-200, -50, 400, 50}},
        {"stretched with moved pivot",
         {0, 0},
         {1, 1},
         {0, 0},
         {10, 10},
         {-20, -20},
         {110, 310, 380, 180},
         {0, 0, 380, 180}},
    };
    RectTransform* parent = GetRect(CreateUiObject("Parent", root()));
    // With anchors and pivot at the lower-left corner, the anchored position is that corner's
    // screen position, which keeps the expected numbers easy to derive.
    parent->SetAnchors({0, 0}, {0, 0});
    parent->SetPivot({0, 0});
    parent->SetSizeDelta({400, 200});
    parent->SetAnchoredPosition({100, 300});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = GetRect(CreateUiObject(c.what, parent));
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.pos);
        ExpectRect(rt->screenRect(), c.screen.x, c.screen.y, c.screen.width, c.screen.height);
        ExpectRect(rt->rect(), c.local.x, c.local.y, c.local.width, c.local.height);
        const auto corners = rt->GetWorldCorners();
        EXPECT_NEAR(corners[1].y, c.screen.yMax(), 1e-3f);  // upper left
        EXPECT_NEAR(corners[3].x, c.screen.xMax(), 1e-3f);  // lower right
    }
}

TEST_F(RectTransformTest, OffsetsSizesAndParentResizeStayConsistent) {
    RectTransform* parent = GetRect(CreateUiObject("Parent", root()));
    parent->SetSizeDelta({400, 200});
    RectTransform* rt = GetRect(CreateUiObject("Child", parent));
    rt->StretchToParent();
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(rt->offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-30, -40));
    // The insets leave 400 - 10 - 30 = 360 by 200 - 20 - 40 = 140, and the centred pivot puts the
    // local corner at minus half of that.
    ExpectRect(rt->rect(), -180, -70, 360, 140);

    // Growing the parent keeps the insets (the child stretches) without touching the child.
    parent->SetSizeDelta({600, 300});
    // The same insets taken from 600 x 300 leave 560 x 240.
    EXPECT_EQ(rt->size(), glm::vec2(560, 240));
    const Rect ps = parent->screenRect(), cs = rt->screenRect();
    EXPECT_NEAR(cs.x - ps.x, 10, 1e-3f);
    EXPECT_NEAR(ps.yMax() - cs.yMax(), 40, 1e-3f);

    // The anchors still span the parent's 600 units, so the size asked for is the final width and
    // not a size delta to add to that span.
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
    EXPECT_NEAR(rt->size().x, 100, 1e-3f);
    // The inset is measured from the parent's top edge down to the child's. The parent has not
    // changed since ps was read, so that rectangle can be reused.
    rt->SetInsetAndSizeFromParentEdge(Edge::Top, 15, 50);
    EXPECT_NEAR(ps.yMax() - rt->screenRect().yMax(), 15, 1e-3f);
    EXPECT_NEAR(rt->size().y, 50, 1e-3f);
}

TEST_F(RectTransformTest, PlainTransformMovesAndReparentingKeepThePlacementInStep) {
    RectTransform* a = GetRect(CreateUiObject("A", root()));
    a->SetAnchors({0, 0}, {0, 0});
    a->SetPivot({0, 0});
    a->SetSizeDelta({200, 200});
    a->SetAnchoredPosition({100, 100});
    RectTransform* child = GetRect(CreateUiObject("Child", a));
    child->SetSizeDelta({20, 20});

    // Moving through the world position is read back as an anchored position.
    child->SetPosition({250, 260, 0});
    // The centre of A is at (200, 200) and the child is anchored there, so a pivot at (250, 260)
    // reads back as (50, 60).
    EXPECT_NEAR(child->anchoredPosition().x, 50, 1e-3f);
    EXPECT_NEAR(child->anchoredPosition().y, 60, 1e-3f);

    // Re-parenting with the world pose kept keeps the screen placement ...
    RectTransform* b = GetRect(CreateUiObject("B", root()));
    b->SetAnchors({1, 1}, {1, 1});
    b->SetSizeDelta({300, 300});
    const Rect before = child->screenRect();
    // B has another centre than A, so holding the screen rectangle still means working out a new
    // anchored position.
    child->SetParent(b, true);
    ExpectRect(child->screenRect(), before.x, before.y, before.width, before.height);
    // ... and with the local pose kept, keeps the anchored placement in the new parent.
    const glm::vec2 anchored = child->anchoredPosition();
    child->SetParent(a, false);
    EXPECT_NEAR(child->anchoredPosition().x, anchored.x, 1e-3f);
    // The child's pivot now lies at the centre of A plus the offset it had in B, so it moves on
    // screen.
    EXPECT_NEAR(child->screenPosition().x, a->screenRect().center().x + anchored.x, 1e-3f);
}

TEST_F(RectTransformTest, CanvasScalesWithTheScreenAndMapsToScreenPixels) {
    auto* scaler = m_canvas->GetComponent<engine::ui::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    // Expand keeps the whole 1080 x 1920 layout on screen: a tall phone gets extra height, a tablet
    // extra width.
    EXPECT_FLOAT_EQ(scaler->ScaleFor({540, 960}), 0.5f);
    EXPECT_FLOAT_EQ(scaler->ScaleFor({1080, 2340}), 1.0f);
    EXPECT_FLOAT_EQ(scaler->ScaleFor({1536, 2048}), 2048.0f / 1920.0f);
    scaler->screenMatchMode = engine::ui::ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = 0.0f;
    // Matching the width alone gives 2160 / 1080 = 2; the height ratio is 1 and plays no part.
    EXPECT_FLOAT_EQ(scaler->ScaleFor({2160, 1920}), 2.0f);
    scaler->matchWidthOrHeight = 0.5f;
    // The halfway blend of the ratios 2 and 1 is their geometric mean, about 1.414, and not the
    // average 1.5.
    EXPECT_NEAR(scaler->ScaleFor({2160, 1920}), std::sqrt(2.0f), 1e-5f);
    scaler->screenMatchMode = engine::ui::ScreenMatchMode::Shrink;
    // Shrink takes the larger of the two ratios, here the height's, where Expand takes the
    // smaller.
    EXPECT_FLOAT_EQ(scaler->ScaleFor({1080, 2340}), 2340.0f / 1920.0f);

    // Both ratios are 0.5 at this size, so the scale is the same whichever match mode is still
    // set.
    m_canvas->FitToScreen({540, 960});
    EXPECT_FLOAT_EQ(m_canvas->scaleFactor(), 0.5f);
    RectTransform* rt = GetRect(CreateUiObject("TopRight", root()));
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({200, 100});
    // At scale 0.5 the 200 x 100 units cover 100 x 50 pixels, ending at the screen's corner: 540 -
    // 100 = 440 and 960 - 50 = 910.
    ExpectRect(rt->screenRect(), 440, 910, 100, 50);
    EXPECT_TRUE(rt->ContainsScreenPoint({500, 930}));
    EXPECT_FALSE(rt->ContainsScreenPoint({430, 930}));
}

}  // namespace
