/*
 * Builds the log console, a dimmed panel with a scrolling list, and the row template it is filled
 * from. The panel builder loads the row by path and stores it as the prefab, then makes one sample
 * from it whose rect is given to the panel. A row's size button is bound to that row's own
 * component, so the panel has no part in the click's wiring.
 */
#include "game/content/LogsPanelTemplate.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "game/diagnostics/LogsEntryGUIItem.h"
#include "game/diagnostics/LogsPanel.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game {
namespace {

namespace eu = engine::ui;
namespace gu = game::ui;
namespace theme = game::ui::theme;

// Canvas units of the 1080 x 1920 reference canvas. The list leaves the top left corner free for
// the "LOGS" button.
constexpr float LIST_WIDTH = 1040.0f;
// Insets from the top and bottom edges, not positions: on a 1920 high canvas the list is 1920 -
// 340 - 20 = 1560 high.
constexpr float LIST_TOP = 340.0f;
constexpr float LIST_BOTTOM = 20.0f;
constexpr float ROW_HEIGHT = 100.0f;
constexpr float SIZE_BUTTON = 80.0f;
constexpr int ROW_FONT = 26;

// A row across the list's width, hanging from the top of the content area.
engine::SceneObject* BuildRow(engine::Engine&) {
    engine::SceneObject* row = eu::CreateUiObject("LogsEntryGUIItem");
    eu::RectTransform* rt = eu::GetRect(row);
    // Anchored along the parent's whole top edge, so a width delta of 0 means full width, and with
    // the pivot at the top a taller row grows downwards.
    rt->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rt->SetPivot({0.5f, 1.0f});
    rt->SetSizeDelta({0.0f, ROW_HEIGHT});
    rt->SetAnchoredPosition({0.0f, 0.0f});
    eu::Image* bg = eu::CreateImage(row->transform(), "Background", nullptr, theme::Rgb(0x000000, 0.55f),
                                    {100.0f, 100.0f});
    bg->rectTransform()->StretchToParent();
    bg->rectTransform()->SetOffsetMin({4.0f, 3.0f});
    bg->rectTransform()->SetOffsetMax({-4.0f, -3.0f});
    bg->raycastTarget = false;

    auto* item = row->AddComponent<LogsEntryGUIItem>();
    auto* layout = row->AddComponent<eu::LayoutElement>();
    layout->minHeight = ROW_HEIGHT;

    eu::Text* text = eu::CreateText(row->transform(), "LogText", "", ROW_FONT, theme::TEXT, {100.0f, 100.0f},
                                    eu::TextAnchor::UpperLeft, false);
    text->rectTransform()->StretchToParent();
    text->rectTransform()->SetOffsetMin({16.0f, 8.0f});
    text->rectTransform()->SetOffsetMax({-(SIZE_BUTTON + 24.0f), -8.0f});
    text->wrap = true;
    item->logText = text;

    eu::Button* size = gu::CreateButton(row->transform(), "SizeButton", "+", gu::ButtonStyle::Grey,
                                        {SIZE_BUTTON, SIZE_BUTTON - 10.0f});
    eu::RectTransform* srt = eu::GetRect(size->gameObject());
    // Tied to the top corner, so the button keeps its place when the row grows taller.
    srt->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    srt->SetAnchoredPosition({-(SIZE_BUTTON * 0.5f + 10.0f), -ROW_HEIGHT * 0.5f});
    size->onClick.Add(item, &LogsEntryGUIItem::OnSizeButtonClick);
    return row;
}

engine::SceneObject* BuildLogsPanel(engine::Engine&) {
    engine::SceneObject* root = eu::CreateUiObject("LogsPanel");
    eu::GetRect(root)->StretchToParent();
    eu::Image* dim =
        eu::CreateImage(root->transform(), "Dim", nullptr, theme::Rgb(0x05081A, 0.8f), {100.0f, 100.0f});
    dim->rectTransform()->StretchToParent();
    // Catches taps so they do not reach the screen under the console.
    dim->raycastTarget = true;

    eu::ScrollRect* scroll =
        gu::CreateScrollView(root->transform(), "List", {LIST_WIDTH, 1000.0f}, false, true);
    eu::RectTransform* list = eu::GetRect(scroll->gameObject());
    // Stretches the list vertically; the offsets below then replace the 1000 given at creation and
    // put 520 either side of the centre.
    list->SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    list->SetOffsetMin({-LIST_WIDTH * 0.5f, LIST_BOTTOM});
    list->SetOffsetMax({LIST_WIDTH * 0.5f, -LIST_TOP});
    scroll->content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    scroll->content->SetSizeDelta({0.0f, 200.0f});

    auto* panel = root->AddComponent<LogsPanel>();
    panel->logsParent = scroll->content;
    panel->listRect = list;
    // Needs the row template registered by now, which RegisterLogsPanelTemplate does first.
    panel->logEntryPrefab = engine::Resources::Load(LOGS_ENTRY_TEMPLATE);
    // The sample row gives the rows' height; it stays hidden outside the list.
    engine::SceneObject* sample =
        engine::Resources::InstantiateUnder(panel->logEntryPrefab, root->transform());
    if (sample) {
        sample->SetName("LogEntryTemplate");
        panel->logEntryTemplate = eu::GetRect(sample);
    }
    panel->canReceiveGlobalBackButtonClick = true;
    root->SetActive(false);
    return root;
}

}  // namespace

void RegisterLogsPanelTemplate() {
    engine::Resources::RegisterTemplate(LOGS_ENTRY_TEMPLATE, BuildRow);
    engine::Resources::RegisterTemplate("GUI/Panels/LogsPanel", BuildLogsPanel);
}

}  // namespace game
