#pragma once
// LogsPanel: the log console's list (template "GUI/Panels/LogsPanel"). Showing it lists the recorded
// entries, one row each, and keeps appending new ones while it is open. Every 55th frame it stacks
// the rows by their real heights (an expanded row pushes the following ones down) and switches off
// the rows that lie off screen. Closing it destroys the rows.
//
// At most MAX_LISTED_ITEMS rows exist at a time: the latest entries. Opening the console after a
// long session therefore costs the same as after a short one, and live appends past the limit
// remove the oldest row.

#include <cstddef>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/diagnostics/DebugLogManager.h"
#include "game/ui/BaseGUIPanel.h"

namespace game {

class LogsEntryGUIItem;

class LogsPanel : public BaseGUIPanel {
public:
    static constexpr std::size_t MAX_LISTED_ITEMS = 500;
    // Frames between two re-stacks.
    static constexpr int RESTACK_FRAMES = 55;

    static auto DependencyFields() {
        return DI::Dependencies<LogsPanel>().Field("m_logManager", &LogsPanel::m_logManager);
    }

    engine::Template logEntryPrefab;                          // set in the template: a row
    engine::Ref<engine::ui::RectTransform> logEntryTemplate;  // set in the template: the sample row
    engine::Ref<engine::ui::RectTransform> logsParent;        // set in the template: the content area
    std::vector<engine::Ref<LogsEntryGUIItem>> items;
    float itemHeight = 30.0f;  // canvas units, taken from the sample row
    engine::Ref<engine::ui::RectTransform> parentRectTransform;
    // Set in the template: the list's frame, whose top is kept below the "LOGS" button (the button
    // is placed in screen pixels, the list in canvas units).
    engine::Ref<engine::ui::RectTransform> listRect;

    void Show() override;
    // Places every row by the running total of the heights before it and switches off those outside
    // the screen; the content grows to the total plus 200.
    void Restack();

    void Update() override;
    void OnDisable() override;

private:
    void KeepListBelowButton();
    void AddItem(const DebugLogManager::LogEntry& entry);

    DebugLogManager* m_logManager = nullptr;
};

}  // namespace game
