#include "game/ui/shop/CarScroller.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/Time.h"

namespace game {

float CarScroller::PickTarget(float value, int stepsCount) {
    if (stepsCount <= 1) return 0.0f;
    const float step = 1.0f / static_cast<float>(stepsCount - 1);
    const int nearest = std::clamp(static_cast<int>(std::lround(value / step)), 0, stepsCount - 1);
    return step * static_cast<float>(nearest);
}

engine::ui::Scrollbar* CarScroller::scrollbar() const {
    return carScroll ? carScroll->horizontalScrollbar() : nullptr;
}

void CarScroller::Grab(bool down) {
    targetPos.reset();
    draggedByUser = down;
}

void CarScroller::OnPointerDown(engine::ui::PointerEventData&) {
    Grab(true);
}
void CarScroller::OnBeginDrag(engine::ui::PointerEventData&) {
    Grab(true);
}
void CarScroller::OnPointerUp(engine::ui::PointerEventData&) {
    Grab(false);
}
void CarScroller::OnEndDrag(engine::ui::PointerEventData&) {
    Grab(false);
}

void CarScroller::Update() {
    engine::ui::Scrollbar* bar = scrollbar();
    if (!bar) return;
    const float dt = engine::Time::deltaTime();
    if (!draggedByUser && dt > 0.0f) {
        if (targetPos) {
            bar->SetValue(glm::mix(bar->value(), *targetPos, std::min(1.0f, dt * adjustmentSpeedCoef)));
        } else {
            // Signed: any move towards the first car counts as slow.
            const float speed = (bar->value() - lastHorizontalPos) / dt;
            if (speed < minSpeed) targetPos = PickTarget(bar->value(), stepsCount);
        }
    }
    lastHorizontalPos = bar->value();
}

}  // namespace game
