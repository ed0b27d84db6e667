#pragma once
// The settings panel's template "GUI/Panels/SettingsPanel".

namespace game {
void RegisterSettingsPanelTemplate();
}
