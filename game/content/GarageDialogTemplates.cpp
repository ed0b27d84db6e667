/*
 * Builds three modal panels in code and registers each under the GUI manager's panel path. A
 * builder makes a dimmed root with a window on it, adds the panel component to the root, then
 * wires the buttons to that component's methods. The rate and privacy panels share one frame
 * helper, while the leaderboards lay out their own window with score rows. Every root is returned
 * inactive, so building a panel does not yet show it.
 */
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "game/content/GarageTemplates.h"
#include "game/content/PanelKit.h"
#include "game/ui/GUIManager.h"
#include "game/ui/Icons.h"
#include "game/ui/LeaderboardsPanel.h"
#include "game/ui/PrivacyPanel.h"
#include "game/ui/RateUsPanel.h"

namespace game {
namespace {

using namespace kit;
using engine::SceneObject;
using engine::Transform;

// The two objects a builder goes on with: the root takes the panel component and the active flag,
// the window is the parent for further content.
struct Dialog {
    SceneObject* root;
    Transform* window;
};

// A centred window with a header and a wrapped message, over a dimmed screen.
Dialog BuildDialog(const char* name, const char* headerKey, const char* messageKey, glm::vec2 size) {
    SceneObject* root = Root(name);
    Dim(root, 0.7f, true);
    eu::Image* window = gu::CreatePanel(root->transform(), "Window", theme::PANEL, size);
    window->raycastTarget = true;
    Transform* w = window->transform();
    eu::Image* header = gu::CreatePanel(w, "Header", theme::PANEL_HEADER, {size.x, 150.0f}, false);
    header->raycastTarget = false;
    // The offset is half the header's height of 150, which puts its top edge level with the
    // window's.
    Place(header, {0.5f, 1.0f}, {0.0f, -75.0f});
    LocLabel(header->transform(), "Title", headerKey, theme::FONT_HEADER, {size.x - 80.0f, 120.0f},
             theme::TEXT, true);
    eu::Text* message =
        LocLabel(w, "Message", messageKey, theme::FONT_BODY, {size.x - 120.0f, 300.0f}, theme::TEXT);
    message->wrap = true;
    // The box is 300 high and centred 340 below the window's top, so it covers 190 to 490. Content
    // that a builder adds under the message has to start below 490.
    Place(message, {0.5f, 1.0f}, {0.0f, -340.0f});
    return {root, w};
}

SceneObject* BuildRateUsPanel(engine::Engine&) {
    Dialog d = BuildDialog("RateUsPanel", "rateus_header", "rateus_message", {900.0f, 900.0f});
    auto* panel = d.root->AddComponent<RateUsPanel>();
    panel->canReceiveGlobalBackButtonClick = true;
    // At 150 high and centred on 570, the picture starts at 495, just under the message box.
    Place(
        eu::CreateImage(d.window, "Trophy", ui::GetIcon(ui::Icon::Trophy), glm::vec4(1.0f), {150.0f, 150.0f}),
        {0.5f, 1.0f}, {0.0f, -570.0f});
    eu::Button* rate =
        LocButton(d.window, "RateButton", "rateus_rate", gu::ButtonStyle::Green, {380.0f, 140.0f});
    // The two buttons are 380 wide and sit 200 either side of the middle, which leaves a gap of 20
    // between them.
    Place(rate, {0.5f, 0.0f}, {-200.0f, 110.0f});
    rate->onClick.Add(panel, &RateUsPanel::OnRateUsButtonClick);
    eu::Button* later =
        LocButton(d.window, "LaterButton", "rateus_later", gu::ButtonStyle::Grey, {380.0f, 140.0f});
    Place(later, {0.5f, 0.0f}, {200.0f, 110.0f});
    later->onClick.Add(panel, &RateUsPanel::OnLaterButtonClick);
    // Switched off last, once the component and its click handlers are in place.
    d.root->SetActive(false);
    return d.root;
}

SceneObject* BuildPrivacyPanel(engine::Engine&) {
    Dialog d = BuildDialog("PrivacyPanel", "privacy_header", "privacy_message", {940.0f, 1100.0f});
    auto* panel = d.root->AddComponent<PrivacyPanel>();
    panel->canReceiveGlobalBackButtonClick = false;  // an answer is needed
    // The two document links share a row under the message: centred on 600 and 110 high, they
    // start at 545, clear of the box that ends at 490.
    eu::Button* terms =
        LocButton(d.window, "TermsButton", "privacy_terms", gu::ButtonStyle::Blue, {400.0f, 110.0f});
    Place(terms, {0.5f, 1.0f}, {-210.0f, -600.0f});
    terms->onClick.Add(panel, &PrivacyPanel::OnTermsButtonClick);
    eu::Button* policy =
        LocButton(d.window, "PrivacyButton", "privacy_policy", gu::ButtonStyle::Blue, {400.0f, 110.0f});
    Place(policy, {0.5f, 1.0f}, {210.0f, -600.0f});
    policy->onClick.Add(panel, &PrivacyPanel::OnPrivacyButtonClick);
    eu::Button* accept =
        LocButton(d.window, "AcceptButton", "privacy_accept", gu::ButtonStyle::Green, {420.0f, 140.0f});
    // Measured from the bottom edge: this button covers 210 to 350 and the quit button below it 55
    // to 165, so the two answers stay 45 apart.
    Place(accept, {0.5f, 0.0f}, {0.0f, 280.0f});
    accept->onClick.Add(panel, &PrivacyPanel::OnAccepButtonClick);
    eu::Button* quit =
        LocButton(d.window, "QuitButton", "privacy_quit", gu::ButtonStyle::Red, {300.0f, 110.0f});
    Place(quit, {0.5f, 0.0f}, {0.0f, 110.0f});
    quit->onClick.Add(panel, &PrivacyPanel::OnQuitButtonClick);
    d.root->SetActive(false);
    return d.root;
}

// The leaderboards: one row per leaderboard (its icon, its name and the best score), and a close
// button. The back key closes it too.
SceneObject* BuildLeaderboardsPanel(engine::Engine&) {
    SceneObject* root = Root("LeaderboardsPanel");
    Dim(root, 0.7f, true);
    const glm::vec2 size{900.0f, 940.0f};
    eu::Image* window = gu::CreatePanel(root->transform(), "Window", theme::PANEL, size);
    window->raycastTarget = true;
    Transform* w = window->transform();
    eu::Image* header = gu::CreatePanel(w, "Header", theme::PANEL_HEADER, {size.x, 150.0f}, false);
    header->raycastTarget = false;
    Place(header, {0.5f, 1.0f}, {0.0f, -75.0f});
    Place(IconImage(header->transform(), "Trophy", ui::Icon::Trophy, 100.0f), {0.0f, 0.5f}, {90.0f, 0.0f});
    LocLabel(header->transform(), "Title", "leaderboards_header", theme::FONT_HEADER,
             {size.x - 260.0f, 120.0f}, theme::TEXT, true);
    // Added before the rows, because the loop below stores each score label in this component.
    auto* panel = root->AddComponent<LeaderboardsPanel>();
    panel->canReceiveGlobalBackButtonClick = true;
    // One table entry per row. The member pointer names the panel field that receives the row's
    // score label, so a single loop can fill different fields.
    struct Row {
        const char* name;
        const char* key;
        ui::Icon icon;
        engine::Ref<eu::Text> LeaderboardsPanel::*field;
    };
    const Row rows[] = {
        {"Tracks", "leaderboards_tracks", ui::Icon::Crown, &LeaderboardsPanel::tracksScoreText},
        {"Zombies", "leaderboards_zombies", ui::Icon::Zombie, &LeaderboardsPanel::zombiesScoreText}};
    // Centre of the first card, below the window's top. The card is 190 high and covers 195 to
    // 385, clear of the 150 high header.
    float y = -290.0f;
    for (const Row& r : rows) {
        eu::Image* card =
            gu::CreatePanel(w, std::string(r.name) + "Row", theme::PANEL_INNER, {820.0f, 190.0f});
        card->raycastTarget = false;
        Place(card, {0.5f, 1.0f}, {0.0f, y});
        Transform* c = card->transform();
        Place(IconImage(c, "Icon", r.icon, 110.0f), {0.0f, 0.5f}, {85.0f, 0.0f});
        Place(LocLabel(c, "Label", r.key, theme::FONT_BODY, {330.0f, 80.0f}, theme::TEXT_MUTED, false,
                       eu::TextAnchor::MiddleLeft),
              {0.0f, 0.5f}, {330.0f, 0.0f});
        // Starts empty: the builder only supplies the label and knows no score.
        eu::Text* score = Label(c, "Score", "", theme::FONT_HEADER, {300.0f, 110.0f}, theme::GOLD, true,
                                eu::TextAnchor::MiddleRight);
        Place(score, {1.0f, 0.5f}, {-180.0f, 0.0f});
        panel->*r.field = score;
        // A step of 225 leaves 35 between cards. The second card ends at 610 and the close button
        // starts at 750 in this 940 high window, so a third card, covering 645 to 835, would need
        // a taller window.
        y -= 225.0f;
    }
    eu::Button* close =
        LocButton(w, "CloseButton", "leaderboards_close", gu::ButtonStyle::Blue, {420.0f, 140.0f});
    Place(close, {0.5f, 0.0f}, {0.0f, 120.0f});
    close->onClick.Add(panel, &LeaderboardsPanel::OnCloseButtonClick);
    root->SetActive(false);
    return root;
}

}  // namespace

// Only stores the builders under their paths. The last part of each path matches the name its
// builder gives the root, so rename both together.
void RegisterGarageDialogTemplates() {
    const std::string panels = GUIManager::GUI_PANELS_RESOURCES_PATH;
    engine::Resources::RegisterTemplate(panels + "RateUsPanel", BuildRateUsPanel);
    engine::Resources::RegisterTemplate(panels + "PrivacyPanel", BuildPrivacyPanel);
    engine::Resources::RegisterTemplate(panels + "LeaderboardsPanel", BuildLeaderboardsPanel);
}

}  // namespace game
