// The panel manager: loading by exact class, showing and hiding, the back-key walk, panels across a
// scene change, the main canvas search, and the two panel animations.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/FakeAdService.h"
#include "game/ui/BasePopupPanel.h"
#include "game/ui/MessagePanel.h"
#include "game/ui/QuitPanel.h"
#include "tests/game/ui/GuiFixture.h"

namespace {

using engine::LogType;
using game::BaseGUIPanel;
using game::GUIManager;

// Panels whose back-key handling the tests count. Each has a template under its class name.
class AcceptingPanel : public BaseGUIPanel {
public:
    // Counted before the base handler runs, so a key press that reaches the panel is recorded
    // whatever the base then does with it.
    int backs = 0;
    void OnGlobalBackButtonClick() override {
        ++backs;
        BaseGUIPanel::OnGlobalBackButtonClick();
    }
};
// Adds nothing but a distinct type: lookups go by exact class, so a second accepting panel needs
// its own class to exist beside the first. It still converts to AcceptingPanel, which is how the
// tests read its counter.
class OtherAcceptingPanel : public AcceptingPanel {};
class RefusingPanel : public AcceptingPanel {
public:
    // Set in the constructor, so the panel already refuses the key before it is first shown.
    RefusingPanel() { canReceiveGlobalBackButtonClick = false; }
};
// Derives from a listed class: exact-class lookups must tell them apart.
class QuitPanelVariant : public game::QuitPanel {};

// Registers a factory that builds a bare UI object carrying T, under the panel path plus `name`.
// `active` is the state the template is stored in. The factory keeps the `name` pointer, not a
// copy of the text, so pass a string literal or something that lives as long.
template <class T>
void RegisterTestPanel(const char* name, bool active) {
    engine::Resources::RegisterTemplate(std::string(GUIManager::GUI_PANELS_RESOURCES_PATH) + name,
                                        [active, name](engine::Engine&) {
                                            engine::SceneObject* o = engine::ui::CreateUiObject(name);
                                            o->AddComponent<T>();
                                            o->SetActive(active);
                                            return o;
                                        });
}

class GUIManagerTest : public guitest::GuiFixture {
protected:
    // QuitPanelVariant is the one template stored active, which lets a test see that loading keeps
    // the stored state. `shows` is not reset here, so a test that calls SetUp again carries its
    // count on.
    void SetUp() override {
        GuiFixture::SetUp();
        RegisterTestPanel<AcceptingPanel>("AcceptingPanel", false);
        RegisterTestPanel<OtherAcceptingPanel>("OtherAcceptingPanel", false);
        RegisterTestPanel<RefusingPanel>("RefusingPanel", false);
        RegisterTestPanel<QuitPanelVariant>("QuitPanelVariant", true);
        BaseGUIPanel::onShowPanel().Add(this, [this](BaseGUIPanel*) { ++shows; });
    }
    int shows = 0;
};

// The order of the steps matters: the first checks rely on an empty panel list, so they have to
// come before any GetPanel or Show.
TEST_F(GUIManagerTest, LookupsMatchTheExactClassAndNeverLoadBehindTheCaller) {
    // Nothing listed: hiding, ordering and asking load nothing.
    EXPECT_EQ(gui->Hide<game::QuitPanel>(), nullptr);
    gui->BringToFront<game::QuitPanel>();
    EXPECT_FALSE(gui->IsActive<game::QuitPanel>());
    EXPECT_TRUE(gui->panelsInstances().empty());

    // A panel of a derived class does not answer for its base.
    auto* variant = gui->GetPanel<QuitPanelVariant>();
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(gui->GetPanelFromInstances<game::QuitPanel>(), nullptr);
    auto* quit = gui->GetPanel<game::QuitPanel>();
    ASSERT_NE(quit, nullptr);
    // The upcast gives both pointers the same type, so this compares object identity: two separate
    // panels, not one found twice.
    EXPECT_NE(static_cast<game::QuitPanel*>(variant), quit);
    EXPECT_EQ(gui->GetPanelFromInstances<QuitPanelVariant>(), variant);
    EXPECT_EQ(gui->panelsInstances().size(), 2u);

    // Getting neither shows nor reorders: each copy is as its template is stored.
    EXPECT_TRUE(variant->gameObject()->activeSelf());
    EXPECT_FALSE(quit->gameObject()->activeSelf());
    EXPECT_EQ(quit->transform()->parent(), canvas->transform());
    EXPECT_EQ(shows, 0);

    // Show twice: the same panel, in front both times, onShowPanel raised each time.
    EXPECT_EQ(gui->Show<game::QuitPanel>(), quit);
    // Puts the variant in front between the two Show calls. Without this, quit would still be the
    // last sibling from the first Show, and the index check below would not prove that the second
    // one moved it.
    gui->BringToFront<QuitPanelVariant>();
    EXPECT_EQ(gui->Show<game::QuitPanel>(), quit);
    EXPECT_EQ(shows, 2);
    EXPECT_TRUE(gui->IsActive<game::QuitPanel>());
    // Later siblings draw over earlier ones, so the last index is the front.
    EXPECT_EQ(quit->transform()->GetSiblingIndex(), canvas->transform()->childCount() - 1);
    EXPECT_EQ(gui->Hide<game::QuitPanel>(), quit);
    EXPECT_FALSE(gui->IsActive<game::QuitPanel>());
}

// Each case shows its panels, presses back once, then expects the named handler to be hidden with
// one count and the others to stay active with none. In the third case "accepting" is drawn in
// front, yet "other" was created later and takes the key.
TEST_F(GUIManagerTest, BackKeyGoesToTheLastCreatedActivePanelThatTakesIt) {
    struct Case {
        const char* name;
        std::vector<const char*> created;  // in creation order; every one is shown
        bool acceptingToFront;             // the first panel is brought to the front
        const char* expectedHandler;       // nullptr: nobody takes the key
    };
    const Case cases[] = {
        {"only a refusing panel", {"refusing"}, false, nullptr},
        {"refusing on top of an accepting one", {"accepting", "refusing"}, false, "accepting"},
        {"creation order, not drawing order", {"accepting", "other"}, true, "other"},
        {"local-or-cloud popup passes it on", {"accepting", "popup"}, false, "accepting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Panels outlive a case, so each one starts from a rebuilt fixture. Tearing down first
        // keeps the calls paired with the SetUp before the test body and the TearDown after it.
        TearDown();
        SetUp();
        auto show = [&](const std::string& which) -> BaseGUIPanel* {
            if (which == "accepting") return gui->Show<AcceptingPanel>();
            if (which == "other") return gui->Show<OtherAcceptingPanel>();
            if (which == "refusing") return gui->Show<RefusingPanel>();
            auto* popup = gui->GetPanel<game::BasePopupPanel>();
            // Both callbacks fail the test, so the back key may not count as choosing either
            // profile.
            popup->SelectLocalOrCloudProfile([] { FAIL() << "local chosen"; },
                                             [] { FAIL() << "cloud chosen"; });
            return popup;
        };
        std::vector<std::pair<std::string, BaseGUIPanel*>> panels;
        for (const char* name : c.created) panels.emplace_back(name, show(name));
        if (c.acceptingToFront) gui->BringToFront<AcceptingPanel>();
        Frame();
        PressBack();
        for (const auto& [name, panel] : panels) {
            // `name` is a std::string, so this compares text, not pointers; a null expectedHandler
            // makes every panel a non-handler.
            const bool handler = c.expectedHandler && name == c.expectedHandler;
            EXPECT_EQ(panel->gameObject()->activeSelf(), !handler) << name;
            // The popup is not an AcceptingPanel, so the cast gives null and only its active state
            // is checked.
            if (auto* counting = dynamic_cast<AcceptingPanel*>(panel)) {
                EXPECT_EQ(counting->backs, handler ? 1 : 0) << name;
            }
        }
    }
}

TEST_F(GUIManagerTest, InactivePanelsAreSkippedAndAHiddenOneNeverTakesTheKey) {
    auto* first = gui->Show<AcceptingPanel>();
    auto* second = gui->Show<OtherAcceptingPanel>();
    // The panel created last would be first in line for the key; hiding it must let the press fall
    // through to `first`, which then closes too.
    second->Hide();
    PressBack();
    EXPECT_EQ(first->backs, 1);
    EXPECT_EQ(second->backs, 0);
    PressBack();  // nothing active: nothing happens
    EXPECT_EQ(first->backs, 1);
}

TEST_F(GUIManagerTest, BackKeyWhileAnAdShowsIsLeftToTheAd) {
    auto ads = std::make_unique<engine::FakeAdService>();
    // The service container takes ownership below; this plain pointer is for driving the fake and
    // is not used after Remove.
    engine::FakeAdService* fake = ads.get();
    E().services().Set<engine::IAdService>(std::move(ads));
    auto* panel = gui->Show<AcceptingPanel>();
    fake->showing = true;
    PressBack();  // closes the ad, not the panel under it
    EXPECT_EQ(panel->backs, 0);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    fake->showing = false;
    PressBack();
    EXPECT_EQ(panel->backs, 1);
    E().services().Remove<engine::IAdService>();
}

TEST_F(GUIManagerTest, PanelsGoWithTheirCanvasAndComeBackUnderTheNextScenesCanvas) {
    engine::SceneManager::RegisterScene("gui-test-next",
                                        [this](engine::Scene&) { MakeCanvas("NextCanvas"); });
    auto* old = gui->Show<game::QuitPanel>();
    // The raw pointer must not be followed once the scene is gone; the Ref turns false when its
    // panel is destroyed, so it can be tested safely.
    engine::Ref<BaseGUIPanel> oldRef(old);
    E().scenes().LoadScene("gui-test-next");
    Frame();
    Frame();
    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(gui->panelsInstances().empty());
    EXPECT_TRUE(Logged(LogType::Log, "Canvas founded: NextCanvas"));
    auto* fresh = gui->Show<game::QuitPanel>();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(gui->mainCanvasGO(), nullptr);
    EXPECT_EQ(gui->mainCanvasGO()->name(), "NextCanvas");
    EXPECT_EQ(fresh->transform()->parent(), gui->mainCanvasGO()->transform());
}

TEST_F(GUIManagerTest, MainCanvasSearchReportsDoublesAndMissingCanvases) {
    MakeCanvas("SecondCanvas");
    // Created last on purpose: SecondCanvas still winning shows that an untagged canvas is passed
    // over, not merely found earlier.
    MakeCanvas("Untagged", false);
    gui->UpdateMainContextGO();
    EXPECT_TRUE(Logged(LogType::Error, "Founded more than 1 main canvases!!111"));
    EXPECT_EQ(gui->mainCanvasGO()->name(), "SecondCanvas") << "the last one found wins";

    // With every canvas gone, a new panel lands at the scene root.
    for (const char* name : {"MainCanvas", "SecondCanvas", "Untagged"}) E().Destroy(E().Find(name));
    Frame();
    auto* quit = gui->Show<game::QuitPanel>();
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "canvas == null!"));
    EXPECT_EQ(quit->transform()->parent(), nullptr);
}

