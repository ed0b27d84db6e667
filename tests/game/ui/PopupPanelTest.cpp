// The popup's kinds (texts, buttons in order with their styles, what a button and the back key
// run), the message panel, the quit panel and the minimal pause panel.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Selectable.h"
#include "game/locale/LocalizationManager.h"
#include "game/ui/BasePopupPanel.h"
#include "game/ui/MessagePanel.h"
#include "game/ui/PausePanel.h"
#include "game/ui/QuitPanel.h"
#include "tests/game/ui/GuiFixture.h"

namespace {

using game::BasePopupPanel;
using game::LocalizationManager;

// Opens each kind of popup with callbacks that write a word into a string, reads texts and buttons
// back from the scene, then presses one button or the back key and checks which word was written.
// ShownButton is the comparable form of a live button, and the fixture builds lists of them in
// display order. One table covers the popup's kinds; the later tests cover the header's capitals,
// a throwing callback, and the message, quit and pause panels.
struct ShownButton {
    std::string style;  // "Yellow" or "Green"
    std::string label;
    bool operator==(const ShownButton&) const = default;
};
// GoogleTest finds this through the type's namespace, so a failed comparison prints readable
// buttons such as Green 'OK'. It has to stay in the same namespace as ShownButton.
void PrintTo(const ShownButton& b, std::ostream* os) {
    *os << b.style << " '" << b.label << "'";
}

class PopupPanelTest : public guitest::GuiFixture {
protected:
    BasePopupPanel* Popup() { return gui->GetPanel<BasePopupPanel>(); }
    // Reads the text component that the localization drives, so the tests compare what is
    // displayed, not the key.
    static std::string Shown(const game::TextLocalization* t) { return t->textComponent()->text(); }
    // The active buttons of the current popup, left to right.
    std::vector<ShownButton> Buttons(BasePopupPanel* popup) {
        std::vector<ShownButton> out;
        for (engine::Transform* child : popup->buttonsParent->children()) {
            engine::SceneObject* o = child->gameObject();
            // Buttons of a replaced popup can still be children until the next frame, so inactive
            // ones are skipped.
            if (!o->activeSelf()) continue;
            const std::string& name = o->name();
            // The style is the part of the object's name before "Button", so GreenButton gives
            // Green. Renaming those objects would break the comparison.
            out.push_back({name.substr(0, name.find("Button")),
                           o->GetComponentInChildren<engine::ui::Text>(true)->text()});
        }
        return out;
    }
    // Counts active children only, so an index means the same here as in Buttons. The counter
    // moves only when the activeSelf test passes. An index past the end gives nullptr.
    engine::ui::Button* ButtonAt(BasePopupPanel* popup, std::size_t index) {
        std::size_t i = 0;
        for (engine::Transform* child : popup->buttonsParent->children())
            if (child->gameObject()->activeSelf() && i++ == index)
                return child->gameObject()->GetComponent<engine::ui::Button>();
        return nullptr;
    }
};

TEST_F(PopupPanelTest, EveryKindShowsItsTextsButtonsAndBackKeyRule) {
    // Long texts are looked up by key so the table need not repeat them. The results are copied
    // into the cases, which lets them survive the engine being rebuilt in the loop.
    auto locale = [](const char* key) { return LocalizationManager::GetLocale(key); };
    struct Case {
        const char* name;
        std::function<void(BasePopupPanel*, std::string& ran)> open;
        std::string header, message;
        std::vector<ShownButton> buttons;
        std::vector<std::string> clicks;  // what each button runs ("" : nothing)
        bool acceptsBack;
        std::string back;  // what the back key runs
    };
    // The action keeps a reference to the string of one loop pass, so it must not run after that
    // pass has ended.
    auto cb = [](std::string& ran, const char* what) { return game::Action([&ran, what] { ran = what; }); };
    const Case cases[] = {
        {"ShowMessage",
         [&](BasePopupPanel* p, std::string& r) {
             p->ShowMessage("dialogs_unlock_item", "common_tutorial", cb(r, "ok"));
         },
         "Unlock",
         "Tutorial",
         {{"Green", "OK"}},
         {"ok"},
         true,
         "ok"},
        {"ShowMessageLocalized",
         [&](BasePopupPanel* p, std::string& r) {
             // Unlike the call above, both texts are shown unchanged, without a lookup by key.
             p->ShowMessageLocalized("As given", "Body as given", cb(r, "ok"));
         },
         "As given",
         "Body as given",
         {{"Green", "OK"}},
         {"ok"},
         true,
         "ok"},
        {"ShowMessage with two buttons",
         [&](BasePopupPanel* p, std::string& r) {
             // With two buttons the back key closes the popup but runs neither callback, since
             // neither is marked as the cancelling one.
             p->ShowMessage("common_tutorial", "dialogs_wanna_skip_tutorial", "common_save", cb(r, "one"),
                            "common_skip", cb(r, "two"));
         },
         "Tutorial",
         locale("dialogs_wanna_skip_tutorial"),
         {{"Green", "Save"}, {"Green", "Skip"}},
         {"one", "two"},
         true,
         ""},
        {"ShowMessage with an empty second key",
         [&](BasePopupPanel* p, std::string& r) {
             p->ShowMessage("common_tutorial", "dialogs_wanna_skip_tutorial", "common_save", cb(r, "one"), "",
                            cb(r, "two"));
         },
         "Tutorial",
         locale("dialogs_wanna_skip_tutorial"),
         {{"Green", "Save"}},
         {"one"},
         true,
         ""},
        {"ShowNoVideoAdsMessage",
         [&](BasePopupPanel* p, std::string& r) { p->ShowNoVideoAdsMessage(cb(r, "ok")); },
         "No videos",
         locale("dialogs_no_video_ads_body"),
         {{"Green", "OK"}},
         {"ok"},
         true,
         "ok"},
        {"ShowUnlockConfirmation",
         [&](BasePopupPanel* p, std::string& r) {
             // Cancel comes first both in the arguments and on screen, and the back key counts as
             // cancel.
             p->ShowUnlockConfirmation("Red car", 500, cb(r, "cancel"), cb(r, "ok"));
         },
         "Unlock",
         "Unlock Red car for 500?",
         {{"Yellow", "Cancel"}, {"Green", "Unlock"}},
         {"cancel", "ok"},
         true,
         "cancel"},
        {"ShowBuyConfirmation",
         [&](BasePopupPanel* p, std::string& r) {
             p->ShowBuyConfirmation("Red car", 500, cb(r, "cancel"), cb(r, "ok"));
         },
         "Purchase",
         "Buy Red car for 500?",
         {{"Yellow", "Cancel"}, {"Green", "Buy"}},
         {"cancel", "ok"},
         true,
         "cancel"},
        {"ShowNotEnoughMoneyWarning, coins",
         [&](BasePopupPanel* p, std::string& r) {
             // The flag picks the coin texts, and false picks the gem texts in the next case. The
             // "free" callback is passed so that the test would notice if a button or the back key
             // ran it.
             p->ShowNotEnoughMoneyWarning(120, true, cb(r, "cancel"), cb(r, "free"), cb(r, "ok"));
         },
         "NEED MORE COINS!",
         "You need 120 more coins.",
         {{"Yellow", "Cancel"}, {"Green", "Buy"}},
         {"cancel", "ok"},
         true,
         "cancel"},
        {"ShowNotEnoughMoneyWarning, gems",
         [&](BasePopupPanel* p, std::string& r) {
             p->ShowNotEnoughMoneyWarning(7, false, cb(r, "cancel"), cb(r, "free"), cb(r, "ok"));
         },
         "NEED MORE GEMS!",
         "You need 7 more gems.",
         {{"Yellow", "Cancel"}, {"Green", "Buy"}},
         {"cancel", "ok"},
         true,
         "cancel"},
        {"ShowSaveOnCloudConfirmation",
         [&](BasePopupPanel* p, std::string& r) {
             // The arguments still start with cancel, but here the confirming button stands on the
             // left. Swapping the two would make the click words come out reversed.
             p->ShowSaveOnCloudConfirmation(cb(r, "cancel"), cb(r, "ok"));
         },
         "Progress sync",
         locale("dialogs_wanna_save_id_to_cloud_android"),
         {{"Green", "Save"}, {"Yellow", "Cancel"}},
         {"ok", "cancel"},
         true,
         "cancel"},
        {"SelectLocalOrCloudProfile",
         [&](BasePopupPanel* p, std::string& r) {
             // The arguments are local then cloud, the buttons cloud then local. A choice is
             // required, so the back key neither closes this popup nor runs anything.
             p->SelectLocalOrCloudProfile(cb(r, "local"), cb(r, "cloud"));
         },
         "Choose your progress",
         locale("dialogs_wanns_load_progress_from_cloud"),
         {{"Green", "Cloud"}, {"Yellow", "This device"}},
         {"cloud", "local"},
         false,
         ""},
        {"ShowSyncIsNotAvailableMessage",
         [&](BasePopupPanel* p, std::string& r) { p->ShowSyncIsNotAvailableMessage(cb(r, "ok")); },
         "Sync is not available",
         locale("dialogs_sync_is_not_available_body_android"),
         {{"Green", "OK"}},
         {"ok"},
         true,
         "ok"},
        {"ShowCloseTutorialConfirmation",
         [&](BasePopupPanel* p, std::string& r) {
             // The confirming action comes first here and sits on the yellow Skip button; the back
             // key runs the second one and so keeps the tutorial.
             p->ShowCloseTutorialConfirmation(cb(r, "ok"), cb(r, "cancel"));
         },
         "Tutorial",
         locale("dialogs_wanna_skip_tutorial"),
         {{"Yellow", "Skip"}, {"Green", "Cancel"}},
         {"ok", "cancel"},
         true,
         "cancel"},
        {"ShowNotEnoughCupsWarning",
         [&](BasePopupPanel* p, std::string&) { p->ShowNotEnoughCupsWarning(3); },
         "Not enough first places",
         "Collect 3 more first-place points to unlock this car.",
         {{"Green", "OK"}},
         {""},
         true,
         ""},
        {"ShowCloseApplicationConfirmation",
         [&](BasePopupPanel* p, std::string&) { p->ShowCloseApplicationConfirmation(); },
         "Exit",
         locale("dialogs_wanna_quit"),
         {{"Green", "Exit"}, {"Green", "Keep playing"}},
         {"", ""},
         true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One pass per button plus one for the back key: with two buttons, passes 0 and 1 click
        // and pass 2 presses back.
        for (std::size_t click = 0; click <= c.buttons.size(); ++click) {  // every button, then the back key
            // A press closes the popup, and some kinds leave lasting changes behind, so each pass
            // starts with a new engine and panel.
            TearDown();
            SetUp();
            std::string ran;
            BasePopupPanel* popup = Popup();
            ASSERT_NE(popup, nullptr);
            // No frame runs between the two calls, so texts, buttons and callbacks of the first
            // kind must be gone as soon as the second one opens.
            popup->ShowUnlockConfirmation("Old", 1, nullptr, nullptr);  // replaced at once by the next kind
            c.open(popup, ran);
            EXPECT_TRUE(popup->gameObject()->activeSelf());
            EXPECT_EQ(Shown(popup->headerTextLocale.Get()), c.header);
            EXPECT_EQ(Shown(popup->messageTextLocale.Get()), c.message);
            EXPECT_EQ(Buttons(popup), c.buttons);
            EXPECT_EQ(popup->canReceiveGlobalBackButtonClick, c.acceptsBack);
            if (click < c.buttons.size()) {
                // The name is a C string, so it is compared through std::string; a plain == would
                // compare pointers. Only the clicks are skipped for this kind; its texts and the
                // back key are still checked.
                if (c.name == std::string("ShowCloseApplicationConfirmation"))
                    continue;  // quits: see the game manager
                ButtonAt(popup, click)->Click();
                EXPECT_FALSE(popup->gameObject()->activeSelf());
                EXPECT_EQ(ran, c.clicks[click]) << "button " << click;
            } else {
                PressBack();
                // The popup stays open exactly when it does not accept the back key.
                EXPECT_EQ(popup->gameObject()->activeSelf(), !c.acceptsBack);
                EXPECT_EQ(ran, c.back);
            }
            Frame();
            // childCount includes inactive children, so the two numbers agree only once the
            // replaced buttons have really been removed, which needs the frame above.
            EXPECT_EQ(Buttons(popup).size(), popup->buttonsParent->childCount()) << "old buttons are gone";
        }
    }
}

TEST_F(PopupPanelTest, TheBuyHeaderTurnsToCapitalsFromItsNextRefreshOnAndStaysSo) {
    BasePopupPanel* popup = Popup();
    popup->ShowNoVideoAdsMessage(nullptr);  // awake: its texts refresh from now on
    popup->ShowBuyConfirmation("Car", 10, nullptr, nullptr);
    EXPECT_EQ(Shown(popup->headerTextLocale.Get()), "Purchase");
    // The language stays English; setting it again is just a way to make the texts refresh.
    LocalizationManager::SetLanguage(engine::SystemLanguage::English);
    EXPECT_EQ(Shown(popup->headerTextLocale.Get()), "PURCHASE");
    popup->ShowMessage("common_tutorial", "dialogs_wanna_skip_tutorial", nullptr);
    // The capitals belong to the header, not to the buy text, so a later message on the same popup
    // has them too. In the table above a fresh popup shows the same key as Tutorial.
    EXPECT_EQ(Shown(popup->headerTextLocale.Get()), "TUTORIAL");
}

TEST_F(PopupPanelTest, AFailingCallbackIsLoggedAndThePopupStillCloses) {
    BasePopupPanel* popup = Popup();
    // The exception is thrown from inside the click. It must not leave Click or prevent the popup
    // from closing.
    popup->ShowMessage("common_ok", "common_ok", [] { throw std::runtime_error("listener failed"); });
    ButtonAt(popup, 0)->Click();
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_TRUE(Logged(engine::LogType::Exception, "listener failed"));
}

TEST_F(PopupPanelTest, MessagePanelShowsTextsAsGivenAndRunsItsCallbackOnce) {
    int calls = 0;
    game::MessagePanel* panel = game::MessagePanel::Show("Sign-in failed", "code 7", [&] { ++calls; });
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->headerText->text(), "Sign-in failed");
    EXPECT_EQ(panel->messageText->text(), "code 7");
    panel->OnOkButtonClick();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // Pressing OK on the closed panel must not run the callback again, so the count below stays at
    // 1.
    panel->OnOkButtonClick();
    EXPECT_EQ(calls, 1);

    // Adding 10 tells the callbacks apart: 11 means the new one ran once, while 12 would mean the
    // old one ran as well. The same panel instance is reused, so the earlier pointer still serves.
    game::MessagePanel::Show("Again", "", [&] { calls += 10; });
    PressBack();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(calls, 11);
}

TEST_F(PopupPanelTest, QuitPanelQuitsOnYesAndClosesOnNoOrBack) {
    auto* quit = gui->Show<game::QuitPanel>();
    auto* buttons = quit->gameObject()->GetComponentsInChildren<engine::ui::Button>().data();
    ASSERT_NE(buttons, nullptr);
    std::vector<std::string> labels;
    // The order matters beyond the labels: the last step clicks the first button and relies on it
    // being Exit.
    for (auto* b : quit->gameObject()->GetComponentsInChildren<engine::ui::Button>())
        labels.push_back(b->gameObject()->GetComponentInChildren<engine::ui::Text>()->text());
    EXPECT_EQ(labels, (std::vector<std::string>{"Exit", "Keep playing"}));

    PressBack();
    EXPECT_FALSE(quit->gameObject()->activeSelf());
    gui->Show<game::QuitPanel>();
    quit->OnNoButtonClick();
    EXPECT_FALSE(quit->gameObject()->activeSelf());
    // Checked after both ways of refusing, so neither the back key nor No may have asked the
    // application to quit.
    EXPECT_EQ(app->quitCalls, 0);
    gui->Show<game::QuitPanel>();
    // Clicks the real button, which also covers its wiring to the handler; No was tested by
    // calling its handler directly.
    quit->gameObject()->GetComponentsInChildren<engine::ui::Button>().front()->Click();
    EXPECT_EQ(app->quitCalls, 1);
}

TEST_F(PopupPanelTest, TheBackKeyOnThePausePanelAsksToQuitAndNeverResumes) {
    auto* pause = gui->Show<game::PausePanel>();
    PressBack();
    // The pause panel stays up beneath the question, so the back key has not resumed the race.
    EXPECT_TRUE(pause->gameObject()->activeSelf());
    EXPECT_TRUE(gui->IsActive<game::QuitPanel>());
    PressBack();  // the quit panel, created last, takes the next one
    // Had the pause panel taken this press, the question would still be open.
    EXPECT_FALSE(gui->IsActive<game::QuitPanel>());
    EXPECT_TRUE(pause->gameObject()->activeSelf());
}

}  // namespace
