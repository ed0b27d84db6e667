#pragma once
// Canvas: the root of a screen-space overlay UI, drawn over the 3D view. Its rectangle covers the
// screen; its world space is screen pixels (origin bottom left), so a child's world corners are
// screen points. Canvases draw in ascending sortingOrder (then creation order); inside a canvas
// children draw in sibling order, the last sibling on top.
//
// CanvasScaler: scales the canvas so a layout made for the reference resolution fits the screen.
// The canvas is screen size ÷ scale canvas units large.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

inline constexpr const char* MAIN_CANVAS_TAG = "MAIN_CANVAS";

class Canvas : public Component {
public:
    int sortingOrder = 0;

    // Screen pixels per canvas unit, as of the last layout.
    float scaleFactor() const { return m_scaleFactor; }
    RectTransform* rectTransform() const;
    // Sizes and scales the canvas for a screen (the UI system calls it every frame).
    void FitToScreen(glm::vec2 screenPixels);

    void OnEnable() override;
    void OnDisable() override;

private:
    float m_scaleFactor = 1.0f;
};

enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    // Expand (the default) keeps the whole reference rectangle on screen: tall phones get extra
    // height, tablets extra width. MatchWidthOrHeight follows the width (0), the height (1) or a
    // logarithmic blend; Shrink fills the screen and crops.
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 1.0f;

    // Screen pixels per canvas unit for a screen size.
    float ScaleFor(glm::vec2 screenPixels) const;
};

}  // namespace engine::ui