TEST_F(GUIManagerTest, CanvasScaleIsScreenHeightOverTheReferenceHeight) {
    // The fixture's screen is 960 high, which gives a scale of 0.5.
    EXPECT_FLOAT_EQ(gui->GetCanvasScale(), 960.0f / 1920.0f);
}

TEST_F(GUIManagerTest, PressAnimationCountsTenFramesAndEndsAtExactlyOne) {
    auto* panel = gui->Show<AcceptingPanel>();
    engine::SceneObject* button = engine::ui::CreateUiObject("Button", panel->transform());
    auto* rect = engine::ui::GetRect(button);
    rect->SetLocalScale(glm::vec3(2.0f));  // wherever it started
    panel->PlayButtonPressAnimation(rect);
    // Read before any frame has run: the press sets 0.94 at once, replacing the 2.0. Each frame
    // then adds 0.006, so the fifth gives 0.97.
    std::vector<float> scales{rect->localScale().x};
    for (int i = 0; i < 12; ++i) {
        Frame(i % 2 ? 0.5 : 0.001);  // frame length does not matter
        scales.push_back(rect->localScale().x);
    }
    EXPECT_FLOAT_EQ(scales[0], 0.94f);
    for (int i = 1; i <= 9; ++i) EXPECT_FLOAT_EQ(scales[i], 0.94f + 0.06f * i / 10.0f) << i;
    // Compared exactly, unlike the steps before it, so a sum of rounded steps that ends near 1 is
    // not enough. The loop's two further frames check that the scale stays there.
    EXPECT_EQ(scales[10], 1.0f);
    EXPECT_EQ(rect->localScale(), glm::vec3(1.0f));
}

