#pragma once
// The log console's templates: "GUI/Panels/LogsPanel" and its row "GUI/Items/LogsEntryGUIItem".

namespace game {

inline constexpr const char* LOGS_ENTRY_TEMPLATE = "GUI/Items/LogsEntryGUIItem";

void RegisterLogsPanelTemplate();

}  // namespace game
