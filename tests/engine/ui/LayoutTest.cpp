/*
 * Checks where layout groups put their children and how a fitter sizes its own rectangle. Each
 * test builds a small tree with Box, sets up the group, and calls Frame to run the layout before
 * reading rectangles. After a change, Frame has to run again before the new positions can be read.
 */
#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using namespace engine::ui;

class LayoutTest : public uitest::UiFixture {
protected:
    RectTransform* Box(engine::Transform* parent, glm::vec2 size) {
        RectTransform* rt = GetRect(CreateUiObject("Box", parent));
        rt->SetSizeDelta(size);
        return rt;
    }
    // The rectangle relative to the group's top-left corner, y downwards: left, top, width, height.
    glm::vec4 FromTopLeft(RectTransform* group, RectTransform* child) {
        // Screen y grows upwards, so the distance from the top is the difference of the two upper
        // edges.
        const Rect g = group->screenRect(), c = child->screenRect();
        return {c.x - g.x, g.yMax() - c.yMax(), c.width, c.height};
    }
};

TEST_F(LayoutTest, HorizontalGroupAppliesInsetsSpacingAndChildOrder) {
    RectTransform* group = Box(root(), {1000, 200});
    auto* h = group->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom, as the preferred sizes below show.
    h->padding = {30, 10, 20, 5};
    h->spacing = 15;
    RectTransform* a = Box(group, {100, 50});
    RectTransform* b = Box(group, {200, 80});
    RectTransform* hidden = Box(group, {999, 999});
    hidden->gameObject()->SetActive(false);
    RectTransform* ignored = Box(group, {50, 50});
    ignored->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    RectTransform* c = Box(group, {60, 60});
    Frame();

    // The inactive and the ignored child take neither room nor spacing: b starts at 30 + 100 + 15
    // = 145 and c at 145 + 200 + 15 = 360, directly after b.
    EXPECT_EQ(FromTopLeft(group, a), glm::vec4(30, 20, 100, 50));
    EXPECT_EQ(FromTopLeft(group, b), glm::vec4(145, 20, 200, 80));
    EXPECT_EQ(FromTopLeft(group, c), glm::vec4(360, 20, 60, 60));
    EXPECT_FLOAT_EQ(h->PreferredSize(Axis::Horizontal), 30 + 100 + 15 + 200 + 15 + 60 + 10);
    EXPECT_FLOAT_EQ(h->PreferredSize(Axis::Vertical), 20 + 80 + 5);

    // Sibling order is layout order; centred alignment shares the spare room on both sides.
    c->SetAsFirstSibling();
    h->childAlignment = TextAnchor::MiddleCenter;
    Frame();
    // The spare width is 1000 - 40 - 390 = 570, so c, now first, starts at 30 + 285 = 315 and a at
    // 315 + 60 + 15 = 390. Vertically each child is centred by itself: b sits at 20 + 95 / 2 =
    // 67.5.
    const float spare = 1000 - (30 + 10) - (60 + 100 + 200 + 2 * 15);
    EXPECT_FLOAT_EQ(FromTopLeft(group, c).x, 30 + spare / 2);
    EXPECT_FLOAT_EQ(FromTopLeft(group, a).x, 30 + spare / 2 + 60 + 15);
    EXPECT_FLOAT_EQ(FromTopLeft(group, b).y, 20 + (200 - 25 - 80) / 2.0f);
}

TEST_F(LayoutTest, FitterGrowsContentAndLayoutElementsSetMinimumHeights) {
    RectTransform* list = Box(root(), {400, 100});
    list->SetPivot({0.5f, 1.0f});
    auto* v = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->padding = {0, 0, 10, 10};
    v->spacing = 5;
    v->childControlHeight = true;
    v->childControlWidth = true;
    v->childForceExpandWidth = true;
    list->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        // The group controls both dimensions, so this size does not survive: the width expands to
        // 400 and the minimum height of 100 wins over 30.
        RectTransform* r = Box(list, {10, 30});
        r->gameObject()->AddComponent<LayoutElement>()->minHeight = 100;
        rows.push_back(r);
    }
    Frame();
    // The fitter replaces the initial height of 100 with the preferred one, 10 + 300 + 10 + 10 =
    // 330.
    EXPECT_FLOAT_EQ(list->size().y, 10 + 3 * 100 + 2 * 5 + 10);
    EXPECT_EQ(FromTopLeft(list, rows[1]), glm::vec4(0, 10 + 100 + 5, 400, 100));

    // Expanding one row (as a log line does) pushes the next one down at the next layout.
    rows[0]->GetComponent<LayoutElement>()->minHeight = 600;
    Frame();
    EXPECT_FLOAT_EQ(FromTopLeft(list, rows[2]).y, 10 + 600 + 5 + 100 + 5);
    EXPECT_FLOAT_EQ(list->size().y, 10 + 600 + 100 + 100 + 2 * 5 + 10);
}

}  // namespace