TEST_F(GUIManagerTest, FlyingIconsSpawnOnEveryThirdFrameAndSettleAtTheEnd) {
    engine::Resources::RegisterTemplate("Test/GemIcon", [](engine::Engine&) {
        engine::SceneObject* o = engine::ui::CreateUiObject("GemIcon");
        engine::ui::GetRect(o)->SetSizeDelta({64.0f, 64.0f});
        return o;
    });
    auto* panel = gui->Show<AcceptingPanel>();
    engine::SceneObject* start = engine::ui::CreateUiObject("Start", panel->transform());
    engine::SceneObject* end = engine::ui::CreateUiObject("End", panel->transform());
    start->transform()->SetPosition({100.0f, 100.0f, 0.0f});
    end->transform()->SetPosition({400.0f, 800.0f, 0.0f});
    panel->PlayGemsAnimation(start->transform(), end->transform(), engine::Resources::Load("Test/GemIcon"),
                             16);

    std::vector<std::int64_t> spawnFrames;
    // A copy may already exist when PlayGemsAnimation returns, so it is recorded with the current
    // frame before the loop starts.
    std::size_t seen = panel->gemCopies().size();
    if (seen) spawnFrames.push_back(engine::Time::frameCount());
    for (int i = 0; i < 400; ++i) {
        Frame();
        // Adds one entry per new copy, so two spawned in the same frame would show up as a gap of
        // 0 and fail. The 400 frames cover the spawning and leave time for the last copies to
        // arrive.
        for (; seen < panel->gemCopies().size(); ++seen) spawnFrames.push_back(engine::Time::frameCount());
    }
    ASSERT_EQ(spawnFrames.size(), 16u);
    for (std::size_t i = 1; i < spawnFrames.size(); ++i) EXPECT_EQ(spawnFrames[i] - spawnFrames[i - 1], 3);
    // Sixteen copies have fifteen gaps of 3 frames, 45 in all.
    EXPECT_EQ(spawnFrames.back() - spawnFrames.front(), 45);
    for (const auto& copy : panel->gemCopies()) {
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->activeSelf()) << "arrived copies stay, switched off";
        EXPECT_EQ(copy->transform()->parent(), panel->transform());
        EXPECT_LT(copy->transform()->localScale().x, 0.3f);
    }
}

}  // namespace
