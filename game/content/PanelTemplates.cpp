/*
 * Builds the dialog panels and the popup's buttons in code and registers each builder under a
 * resource path. The three panel builders follow one course: a full-screen root, a dimming layer,
 * the shared frame from BuildWindow, then the panel component with its fields and click handlers
 * wired to that frame, and last the switch to inactive. The popup differs in that it gets no
 * buttons of its own; it loads the two button templates, so their paths must be registered by the
 * time its builder runs.
 */
#include "game/content/PanelTemplates.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "game/locale/TextLocalization.h"
#include "game/ui/BasePopupPanel.h"
#include "game/ui/GUIManager.h"
#include "game/ui/MessagePanel.h"
#include "game/ui/QuitPanel.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game {
namespace {

namespace eu = engine::ui;
namespace gu = game::ui;
namespace theme = game::ui::theme;

// Sizes in canvas units of the 1080 x 1920 reference canvas.
constexpr glm::vec2 WINDOW_SIZE{1000.0f, 720.0f};
// Gap between the window's edge and its contents, which leaves an inner width of 1000 - 2 * 24 =
// 952.
constexpr float WINDOW_INSET = 24.0f;
constexpr float HEADER_HEIGHT = 150.0f;
constexpr glm::vec2 BUTTON_SIZE{400.0f, 140.0f};  // the popup narrows them for three
// Two full-size buttons and this gap take 830 of the row's 952 units; three would take 1260, which
// is why the popup has to narrow them.
constexpr float BUTTON_SPACING = 30.0f;

// Puts both anchors on one point, so the rectangle keeps its own size and `pos` is the offset from
// that point of the parent: {0.5, 1} is the middle of the top edge, where a negative y moves down.
eu::RectTransform* Place(engine::Component* c, glm::vec2 anchor, glm::vec2 pos) {
    eu::RectTransform* rt = eu::GetRect(c->gameObject());
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// A panel's root: a rectangle over the whole canvas.
engine::SceneObject* PanelRoot(const std::string& name) {
    engine::SceneObject* root = eu::CreateUiObject(name);
    eu::GetRect(root)->StretchToParent();
    return root;
}

// Darkens what lies behind; `blocking` makes it catch the presses meant for it.
void Dim(engine::SceneObject* root, float alpha, bool blocking) {
    eu::Image* dim =
        eu::CreateImage(root->transform(), "Dim", nullptr, theme::Rgb(0x05081A, alpha), {100.0f, 100.0f});
    // The layer has to follow the canvas size, so the 100 x 100 above does not last.
    dim->rectTransform()->StretchToParent();
    dim->raycastTarget = blocking;
}

// Returns the new component so that the popup's builder can keep a pointer to it; the quit panel's
// builder has fixed keys and ignores the result.
template <class T>
T* AddLocalized(eu::Text* text, const std::string& key) {
    auto* loc = text->gameObject()->AddComponent<T>();
    loc->key = key;
    return loc;
}

// The dialog frame: a rounded window with a header card, a message area and a row for buttons.
struct Window {
    // These point into the tree under the root given to BuildWindow. The struct only carries them
    // back to the panel builder, which copies what its component needs.
    eu::Image* window = nullptr;
    eu::Text* header = nullptr;
    eu::Text* message = nullptr;
    engine::Transform* buttons = nullptr;
};

// Lays the frame out from the constants above: header and message are measured from the window's
// top edge, the button row from its bottom edge. Changing one size therefore moves or resizes the
// message area, which takes what is left between them.
Window BuildWindow(engine::SceneObject* root) {
    Window w;
    w.window = gu::CreatePanel(root->transform(), "Window", theme::PANEL, WINDOW_SIZE);
    engine::Transform* t = w.window->transform();
    const float innerWidth = WINDOW_SIZE.x - 2.0f * WINDOW_INSET;
    eu::Image* headerCard =
        gu::CreatePanel(t, "Header", theme::PANEL_HEADER, {innerWidth, HEADER_HEIGHT}, false);
    // Positions refer to centres, so half the height is added to the inset: -24 - 75 = -99, and
    // the card covers 24 to 174 below the top.
    Place(headerCard, {0.5f, 1.0f}, {0.0f, -WINDOW_INSET - HEADER_HEIGHT * 0.5f});
    w.header = eu::CreateText(headerCard->transform(), "HeaderText", "", static_cast<int>(theme::FONT_HEADER),
                              theme::TEXT, {innerWidth - 60.0f, HEADER_HEIGHT - 20.0f},
                              eu::TextAnchor::MiddleCenter, true);
    // The header stays on one line and shrinks to fit, down to size 28, instead of breaking into a
    // second line.
    w.header->wrap = false;
    w.header->bestFit = true;
    w.header->minFontSize = 28;
    w.header->shadowColor = theme::TEXT_SHADOW;

    // With the present sizes the message starts at 24 + 150 + 30 = 204 and gets 720 - 204 - 160 -
    // 48 - 20 = 288, so it ends at 492. The button row begins at 536, 44 units lower. A larger
    // header or button eats into the 288, which must stay positive.
    const float messageTop = WINDOW_INSET + HEADER_HEIGHT + 30.0f;
    const float buttonsHeight = BUTTON_SIZE.y + 20.0f;
    const float messageHeight = WINDOW_SIZE.y - messageTop - buttonsHeight - 2.0f * WINDOW_INSET - 20.0f;
    w.message = eu::CreateText(t, "MessageText", "", static_cast<int>(theme::FONT_BODY) + 6, theme::TEXT,
                               {innerWidth - 60.0f, messageHeight}, eu::TextAnchor::MiddleCenter, false);
    w.message->bestFit = true;
    w.message->minFontSize = 24;
    Place(w.message, {0.5f, 1.0f}, {0.0f, -messageTop - messageHeight * 0.5f});

    engine::SceneObject* row = eu::CreateUiObject("Buttons", t);
    eu::RectTransform* rowRect = eu::GetRect(row);
    rowRect->SetSizeDelta({innerWidth, buttonsHeight});
    rowRect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    // The row is 160 high, so its centre is 24 + 80 = 104 above the window's bottom edge.
    rowRect->SetAnchoredPosition({0.0f, WINDOW_INSET + buttonsHeight * 0.5f});
    // The group places the buttons, so builders only need to create them under this row; a single
    // button ends up in the middle.
    auto* layout = row->AddComponent<eu::HorizontalLayoutGroup>();
    layout->spacing = BUTTON_SPACING;
    layout->childAlignment = eu::TextAnchor::MiddleCenter;
    w.buttons = row->transform();
    return w;
}

// A button with a localized label (the first TextLocalization among its children).
eu::Button* LocalizedButton(engine::Transform* parent, const std::string& name, const std::string& key,
                            gu::ButtonStyle style) {
    // The label text is not passed here, since the TextLocalization added below supplies it from
    // the key. A button without a text child is returned with no localization.
    eu::Button* button = gu::CreateButton(parent, name, "", style, BUTTON_SIZE);
    if (auto* label = button->gameObject()->GetComponentInChildren<eu::Text>(true))
        AddLocalized<TextLocalization>(label, key);
    return button;
}

// Made with no parent, since this is a template and not part of a panel. Unlike the panels it is
// left active.
engine::SceneObject* BuildPopupButton(const char* name, gu::ButtonStyle style) {
    return LocalizedButton(nullptr, name, "", style)->gameObject();
}

engine::SceneObject* BuildBasePopupPanel(engine::Engine&) {
    engine::SceneObject* root = PanelRoot("BasePopupPanel");
    Dim(root, 0.6f, true);
    Window w = BuildWindow(root);
    auto* popup = root->AddComponent<BasePopupPanel>();
    popup->headerTextLocale = AddLocalized<TextLocalization>(w.header, "");
    popup->messageTextLocale = AddLocalized<TextLocalization>(w.message, "");
    popup->buttonsParent = w.buttons;
    // Both paths must already be registered here. The popup keeps the loaded templates and has an
    // empty button row until it is used.
    popup->yellowButtonGO = engine::Resources::Load(YELLOW_BUTTON_TEMPLATE);
    popup->greenButtonGO = engine::Resources::Load(GREEN_BUTTON_TEMPLATE);
    popup->canReceiveGlobalBackButtonClick = true;
    root->SetActive(false);
    return root;
}

// The component gets the text objects themselves and not localization components, because
// MessagePanel::Show is handed finished text. Only the OK label goes through a key.
engine::SceneObject* BuildMessagePanel(engine::Engine&) {
    engine::SceneObject* root = PanelRoot("MessagePanel");
    Dim(root, 0.6f, true);
    Window w = BuildWindow(root);
    auto* panel = root->AddComponent<MessagePanel>();
    panel->headerText = w.header;
    panel->messageText = w.message;
    panel->canReceiveGlobalBackButtonClick = true;
    LocalizedButton(w.buttons, "OkButton", "common_ok", gu::ButtonStyle::Green)
        ->onClick.Add(panel, &MessagePanel::OnOkButtonClick);
    root->SetActive(false);
    return root;
}

// Header, message and buttons all have fixed keys, so the component needs no pointers to the
// texts. The header and the Yes button share the key dialogs_exit, and a change to that
// translation shows in both.
engine::SceneObject* BuildQuitPanel(engine::Engine&) {
    engine::SceneObject* root = PanelRoot("QuitPanel");
    Dim(root, 0.6f, true);
    Window w = BuildWindow(root);
    AddLocalized<TextLocalization>(w.header, "dialogs_exit");
    AddLocalized<TextLocalization>(w.message, "dialogs_wanna_quit");
    auto* panel = root->AddComponent<QuitPanel>();
    panel->canReceiveGlobalBackButtonClick = true;
    LocalizedButton(w.buttons, "YesButton", "dialogs_exit", gu::ButtonStyle::Yellow)
        ->onClick.Add(panel, &QuitPanel::OnYesButtonClick);
    LocalizedButton(w.buttons, "NoButton", "dialogs_keep_playing", gu::ButtonStyle::Green)
        ->onClick.Add(panel, &QuitPanel::OnNoButtonClick);
    root->SetActive(false);
    return root;
}

// The first operand is made a std::string so that + joins text; the name \"QuitPanel\" gives
// GUI/Panels/QuitPanel.
std::string PanelPath(const char* className) {
    return std::string(GUIManager::GUI_PANELS_RESOURCES_PATH) + className;
}

}  // namespace

// Has to run before a panel or popup button is loaded by path. The lambdas fit BuildPopupButton,
// which takes a name and a style, to the builder signature that the panel functions already have.
void RegisterPanelTemplates() {
    engine::Resources::RegisterTemplate(YELLOW_BUTTON_TEMPLATE, [](engine::Engine&) {
        return BuildPopupButton("YellowButton", gu::ButtonStyle::Yellow);
    });
    engine::Resources::RegisterTemplate(GREEN_BUTTON_TEMPLATE, [](engine::Engine&) {
        return BuildPopupButton("GreenButton", gu::ButtonStyle::Green);
    });
    engine::Resources::RegisterTemplate(PanelPath("BasePopupPanel"), BuildBasePopupPanel);
    engine::Resources::RegisterTemplate(PanelPath("MessagePanel"), BuildMessagePanel);
    engine::Resources::RegisterTemplate(PanelPath("QuitPanel"), BuildQuitPanel);
}

}  // namespace game
