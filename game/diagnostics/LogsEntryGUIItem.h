#pragma once
// LogsEntryGUIItem: one row of the log console. It shows the message and its stack trace in the
// colour of its type, and its size button toggles between a one-line row (smallSizeHeight) and a
// tall one (bigSizeHeight) that fits a long message with its trace.

#include "engine/core/Object.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/diagnostics/DebugLogManager.h"
#include "game/ui/widgets/ListableGUIItem.h"

namespace game {

class LogsEntryGUIItem : public ListableGUIItem<DebugLogManager::LogEntry> {
public:
    // The colour a row of this type is written in: red for errors, asserts and exceptions, yellow
    // for warnings, white for the rest.
    static glm::vec4 ColorOf(engine::LogType type);

    engine::Ref<engine::ui::Text> logText;  // set in the template
    bool smallSized = true;
    float smallSizeHeight = 100.0f;  // canvas units
    float bigSizeHeight = 600.0f;

    void SetupItem(const DebugLogManager::LogEntry& entry) override;
    // Bound to the row's size button.
    void OnSizeButtonClick();

    engine::ui::RectTransform* rectTransform() const;
};

}  // namespace game
