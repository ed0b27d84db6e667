#pragma once
// GUI: an immediate-mode button for Component::OnGUI, for debug tools such as the log console's
// "LOGS" button. Rectangles are in immediate-mode pixel coordinates: screen pixels with the origin
// at the top left. Whatever is drawn this way appears above every canvas, for this frame only.

#include <string>

namespace engine::ui {

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels from the top left
};

class GUI {
public:
    // Draws a button and returns true in the frame in which a press that began on it is released
    // over it. Outside OnGUI, or without a UI system, it returns false and draws nothing.
    static bool Button(const GuiRect& rect, const std::string& label);
    // A text in the rectangle (centred, white, bold).
    static void Label(const GuiRect& rect, const std::string& text);
};

}  // namespace engine::ui
