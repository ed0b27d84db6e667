/*
 * Turns a free sideways scroll into one that settles on evenly spaced stops. Pointer events go
 * through Grab, which drops the current target and sets the drag flag; Update then measures the
 * bar's speed, picks a stop once it is low enough and eases the bar there. In Start, SetupRuller
 * comes before FitToRow because it writes the stepsCount that the content width is computed from.
 */
#include "game/ui/shop/CarScroller.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/shop/Cars3DRuller.h"

namespace game {

float CarScroller::PickTarget(float value, int stepsCount) {
    if (stepsCount <= 1) return 0.0f;
    const float step = 1.0f / static_cast<float>(stepsCount - 1);
    // With 5 stops the step is 0.25, so a value of 0.6 rounds from 2.4 to stop 2 and gives 0.5.
    // The clamp holds values outside 0..1 on the end stops.
    const int nearest = std::clamp(static_cast<int>(std::lround(value / step)), 0, stepsCount - 1);
    return step * static_cast<float>(nearest);
}

engine::ui::Scrollbar* CarScroller::scrollbar() const {
    return carScroll ? carScroll->horizontalScrollbar() : nullptr;
}

void CarScroller::Grab(bool down) {
    // Cleared on release as well as on press, so that Update judges the speed afresh instead of
    // easing back to a stop chosen before the drag.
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

void CarScroller::Start() {
    m_ruller = engine::Engine::Get().FindObjectOfType<Cars3DRuller>();
    if (!m_ruller) {
        engine::log::Error("CarScroller: the scene has no row of cars to browse");
        return;
    }
    m_ruller->SetupRuller(scrollbar(), this);
    FitToRow();
}

void CarScroller::FitToRow() {
    const engine::Camera* camera = engine::Camera::main();
    engine::ui::RectTransform* area = engine::ui::GetRect(gameObject());
    engine::ui::RectTransform* parent = area ? area->parentRect() : nullptr;
    if (!camera || !parent || !m_ruller) return;
    // Recorded before the later early returns, so a fit that fails there is not repeated until the
    // screen size changes again.
    m_fittedScreen = engine::ui::UiSystem::Ensure().screenSize();
    const glm::vec3 row = m_ruller->transform()->position();
    const glm::vec3 at = camera->WorldToScreenPoint(row - glm::vec3(0.0f, ROW_SCREEN_DROP, 0.0f));
    glm::vec2 local;
    if (at.z > 0.0f && parent->ScreenPointToLocal({at.x, at.y}, local))
        area->SetAnchoredPosition(local - parent->rect().center());

    // The on-screen spacing of two neighbouring cars, in the area's canvas units.
    const glm::vec3 next = camera->WorldToScreenPoint(row + glm::vec3(m_ruller->carDistance, 0.0f, 0.0f));
    const glm::vec3 here = camera->WorldToScreenPoint(row);
    glm::vec2 a, b;
    if (!carScroll || !carScroll->content || here.z <= 0.0f || next.z <= 0.0f ||
        !area->ScreenPointToLocal({here.x, here.y}, a) || !area->ScreenPointToLocal({next.x, next.y}, b))
        return;
    m_carPitch = std::abs(b.x - a.x);
    // Read before the resize and restored after it, since a new content width changes which value
    // the same offset stands for.
    const float value = scrollbar() ? scrollbar()->value() : 0.0f;
    const glm::vec2 view = area->rect().size();
    // The travel is content minus view: 5 cars at a pitch of 200 give 800 units, one pitch for
    // each step of the bar.
    carScroll->content->SetSizeDelta(
        {view.x + m_carPitch * static_cast<float>(std::max(stepsCount - 1, 0)), view.y});
    carScroll->SetNormalizedPosition(value, engine::ui::Axis::Horizontal);
}

void CarScroller::Update() {
    // A resized window moves the row on screen: follow it.
    if (m_ruller && engine::ui::UiSystem::Ensure().screenSize() != m_fittedScreen) FitToRow();
    engine::ui::Scrollbar* bar = scrollbar();
    if (!bar) return;
    const float dt = engine::Time::deltaTime();
    if (!draggedByUser && dt > 0.0f) {
        if (targetPos) {
            // The cap stops a long frame from overshooting: at a coefficient of 8, a frame of 0.2
            // s gives 1.6, which becomes 1 and lands on the target.
            bar->SetValue(glm::mix(bar->value(), *targetPos, std::min(1.0f, dt * adjustmentSpeedCoef)));
        } else {
            // Signed: any move towards the first car counts as slow.
            const float speed = (bar->value() - lastHorizontalPos) / dt;
            if (speed < minSpeed) targetPos = PickTarget(bar->value(), stepsCount);
        }
    }
    // Kept up to date during a drag too, so the first frame after release measures only its own
    // movement.
    lastHorizontalPos = bar->value();
}

}  // namespace game
