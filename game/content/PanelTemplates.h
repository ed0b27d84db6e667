#pragma once
// The framework's panel templates: "GUI/Panels/BasePopupPanel", "GUI/Panels/MessagePanel",
// "GUI/Panels/QuitPanel", and the popup's two button styles
// "GUI/Buttons/YellowButton" and "GUI/Buttons/GreenButton". Panels are stored inactive: getting
// one does not show it.

namespace game {

inline constexpr const char* YELLOW_BUTTON_TEMPLATE = "GUI/Buttons/YellowButton";
inline constexpr const char* GREEN_BUTTON_TEMPLATE = "GUI/Buttons/GreenButton";

void RegisterPanelTemplates();

}  // namespace game
