#pragma once
// Animated numbers. BaseCounterAnimator shows a value in a text and moves it towards a target:
// each frame the value covers frame time × animationSpeed of the remaining gap (an exponential
// approach that never overshoots) and jumps to the target once closer than bigEpsilon.
// ProgressBarAnimator also sizes a bar by the value read as a percentage: 100 is the full bar.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class BaseCounterAnimator : public engine::Component {
public:
    float animationSpeed = 1.0f;  // fraction of the gap covered per second of game time
    engine::Ref<engine::ui::Text> counter;
    float targetValue = 0.0f;
    float currentValue = 0.0f;
    // Composite format with the value as {0}, e.g. "{0:f0}" or "{0:f0}/40". A format that does not
    // fit is logged once and the value is shown with the default.
    std::string format = DEFAULT_FORMAT;
    float bigEpsilon = 0.2f;  // closer than this, the value jumps to the target
    bool animationFinished = false;

    static constexpr const char* DEFAULT_FORMAT = "{0:f0}";

    // Sets both values, stops the animation and redraws at once.
    void SetCurrentValue(float v);
    // Animates towards v in the following frames.
    void SetTargetValue(float v);
    // Writes the current value into the text.
    virtual void UpdateVisual();

    void OnEnable() override {}
    void Update() override;

private:
    bool m_formatErrorLogged = false;
    static constexpr double TICK_INTERVAL = 0.05;  // seconds of real time between two ticks
    double m_lastTickTime = -1.0;
};

class ProgressBarAnimator : public BaseCounterAnimator {
public:
    engine::Ref<engine::ui::RectTransform> progressBarTransform;
    // The bar's full size in canvas units, taken from the bar the first time the widget is enabled
    // while it is still (0, 0).
    glm::vec2 progressBarInitSize{0.0f, 0.0f};

    void OnEnable() override;
    // The text, then the bar's width: full width × value ÷ 100, kept within 0 and the full width.
    void UpdateVisual() override;
};

}  // namespace game
