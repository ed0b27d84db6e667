// Hit-testing, clicks, presses and the immediate-mode controls through the scripted pointer.

#include <cmath>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextCache.h"

namespace {

using namespace engine::ui;

class EventsTest : public uitest::UiFixture {
protected:
    // A button of 200 x 100 canvas units centred at `center` (screen pixels at scale 1).
    Button* MakeButton(const std::string& name, glm::vec2 center, int* clicks,
                       engine::Transform* parent = nullptr) {
        // A plain button: an image that takes the hits and shows the tints, and a label.
        Image* face = CreateImage(parent ? parent : root(), name, nullptr, glm::vec4(1.0f), {200, 100});
        CreateText(face->transform(), "Label", name, 40, glm::vec4(0, 0, 0, 1), {200, 100})->raycastTarget =
            false;
        Button* b = face->gameObject()->AddComponent<Button>();
        b->targetGraphic = face;
        RectTransform* rt = GetRect(b->gameObject());
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetAnchoredPosition(center);
        b->onClick.Add(clicks, [clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(EventsTest, TheTopmostOverlappingSiblingTakesTheHitAndLastSiblingMovesOnTop) {
    int a = 0, b = 0;
    Button* first = MakeButton("A", {500, 500}, &a);
    Button* second = MakeButton("B", {560, 520}, &b);  // overlaps A's right part
    Frame();
    EXPECT_EQ(m_ui->Raycast({590, 520}), second->gameObject());
    EXPECT_EQ(m_ui->Raycast({430, 500}), first->gameObject());  // A alone
    EXPECT_EQ(m_ui->RaycastAll({540, 510}).size(), 2u);

    Tap({540, 510});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    first->transform()->SetAsLastSibling();
    Frame();
    Tap({540, 510});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    // Nothing under the point: no hit, no click.
    EXPECT_EQ(m_ui->Raycast({50, 50}), nullptr);
}

TEST_F(EventsTest, PressOnOneButtonReleasedOnAnotherClicksNeither) {
    int a = 0, b = 0;
    MakeButton("A", {300, 500}, &a);
    MakeButton("B", {700, 500}, &b);
    Frame();
    Down({300, 500});
    Up({700, 500});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // The same press released back over A still clicks it.
    Down({300, 500});
    Move({700, 500});
    Up({310, 505});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(EventsTest, ButtonsHonourInteractableActivityAndListenerRemoval) {
    int clicks = 0;
    Button* b = MakeButton("A", {300, 500}, &clicks);
    Frame();
    b->SetInteractable(false);
    Tap({300, 500});
    EXPECT_EQ(clicks, 0);
    EXPECT_LT(b->targetGraphic->tint.a, 1.0f);  // drawn as disabled
    b->SetInteractable(true);

    // Pressed tint while held, back to normal on release.
    Down({300, 500});
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(b->targetGraphic->tint, b->colors.pressed);
    Up({300, 500});
    EXPECT_EQ(b->targetGraphic->tint, b->colors.normal);
    EXPECT_EQ(clicks, 1);

    b->onClick.Remove(&clicks);
    Tap({300, 500});
    EXPECT_EQ(clicks, 1);

    b->gameObject()->SetActive(false);
    b->onClick.Add(&clicks, [&clicks] { ++clicks; });
    Frame();
    Tap({300, 500});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, PointerDownReceiverFiresOnTouchDown) {
    class TapCatcher : public engine::Component, public IPointerDownHandler {
    public:
        int downs = 0;
        void OnPointerDown(PointerEventData&) override { ++downs; }
    };
    Image* img = CreateImage(root(), "Catcher", nullptr, glm::vec4(1.0f), {300, 300});
    auto* catcher = img->gameObject()->AddComponent<TapCatcher>();
    Frame();
    Down({540, 960});
    EXPECT_EQ(catcher->downs, 1);
    Up({540, 960});
    EXPECT_EQ(catcher->downs, 1);
    EXPECT_FALSE(m_ui->events().IsPointerOverUi());
}

}  // namespace

namespace {

using namespace engine::ui;

class GuiUser : public engine::Component {
public:
    int presses = 0;
    void OnGUI() override {
        // 200 x 100 pixels, 50 from the left and 100 from the top: bottom-left y = 1920 - 200.
        if (GUI::Button({50, 100, 200, 100}, "LOGS")) ++presses;
    }
};

TEST_F(EventsTest, ImmediateButtonReportsAPressReleasedInsideItOnce) {
    auto* user = engine_->CreateObject("GuiUser")->AddComponent<GuiUser>();
    Frame();
    Tap({150, 1770});
    EXPECT_EQ(user->presses, 1);
    Frame();
    EXPECT_EQ(user->presses, 1);
    // Pressed inside, released outside: no press. Pressed outside, released inside: none either.
    Down({150, 1770});
    Up({600, 1000});
    Down({600, 1000});
    Up({150, 1770});
    EXPECT_EQ(user->presses, 1);
}

// Called from Update the button is inert; in OnGUI it works even partly off the screen's left edge.
class OffPhaseGuiUser : public engine::Component {
public:
    int presses = 0;
    void Update() override {
        if (GUI::Button({50, 100, 200, 100}, "EARLY")) ++presses;
    }
};
class EdgeGuiUser : public engine::Component {
public:
    int presses = 0;
    void OnGUI() override {
        if (GUI::Button({-100, 100, 400, 100}, "EDGE")) ++presses;
    }
};

TEST_F(EventsTest, ImmediateButtonWorksOnlyInOnGuiAndAtAnyPosition) {
    auto* early = engine_->CreateObject("Early")->AddComponent<OffPhaseGuiUser>();
    Frame();
    Tap({150, 1770});
    EXPECT_EQ(early->presses, 0);
    auto* edge = engine_->CreateObject("Edge")->AddComponent<EdgeGuiUser>();
    Frame();
    Tap({150, 1770});
    EXPECT_EQ(edge->presses, 1);
    EXPECT_EQ(early->presses, 0);
}

// The real path: touches fed to the engine's input system reach the buttons.
TEST_F(EventsTest, TouchesFromTheInputSystemClickButtons) {
    auto& input = engine::InputSystem::Install(*engine_, false);
    m_ui->SetPointerSource(std::make_unique<InputPointerSource>());
    int clicks = 0;
    MakeButton("A", {540, 960}, &clicks);
    Frame();
    input.FeedTouchDown(3, {540, 960});
    input.FeedTouchUp(3, {545, 955});
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST_F(EventsTest, TextCacheEvictsOnlyRastersNoTextHolds) {
    TextCache& cache = TextCache::Get();
    cache.SetBudgetBytes(200 * 1024);
    Text* held = CreateText(root(), "Held", "KEEP ME", 60, glm::vec4(1.0f), {600, 100});
    m_ui->keepDrawList = true;
    Frame();
    const TextRasterPtr kept = held->raster();
    for (int i = 0; i < 300; ++i) {
        TextKey k;
        k.text = "throwaway " + std::to_string(i);
        k.pixelSize = 60;
        cache.Render(k);
    }
    EXPECT_LT(cache.size(), 100u);
    TextKey again;
    again.text = "KEEP ME";
    again.pixelSize = 60;
    again.wrapWidth = 600;
    again.align = LineAlign::Center;
    const auto renders = cache.renders();
    EXPECT_EQ(cache.Render(again), kept);  // still cached: it was held
    EXPECT_EQ(cache.renders(), renders);
    cache.SetBudgetBytes(64u << 20);
}

}  // namespace

namespace {

using namespace engine::ui;

// Destroys its target in OnGUI: after the render layout, so the object goes at the end of the
// frame while the last layout's hit list still names it.
class LateDestroyer : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    void OnGUI() override {
        if (target) engine::Engine::Get().Destroy(target.Get());
    }
};

TEST_F(EventsTest, ObjectsDestroyedAfterTheLastLayoutAreNeverHit) {
    Image* img = CreateImage(root(), "Doomed", nullptr, glm::vec4(1.0f), {300, 300});
    Frame();
    ASSERT_EQ(m_ui->Raycast({540, 960}), img->gameObject());
    engine_->CreateObject("Destroyer")->AddComponent<LateDestroyer>()->target = img->gameObject();
    Frame();
    EXPECT_EQ(m_ui->Raycast({540, 960}), nullptr);
    EXPECT_TRUE(m_ui->RaycastAll({540, 960}).empty());
}

}  // namespace

namespace {

using namespace engine::ui;

// A click handler that tears the presses down (a screen closing itself) must not pull the pointer
// record out from under the delivery that is still using it.
TEST_F(EventsTest, ResetFromAClickHandlerEndsThePressesAfterDelivery) {
    int clicks = 0;
    Button* b = MakeButton("A", {540, 960}, &clicks);
    b->onClick.Add(m_ui, [this] { m_ui->events().Reset(); });
    Frame();
    Down({540, 960});
    m_pointer->states = {{0, {540, 960}, false}, {1, {100, 100}, true}};  // a second finger stays down
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(m_ui->events().IsPointerDown(0));
    EXPECT_FALSE(m_ui->events().IsPointerDown(1));
}

}  // namespace
