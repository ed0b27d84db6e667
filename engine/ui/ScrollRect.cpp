/*
 * Moves a content rectangle under a view rectangle by drag, glide, spring or scrollbar, and
 * reports where it ended up. UpdateBounds measures both rectangles in the view's local space;
 * CalculateOffset and the normalized position work from those cached bounds, so they must be
 * refreshed after a move. Drag events place the content straight away, while LateUpdate does the
 * glide and spring-back, samples the velocity during a drag, and then updates bars and listeners
 * when position or bounds differ from the last pass. A linked bar calls back into
 * SetNormalizedPosition, and m_updatingBars breaks that loop.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"

namespace engine::ui {
namespace {

// Damps a pull past the edge: the result keeps the sign of overStretching, grows ever more slowly
// and stays below viewSize. With both at 100 it is (1 - 1 / 1.55) * 100, about 35.5.
float RubberDelta(float overStretching, float viewSize) {
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards `target` (the classic smooth-damp), seconds and units/s.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x), which keeps the step stable even when dt is long.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // The step went past the target: stop on it with no speed left, so the spring does not swing.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::View() const {
    return viewport ? viewport.Get() : GetRect(gameObject());
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    // The old bar's listener goes first, or that bar would keep moving this content after being
    // replaced.
    if (Scrollbar* old = m_hBar.Get()) old->onValueChanged.Remove(this, &ScrollRect::OnHorizontalBar);
    m_hBar = bar;
    if (bar) bar->onValueChanged.AddUnique(this, &ScrollRect::OnHorizontalBar);
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    if (Scrollbar* old = m_vBar.Get()) old->onValueChanged.Remove(this, &ScrollRect::OnVerticalBar);
    m_vBar = bar;
    if (bar) bar->onValueChanged.AddUnique(this, &ScrollRect::OnVerticalBar);
}

void ScrollRect::OnDestroy() {
    // Listeners stay until removed, so both bars are unlinked before this object goes away.
    SetHorizontalScrollbar(nullptr);
    SetVerticalScrollbar(nullptr);
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = View();
    RectTransform* c = content.Get();
    if (!view) return;
    m_viewBounds = view->rect();
    if (!c) {
        // Without content the bounds match the view, so nothing counts as hidden or out of place.
        m_contentBounds = m_viewBounds;
        return;
    }
    // Content corners in the view's local space.
    const glm::mat4 toView = view->worldToLocalMatrix();
    const auto corners = c->GetWorldCorners();
    glm::vec2 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
    for (const auto& w : corners) {
        const glm::vec2 p(toView * glm::vec4(w, 1.0f));
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    glm::vec2 size = mx - mn, center = (mn + mx) * 0.5f;
    // Content smaller than the view is treated as view-sized, grown around its pivot.
    const glm::vec2 excess = m_viewBounds.size() - size;
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0) {
            // Keeps the edge at the pivot in place: content 60 high in a view of 100 with pivot 1
            // has its centre lowered by 40 * 0.5 = 20, so its top stays where it was.
            center[a] -= excess[a] * (c->pivot()[a] - 0.5f);
            size[a] = m_viewBounds.size()[a];
        }
    m_contentBounds = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
}

// Returns the correction that closes a gap at an edge once the content has moved by delta. With
// the view at 0..100, content at -20..180 moved by 50 lands on 30..230, so the offset is -30.
// UpdateBounds makes the content at least view-sized, so opposite edges cannot both show a gap. A
// switched-off axis yields 0.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    glm::vec2 mn = m_contentBounds.min(), mx = m_contentBounds.max();
    if (horizontal) {
        mn.x += delta.x, mx.x += delta.x;
        if (mn.x > m_viewBounds.xMin())
            offset.x = m_viewBounds.xMin() - mn.x;
        else if (mx.x < m_viewBounds.xMax())
            offset.x = m_viewBounds.xMax() - mx.x;
    }
    if (vertical) {
        mn.y += delta.y, mx.y += delta.y;
        if (mx.y < m_viewBounds.yMax())
            offset.y = m_viewBounds.yMax() - mx.y;
        else if (mn.y > m_viewBounds.yMin())
            offset.y = m_viewBounds.yMin() - mn.y;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    const glm::vec2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) {
        c->SetAnchoredPosition(p);
        UpdateBounds();
    }
}

glm::vec2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    glm::vec2 n(0.0f);
    for (int a = 0; a < 2; ++a) {
        // Content 800 wide starting at -500, under a view 200 wide starting at -100, hides 600 and
        // gives 400 / 600, about 0.67.
        const float hidden = m_contentBounds.size()[a] - m_viewBounds.size()[a];
        if (hidden <= 0.0f)
            n[a] = m_viewBounds.min()[a] > m_contentBounds.min()[a] ? 1.0f : 0.0f;
        else
            n[a] = (m_viewBounds.min()[a] - m_contentBounds.min()[a]) / hidden;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(float value, Axis axis) {
    RectTransform* c = content.Get();
    if (!c || m_updatingBars) return;
    UpdateBounds();
    const int a = static_cast<int>(axis);
    const float hidden = m_contentBounds.size()[a] - m_viewBounds.size()[a];
    // The inverse of normalizedPosition: with 600 hidden, a value of 0.5 puts the content's low
    // edge 300 below the view's.
    const float wantedMin = m_viewBounds.min()[a] - value * hidden;
    const float delta = wantedMin - m_contentBounds.min()[a];
    if (std::abs(delta) > 0.01f) {
        glm::vec2 p = c->anchoredPosition();
        p[a] += delta;
        c->SetAnchoredPosition(p);
        // A glide left running would carry the content away from the position just set.
        m_velocity[a] = 0.0f;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Only the glide is cancelled; m_dragging stays unset, so LateUpdate still springs
    // overstretched content back.
    m_velocity = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = View();
    if (!isActiveAndEnabled() || !view || !content) return;
    UpdateBounds();
    // From where the finger went down, so the content follows it exactly past the drag threshold.
    if (!view->ScreenPointToLocal(e.pressPosition, m_pointerStart)) return;
    m_contentStart = content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* view = View();
    if (!m_dragging || !isActiveAndEnabled() || !view || !content) return;
    glm::vec2 local;
    if (!view->ScreenPointToLocal(e.position, local)) return;
    UpdateBounds();
    // Measured from the start of the drag, not from the last event, so damping and rounding do not
    // add up.
    glm::vec2 pos = m_contentStart + (local - m_pointerStart);
    const glm::vec2 offset = CalculateOffset(pos - content->anchoredPosition());
    // This puts overstretched content exactly on its edge; elastic content then gets a damped part
    // of the pull back.
    pos += offset;
    if (movementType == MovementType::Elastic)
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0.0f) pos[a] -= RubberDelta(offset[a], m_viewBounds.size()[a]);
    SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    m_dragging = false;
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = glm::vec2(0.0f);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (!m_dragging && dt > 0.0f && (offset != glm::vec2(0.0f) || m_velocity != glm::vec2(0.0f))) {
        glm::vec2 pos = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
                float speed = m_velocity[a];
                // The target is the edge itself, and the speed left from a glide feeds the spring.
                pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, dt);
                if (std::abs(speed) < 1.0f) speed = 0.0f;
                m_velocity[a] = speed;
            } else if (inertia) {
                // The power of dt makes the decay independent of frame rate: at 0.135, a speed of
                // 1000 falls to 135 after one second however many frames that takes.
                m_velocity[a] *= std::pow(decelerationRate, dt);
                if (std::abs(m_velocity[a]) < 1.0f) m_velocity[a] = 0.0f;
                pos[a] += m_velocity[a] * dt;
            } else {
                m_velocity[a] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            // The bounds still describe the position before this step, so the intended move is
            // tested and trimmed before it is applied.
            offset = CalculateOffset(pos - c->anchoredPosition());
            pos += offset;
        }
        SetContentAnchoredPosition(pos);
    }
    if (m_dragging && inertia && dt > 0.0f) {
        // m_prevPosition must still hold the last pass's position here, so this runs before the
        // update below. At dt 0.02 the new sample weighs 0.2, which evens out jerky pointer
        // movement.
        const glm::vec2 v = (c->anchoredPosition() - m_prevPosition) / dt;
        m_velocity = glm::mix(m_velocity, v, std::min(dt * 10.0f, 1.0f));
    }
    if (!m_hasPrev || m_viewBounds != m_prevViewBounds || m_contentBounds != m_prevContentBounds ||
        c->anchoredPosition() != m_prevPosition) {
        UpdateScrollbars(offset);
        onValueChanged.Invoke(normalizedPosition());
        m_prevViewBounds = m_viewBounds;
        m_prevContentBounds = m_contentBounds;
        m_prevPosition = c->anchoredPosition();
        m_hasPrev = true;
    }
}

void ScrollRect::UpdateScrollbars(glm::vec2 offset) {
    const glm::vec2 n = normalizedPosition();
    // Writing a bar raises its event, which leads back to SetNormalizedPosition. Without this
    // flag, a value the bar had clamped or snapped would move the content, for instance cutting
    // short an elastic pull past the edge.
    m_updatingBars = true;
    for (int a = 0; a < 2; ++a) {
        Scrollbar* bar = a == 0 ? m_hBar.Get() : m_vBar.Get();
        if (!bar) continue;
        const float cs = m_contentBounds.size()[a];
        // A view of 200 over content of 800 gives 0.25; pulled 40 past the edge, the handle
        // shrinks to 160 / 800 = 0.2.
        bar->SetSize(cs > 0 ? std::clamp((m_viewBounds.size()[a] - std::abs(offset[a])) / cs, 0.0f, 1.0f)
                            : 1.0f);
        bar->SetValue(n[a]);
    }
    m_updatingBars = false;
}

}  // namespace engine::ui
