#include "game/ui/widgets/CounterAnimators.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/audio/GameAudio.h"

namespace game {

void BaseCounterAnimator::SetCurrentValue(float v) {
    currentValue = v;
    targetValue = v;
    animationFinished = true;
    UpdateVisual();
}

void BaseCounterAnimator::SetTargetValue(float v) {
    targetValue = v;
    animationFinished = false;
}

void BaseCounterAnimator::UpdateVisual() {
    if (!counter) return;
    try {
        counter->SetText(engine::Format(format, currentValue));
    } catch (const engine::FormatError& e) {
        if (!m_formatErrorLogged)
            engine::log::Errorf("Counter '{}': the format \"{}\" does not fit its value ({}); \"{}\" is used",
                                name(), format, e.what(), DEFAULT_FORMAT);
        m_formatErrorLogged = true;
        counter->SetText(engine::Format(DEFAULT_FORMAT, currentValue));
    }
}

void BaseCounterAnimator::Update() {
    if (!counter) return;
    if (std::fabs(currentValue - targetValue) < bigEpsilon) {
        if (animationFinished) return;
        currentValue = targetValue;
        UpdateVisual();
        animationFinished = true;
        return;
    }
    const float t = std::clamp(engine::Time::deltaTime() * animationSpeed, 0.0f, 1.0f);
    const float before = currentValue;
    currentValue = currentValue + (targetValue - currentValue) * t;
    UpdateVisual();
    // The counter ticks as its shown whole number changes, at most every TICK_INTERVAL seconds of
    // real time, so a fast count sounds like a run of clicks rather than a buzz.
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (std::floor(before) != std::floor(currentValue) && now - m_lastTickTime >= TICK_INTERVAL) {
        m_lastTickTime = now;
        GameAudio().PlaySound(SoundId::RewardTick);
    }
    animationFinished = false;
}

void ProgressBarAnimator::OnEnable() {
    BaseCounterAnimator::OnEnable();
    if (progressBarInitSize == glm::vec2(0.0f) && progressBarTransform)
        progressBarInitSize = progressBarTransform->size();
}

void ProgressBarAnimator::UpdateVisual() {
    BaseCounterAnimator::UpdateVisual();
    if (!progressBarTransform) return;
    // A bar never grows past its track nor below nothing, whatever the value.
    const float width = std::clamp(progressBarInitSize.x * currentValue * 0.01f, 0.0f, progressBarInitSize.x);
    progressBarTransform->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, width);
}

}  // namespace game
