#pragma once
// The game's UI colours and sizes, shared by every screen so panels and buttons look of one piece.
// Sizes are canvas units of the 1080 x 1920 reference canvas.

#include <glm/vec4.hpp>

#include "engine/ui/SpritePainter.h"

namespace game::ui::theme {

using engine::ui::Rgb;

// Backgrounds and panels: deep blue, lighter as they come forward.
inline constexpr glm::vec4 BACKGROUND = Rgb(0x141A33);
inline constexpr glm::vec4 BACKGROUND_LIGHT = Rgb(0x24305C);
inline constexpr glm::vec4 PANEL = Rgb(0x2B3A6E);
inline constexpr glm::vec4 PANEL_INNER = Rgb(0x1E2A54);
inline constexpr glm::vec4 PANEL_HEADER = Rgb(0x3D54A0);
inline constexpr glm::vec4 SHADOW = Rgb(0x000000, 0.45f);

// Buttons: face colour and the darker lip under it.
inline constexpr glm::vec4 GREEN = Rgb(0x3DD45C), GREEN_LIP = Rgb(0x1E8C3A);
inline constexpr glm::vec4 YELLOW = Rgb(0xFFC62E), YELLOW_LIP = Rgb(0xC98A00);
inline constexpr glm::vec4 BLUE = Rgb(0x33A1FF), BLUE_LIP = Rgb(0x1B64C2);
inline constexpr glm::vec4 RED = Rgb(0xFF5252), RED_LIP = Rgb(0xB52A2A);
inline constexpr glm::vec4 GREY = Rgb(0x8A94B0), GREY_LIP = Rgb(0x5A6380);

inline constexpr glm::vec4 TEXT = Rgb(0xFFFFFF);
inline constexpr glm::vec4 TEXT_MUTED = Rgb(0xAFC0EE);
inline constexpr glm::vec4 TEXT_DARK = Rgb(0x1B2340);
inline constexpr glm::vec4 TEXT_SHADOW = Rgb(0x000000, 0.35f);
inline constexpr glm::vec4 GOLD = Rgb(0xFFD040);

inline constexpr float BUTTON_LIP = 10.0f;  // height of the darker lip under a button face
inline constexpr float FONT_TITLE = 96.0f;
inline constexpr float FONT_HEADER = 60.0f;
inline constexpr float FONT_BUTTON = 54.0f;
inline constexpr float FONT_BODY = 42.0f;
inline constexpr float FONT_SMALL = 34.0f;

}  // namespace game::ui::theme
