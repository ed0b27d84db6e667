#pragma once
// Builders for UI objects in the game's look: rounded panels, bold buttons with a lip, sliders,
// scrollbars, progress bars and scroll views, in the theme's colours. Each returns the main
// component; its object has a RectTransform centred in the parent (anchors and pivot 0.5) with the
// given size, ready to be placed. Canvases, images and texts come from engine/ui/Widgets.h.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace game::ui {

using engine::Component;
using engine::Ref;
using engine::Transform;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Scrollbar;
using engine::ui::ScrollbarDirection;
using engine::ui::ScrollRect;
using engine::ui::Slider;
using engine::ui::SpritePtr;
using engine::ui::Text;

// A rounded panel (sliced), with a soft shadow when `shadow` is set.
Image* CreatePanel(Transform* parent, const std::string& name, glm::vec4 color, glm::vec2 size,
                   bool shadow = true);
enum class ButtonStyle { Green, Yellow, Blue, Red, Grey };
// A bold rounded button: a darker lip, the face (the tinted target graphic) and a centred label
// (its Text is the first Text among the children). With an icon the label moves right of it.
Button* CreateButton(Transform* parent, const std::string& name, const std::string& label, ButtonStyle style,
                     glm::vec2 size, SpritePtr icon = nullptr);
// A round icon button (settings, close).
Button* CreateIconButton(Transform* parent, const std::string& name, SpritePtr icon, ButtonStyle style,
                         float diameter);

// A slider with a rounded track, a green fill and a round handle; range 0..1.
Slider* CreateSlider(Transform* parent, const std::string& name, glm::vec2 size);
Scrollbar* CreateScrollbar(Transform* parent, const std::string& name, glm::vec2 size,
                           ScrollbarDirection direction = ScrollbarDirection::LeftToRight);
// A progress bar: a rounded track with a rounded fill that grows from the left.
class ProgressBar : public Component {
public:
    Ref<RectTransform> fill;  // anchored from 0 to the progress across the track's inner area
    // 0..1 (clamped).
    void SetProgress(float t);
    float progress() const { return m_progress; }

private:
    float m_progress = 0.0f;
};
ProgressBar* CreateProgressBar(Transform* parent, const std::string& name, glm::vec2 size,
                               glm::vec4 fillColor);

// A scroll view: a clipped viewport (RectMask) stretched over the object and a content rectangle
// anchored to the viewport's top left. Add children to `scroll->content`.
ScrollRect* CreateScrollView(Transform* parent, const std::string& name, glm::vec2 size, bool horizontal,
                             bool vertical);

// The face and lip colours of a button style.
glm::vec4 ButtonFaceColor(ButtonStyle style);
glm::vec4 ButtonLipColor(ButtonStyle style);

}  // namespace game::ui
