// The game's widgets under the finger: scroll views that glide and spring back, sliders and
// scrollbars that report only real changes, masks that clip, and controls that ignore a NaN.

#include "game/ui/Widgets.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/ui/LoadingScreenLook.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine::ui;
using namespace game::ui;

class WidgetsTest : public uitest::UiFixture {
protected:
    // A button of 200 x 100 canvas units centred at `center` (screen pixels at scale 1).
    Button* MakeButton(const std::string& name, glm::vec2 center, int* clicks,
                       engine::Transform* parent = nullptr) {
        Button* b = CreateButton(parent ? parent : root(), name, name, ButtonStyle::Green, {200, 100});
        RectTransform* rt = GetRect(b->gameObject());
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetAnchoredPosition(center);
        b->onClick.Add(clicks, [clicks] { ++*clicks; });
        return b;
    }
};

// Records what a component next to a scroll area receives.
class Spy : public engine::Component,
            public IPointerDownHandler,
            public IPointerUpHandler,
            public IBeginDragHandler,
            public IEndDragHandler {
public:
    std::vector<std::string> seen;
    void OnPointerDown(PointerEventData&) override { seen.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { seen.push_back("up"); }
    void OnBeginDrag(PointerEventData&) override { seen.push_back("begin"); }
    void OnEndDrag(PointerEventData&) override { seen.push_back("end"); }
};

TEST_F(WidgetsTest, ScrollAreaGlidesAfterReleaseAndComesToRest) {
    ScrollRect* scroll = CreateScrollView(root(), "Scroll", {600, 200}, true, false);
    RectTransform* srt = GetRect(scroll->gameObject());
    srt->SetAnchors({0, 0}, {0, 0});
    srt->SetAnchoredPosition({540, 1000});  // spans x 240..840, y 900..1100
    scroll->content->SetSizeDelta({3000, 200});
    int clicks = 0;
    Button* inside = MakeButton("Inside", {300, -100}, &clicks, scroll->content.Get());
    GetRect(inside->gameObject())->SetAnchors({0, 1}, {0, 1});
    auto* spy = scroll->gameObject()->AddComponent<Spy>();
    Scrollbar* bar = CreateScrollbar(root(), "Bar", {600, 30});
    scroll->SetHorizontalScrollbar(bar);
    std::vector<float> barValues;
    bar->onValueChanged.Add(&barValues, [&barValues](float v) { barValues.push_back(v); });
    Frame();

    // A drag that starts on the button moves the content and does not click the button.
    const float x0 = scroll->content->anchoredPosition().x;
    Drag({540, 1000}, {340, 1000}, 5);
    EXPECT_EQ(clicks, 0);
    // The press went to the button; the drag events to every handler on the scroll area.
    EXPECT_EQ(spy->seen, (std::vector<std::string>{"begin", "end"}));
    const float released = scroll->content->anchoredPosition().x;
    EXPECT_LT(released - x0, -200.0f);  // followed the finger, and started gliding in the release frame
    EXPECT_GT(released - x0, -260.0f);
    EXPECT_LT(scroll->velocity().x, -100.0f);  // still moving left

    // Inertia: it glides further left, slower and slower, and stops.
    float last = released;
    int frames = 0;
    while (scroll->velocity().x != 0.0f && frames < 2000) {
        Frame();
        ++frames;
        EXPECT_LE(scroll->content->anchoredPosition().x, last + 1e-3f);
        last = scroll->content->anchoredPosition().x;
    }
    EXPECT_LT(frames, 2000);
    EXPECT_LT(last, released - 20.0f);
    Frame();
    EXPECT_EQ(scroll->content->anchoredPosition().x, last);  // at rest
    ASSERT_FALSE(barValues.empty());
    EXPECT_NEAR(bar->value(), scroll->horizontalNormalizedPosition(), 1e-4f);
    EXPECT_NEAR(bar->size(), 600.0f / 3000.0f, 1e-3f);

    // The scrollbar drives the content back: value 0 shows the left edge.
    bar->SetValue(0.0f);
    EXPECT_NEAR(scroll->content->anchoredPosition().x, 0.0f, 0.02f);

    // A tap (no movement) still clicks the button inside the scroll area.
    Frame();
    const glm::vec2 bc = GetRect(inside->gameObject())->screenRect().center();
    Tap(bc);
    EXPECT_EQ(clicks, 1);

    // A drag on the area itself gives its neighbours the whole sequence.
    spy->seen.clear();
    Drag({300, 1000}, {250, 1000}, 3);
    EXPECT_EQ(spy->seen, (std::vector<std::string>{"down", "begin", "up", "end"}));
}

TEST_F(WidgetsTest, ElasticContentSpringsBackInsideTheView) {
    ScrollRect* scroll = CreateScrollView(root(), "Scroll", {600, 200}, true, false);
    RectTransform* srt = GetRect(scroll->gameObject());
    srt->SetAnchors({0, 0}, {0, 0});
    srt->SetAnchoredPosition({540, 1000});
    scroll->content->SetSizeDelta({1200, 200});
    Frame();
    Drag({400, 1000}, {700, 1000}, 5);  // pulls the left edge 300 units into the view
    EXPECT_GT(scroll->content->anchoredPosition().x, 0.0f);
    EXPECT_LT(scroll->content->anchoredPosition().x, 300.0f);  // rubber-banded
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(scroll->content->anchoredPosition().x, 0.0f, 0.5f);
}

TEST_F(WidgetsTest, SliderAndScrollbarReportChangesOnlyWhenTheValueMoves) {
    Slider* slider = CreateSlider(root(), "Slider", {500, 60});
    RectTransform* rt = GetRect(slider->gameObject());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({540, 700});  // x 290..790; the handle area is inset by 30 each side
    slider->SetRange(0.0f, 10.0f);
    std::vector<float> values;
    slider->onValueChanged.Add(&values, [&values](float v) { values.push_back(v); });
    Frame();

    Down({320, 700});  // the left end of the handle area
    EXPECT_NEAR(slider->value(), 0.0f, 1e-4f);
    EXPECT_TRUE(values.empty());  // unchanged from 0: no event
    Move({540, 700});
    Move({900, 700});  // beyond the right end: clamped
    Up({900, 700});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(values[1], 10.0f);
    EXPECT_NEAR(GetRect(slider->handleRect->gameObject())->anchorMin().x, 1.0f, 1e-6f);

    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    slider->SetValueWithoutNotify(7.0f);
    EXPECT_FLOAT_EQ(values.back(), 3.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.7f);

    Scrollbar* bar = CreateScrollbar(root(), "Bar", {600, 40});
    GetRect(bar->gameObject())->SetAnchors({0, 0}, {0, 0});
    GetRect(bar->gameObject())->SetAnchoredPosition({540, 400});
    bar->SetSize(0.25f);
    std::vector<float> barValues;
    bar->onValueChanged.Add(&barValues, [&barValues](float v) { barValues.push_back(v); });
    bar->SetValue(2.0f);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    bar->SetValue(1.0f);
    EXPECT_EQ(barValues, std::vector<float>{1.0f});
    bar->numberOfSteps = 5;
    bar->SetValue(0.3f);
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
    // Dragging the handle by its middle across the whole track goes to 0.
    Frame();
    const glm::vec2 handle = GetRect(bar->handleRect->gameObject())->screenRect().center();
    Drag(handle, handle - glm::vec2(600, 0), 4);
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
}

// A NaN (a 0/0 ratio from a caller) leaves every control's value, its event and its layout alone.
TEST_F(WidgetsTest, ControlsIgnoreNotANumber) {
    const float nan = std::nanf("");
    Slider* slider = CreateSlider(root(), "Slider", {500, 60});
    Scrollbar* bar = CreateScrollbar(root(), "Bar", {600, 40});
    ProgressBar* progress = CreateProgressBar(root(), "Progress", {600, 40}, glm::vec4(1.0f));
    slider->SetValue(0.4f);
    bar->SetValue(0.6f);
    bar->SetSize(0.3f);
    progress->SetProgress(0.7f);
    LoadingScreenLook* look = BuildLoadingScreenLook(nullptr, "ZRacer");
    look->SetProgress(0.25f);
    int events = 0;
    slider->onValueChanged.Add(&events, [&events](float) { ++events; });
    bar->onValueChanged.Add(&events, [&events](float) { ++events; });

    slider->SetValue(nan);
    bar->SetValue(nan);
    bar->SetSize(nan);
    progress->SetProgress(nan);
    look->SetProgress(nan);
    Frame();
    EXPECT_EQ(events, 0);
    EXPECT_FLOAT_EQ(slider->value(), 0.4f);
    EXPECT_FLOAT_EQ(bar->value(), 0.6f);
    EXPECT_FLOAT_EQ(bar->size(), 0.3f);
    EXPECT_FLOAT_EQ(progress->progress(), 0.7f);
    EXPECT_FLOAT_EQ(look->progress(), 0.25f);
    EXPECT_EQ(look->percentText->text(), "25%");
    for (RectTransform* rt : {slider->handleRect.Get(), bar->handleRect.Get(), progress->fill.Get()}) {
        const Rect r = rt->screenRect();
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.width)) << rt->gameObject()->name();
    }
}

