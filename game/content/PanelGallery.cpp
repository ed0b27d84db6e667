/*
 * Registers named demo scenes that each put one panel in front of a mock garage screen.
 * RegisterPanelGalleryScenes pairs a scene name with a callback. When the scene is built,
 * BuildPanelScene makes sure there is a GUIManager, builds the canvas and backdrop, and hands the
 * callback to a PanelGalleryOpener. That component runs the callback from Start, so the panel is
 * requested after the scene's construction and not during it.
 */
#include "game/content/PanelGallery.h"

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/app/DontDestroy.h"
#include "game/diagnostics/DebugLogManager.h"
#include "game/diagnostics/LogsEntryGUIItem.h"
#include "game/diagnostics/LogsPanel.h"
#include "game/ui/BaseCanvas.h"
#include "game/ui/BasePopupPanel.h"
#include "game/ui/GUIManager.h"
#include "game/ui/LeaderboardsPanel.h"
#include "game/ui/MessagePanel.h"
#include "game/ui/PausePanel.h"
#include "game/ui/QuitPanel.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game {
namespace {

using Opener = std::function<void(GUIManager&)>;

// Opens the scene's panel once the panel manager has started.
class PanelGalleryOpener : public engine::Component {
public:
    // BuildPanelScene sets this right after adding the component; it has to be in place before
    // Start runs.
    Opener open;
    void Start() override {
        // With no manager or an empty callback, the scene just shows its backdrop.
        if (auto* gui = engine::Engine::Get().FindObjectOfType<GUIManager>(); gui && open) open(*gui);
    }
};

void BuildPanelScene(const Opener& open) {
    engine::Engine& e = engine::Engine::Get();
    // Lives until the function returns, so the objects made and the fields set below all fall
    // inside one construction scope.
    engine::Engine::ConstructionScope scope(e);
    // A manager that is found is reused, so opening a second gallery scene does not add another
    // beside it.
    if (!e.FindObjectOfType<GUIManager>(true)) {
        engine::SceneObject* manager = e.CreateObject("GUIManager");
        manager->AddComponent<DontDestroy>();
        manager->AddComponent<GUIManager>();
    }
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas("PanelGalleryCanvas");
    canvas->gameObject()->SetTag(engine::ui::MAIN_CANVAS_TAG);
    auto* base = canvas->gameObject()->AddComponent<BaseCanvas>();
    base->canvas = canvas;
    base->canvasScaler = canvas->GetComponent<engine::ui::CanvasScaler>();
    // A stand-in for the garage behind the panel: a backdrop, a top bar and a big button.
    engine::ui::Image* back = engine::ui::CreateImage(canvas->transform(), "Background", nullptr,
                                                      ui::theme::BACKGROUND, {100.0f, 100.0f});
    // Replaces the 100 x 100 size given above, which is only a starting value.
    back->rectTransform()->StretchToParent();
    engine::ui::Image* bar =
        ui::CreatePanel(canvas->transform(), "TopBar", ui::theme::PANEL_INNER, {1040.0f, 130.0f});
    auto* barRect = bar->rectTransform();
    barRect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    // The bar is 130 high and centred 85 below the top edge, so it covers 20 to 150 units from the
    // top.
    barRect->SetAnchoredPosition({0.0f, -85.0f});
    engine::ui::Button* play = ui::CreateButton(canvas->transform(), "Play", "HOLD TO RIDE",
                                                ui::ButtonStyle::Green, {640.0f, 170.0f});
    auto* playRect = engine::ui::GetRect(play->gameObject());
    playRect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    // 170 high and centred 220 above the bottom edge: the button covers 135 to 305 units.
    playRect->SetAnchoredPosition({0.0f, 220.0f});
    canvas->gameObject()->AddComponent<PanelGalleryOpener>()->open = open;
}

void Register(const char* name, Opener open) {
    // The lambda keeps its own copy of the callback, because the scene is built later, after
    // Register has returned.
    engine::SceneManager::RegisterScene(name, [open](engine::Scene&) { BuildPanelScene(open); });
}

}  // namespace

void RegisterPanelGalleryScenes() {
    Register("panels-popup", [](GUIManager& gui) {
        gui.GetPanel<BasePopupPanel>()->ShowBuyConfirmation("Red Fury", 1500, nullptr, nullptr);
    });
    Register("panels-money", [](GUIManager& gui) {
        gui.GetPanel<BasePopupPanel>()->ShowNotEnoughMoneyWarning(250, true, nullptr, nullptr, nullptr);
    });
    Register("panels-cloud", [](GUIManager& gui) {
        gui.GetPanel<BasePopupPanel>()->SelectLocalOrCloudProfile(nullptr, nullptr);
    });
    // MessagePanel::Show is static, so the manager passed in is not needed.
    Register("panels-message", [](GUIManager&) {
        MessagePanel::Show("Sign-in failed",
                           "The game services answered with code 7. Your progress is kept on this device.",
                           nullptr);
    });
    Register("panels-quit", [](GUIManager& gui) { gui.Show<QuitPanel>(); });
    Register("panels-pause", [](GUIManager& gui) { gui.Show<PausePanel>(); });
    // The leaderboards with sample scores (a gallery scene signs nobody in to read real ones).
    Register("panels-leaderboards", [](GUIManager& gui) {
        // Show may give no panel and either text may be unset, hence the three tests.
        if (auto* panel = gui.Show<LeaderboardsPanel>()) {
            if (panel->tracksScoreText) panel->tracksScoreText->SetText("27");
            if (panel->zombiesScoreText) panel->zombiesScoreText->SetText("1450");
        }
    });
    // The log console with a line of every colour and one expanded row.
    Register("panels-logs", [](GUIManager& gui) {
        engine::Engine& e = engine::Engine::Get();
        auto* logs = e.FindObjectOfType<DebugLogManager>();
        if (!logs) logs = e.CreateObject("DebugLogManager")->AddComponent<DebugLogManager>();
        // Logged after the manager exists and before the console opens, so that there are rows to
        // show.
        engine::log::Info("Race started on track 3 with 5 bots");
        engine::log::Warning("Obstacle pattern 12 has no pickups");
        engine::log::Error("Cloud save: the slot could not be read (code 4)");
        engine::log::Info("Gems: 1500 -> 1250 (car unlocked)");
        logs->OnLogsButtonPressed();
        // Index 2 is the third row; with two rows or fewer nothing is expanded.
        if (auto* panel = gui.GetPanelFromInstances<LogsPanel>(); panel && panel->items.size() > 2)
            panel->items[2]->OnSizeButtonClick();
    });
}

}  // namespace game
