#pragma once
// The touch input panel's template "GUI/Panels/InputPanel": a transparent panel over the whole
// canvas with its hint, a finger mark sliding from side to side between two pulsing arrows.

namespace game {

void RegisterInputPanelTemplate();

}  // namespace game
