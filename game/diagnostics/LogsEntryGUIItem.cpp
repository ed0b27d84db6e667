/*
 * Fills one log row from an entry and switches it between two heights; LogsPanel calls SetupItem
 * on each copy it makes, and its next Restack moves the following rows to fit a changed height.
 */
#include "game/diagnostics/LogsEntryGUIItem.h"

#include "engine/ui/Widgets.h"

namespace game {

glm::vec4 LogsEntryGUIItem::ColorOf(engine::LogType type) {
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Assert:
        case engine::LogType::Exception:
            return {1.0f, 0.0f, 0.0f, 1.0f};
        case engine::LogType::Warning:
            return {1.0f, 0.92f, 0.016f, 1.0f};
        case engine::LogType::Log:
            break;
    }
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

engine::ui::RectTransform* LogsEntryGUIItem::rectTransform() const {
    return engine::ui::GetRect(gameObject());
}

void LogsEntryGUIItem::SetupItem(const DebugLogManager::LogEntry& entry) {
    ListableGUIItem::SetupItem(entry);
    // A row without a text component still goes through the base setup.
    if (!logText) return;
    logText->SetText(entry.condition + "\n" + entry.stackTrace);
    logText->SetColor(ColorOf(entry.type));
}

void LogsEntryGUIItem::OnSizeButtonClick() {
    // The height follows the state before the flip: with the defaults, a small row goes from 100
    // to 600.
    const bool wasSmall = smallSized;
    smallSized = !smallSized;
    const float height = wasSmall ? bigSizeHeight : smallSizeHeight;
    rectTransform()->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, height);
    if (auto* layout = gameObject()->GetComponent<engine::ui::LayoutElement>()) layout->minHeight = height;
}

}  // namespace game