TEST_F(WidgetsTest, MasksClipHitsAndQuadsAndHigherCanvasesDrawOnTop) {
    ScrollRect* scroll = CreateScrollView(root(), "Scroll", {400, 200}, false, true);
    GetRect(scroll->gameObject())->SetAnchors({0, 0}, {0, 0});
    GetRect(scroll->gameObject())->SetAnchoredPosition({540, 1000});  // x 340..740, y 900..1100
    int clicks = 0;
    Button* below = MakeButton("Below", {200, -300}, &clicks, scroll->content.Get());
    GetRect(below->gameObject())->SetAnchors({0, 1}, {0, 1});  // centred at y 800: outside the view
    m_ui->keepDrawList = true;
    Frame();
    EXPECT_EQ(m_ui->Raycast({540, 800}), nullptr);
    Tap({540, 800});
    EXPECT_EQ(clicks, 0);
    for (const UiVertex& v : m_ui->drawList().vertices()) EXPECT_GE(v.position.y, 899.99f);

    // A canvas with a higher sorting order is on top even when it was made first.
    Canvas* overlay = CreateCanvas("Overlay", nullptr, 10);
    Image* cover = CreateImage(overlay->transform(), "Cover", nullptr, glm::vec4(1.0f), {100, 100});
    Canvas* later = CreateCanvas("Later", nullptr, 0);
    CreateImage(later->transform(), "Under", nullptr, glm::vec4(1.0f), {100, 100});
    Frame();
    EXPECT_EQ(m_ui->Raycast({540, 960}), cover->gameObject());
}

}  // namespace
