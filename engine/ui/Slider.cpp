/*
 * Keeps the value of a slider and of a scrollbar, and places their handles by moving anchors.
 * Pointer positions are converted to the track's local space and then to a value, which goes
 * through Set like a value from code. Set rejects NaN, limits the value, redraws, and raises the
 * event last, so listeners see the finished state. The scrollbar differs in that its handle has a
 * length, so its value covers only the part of the track the handle leaves free.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace engine::ui {

// --- Slider ---

void Slider::SetRange(float min, float max) {
    m_min = min;
    m_max = max;
    // Setting the same value again brings it inside the new range and notifies listeners if that
    // changed it.
    Set(m_value, true);
}

void Slider::SetWholeNumbers(bool on) {
    m_wholeNumbers = on;
    Set(m_value, true);
}

float Slider::Clamp(float v) const {
    const float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    v = std::clamp(v, lo, hi);
    return m_wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // A NaN (say 0/0 from a caller's ratio) would stick and reach every listener; keep the value.
    if (std::isnan(v)) return;
    const float c = Clamp(v);
    const bool changed = c != m_value;
    m_value = c;
    // Redrawn even when the value is unchanged, because a new range moves the handle too.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(m_value);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (m_max == m_min) return 0.0f;
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    // Also works for a reversed range: from 10 to 0, a t of 0.25 gives 7.5.
    SetValue(m_min + (m_max - m_min) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    // Only the horizontal anchors follow the value; the vertical ones stay as laid out.
    if (RectTransform* f = fillRect.Get()) f->SetAnchors({0.0f, f->anchorMin().y}, {t, f->anchorMax().y});
    if (RectTransform* h = handleRect.Get()) h->SetAnchors({t, h->anchorMin().y}, {t, h->anchorMax().y});
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::FollowPointer(const PointerEventData& e) {
    // The track is the handle's (or fill's) parent area: value 0 at its left edge, 1 at its right.
    RectTransform* track = handleRect ? handleRect->parentRect()
                           : fillRect ? fillRect->parentRect()
                                      : nullptr;
    if (!track) track = GetRect(gameObject());
    glm::vec2 local;
    if (!track || !track->ScreenPointToLocal(e.position, local)) return;
    const Rect r = track->rect();
    if (r.width <= 0) return;
    SetNormalizedValue((local.x - r.xMin()) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FollowPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FollowPointer(e);
}

// --- Scrollbar ---

void Scrollbar::SetValue(float v) {
    Set(v, true);
}
void Scrollbar::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Scrollbar::Set(float v, bool notify) {
    if (std::isnan(v)) return;  // as for the slider: keep the last value
    v = std::clamp(v, 0.0f, 1.0f);
    // Snaps to evenly spaced stops that include both ends: with 5 steps, 0.6 * 4 = 2.4 rounds to 2
    // and gives 0.5.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    const bool changed = v != m_value;
    m_value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(m_value);
}

void Scrollbar::SetSize(float s) {
    if (std::isnan(s)) return;
    m_size = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.Get();
    if (!h) return;
    const int a = direction == ScrollbarDirection::LeftToRight ? 0 : 1;
    // The handle travels over what its length leaves free: at size 0.2 and value 0.5 it spans 0.4
    // to 0.6.
    const float start = m_value * (1.0f - m_size);
    glm::vec2 mn = h->anchorMin(), mx = h->anchorMax();
    mn[a] = start;
    mx[a] = start + m_size;
    mn[1 - a] = 0.0f;
    mx[1 - a] = 1.0f;
    h->SetAnchors(mn, mx);
}

RectTransform* Scrollbar::Track() const {
    if (handleRect && handleRect->parentRect()) return handleRect->parentRect();
    return GetRect(gameObject());
}

float Scrollbar::ValueAt(glm::vec2 screenPoint, float grabOffset) const {
    RectTransform* track = Track();
    glm::vec2 local;
    if (!track || !track->ScreenPointToLocal(screenPoint, local)) return m_value;
    const int a = direction == ScrollbarDirection::LeftToRight ? 0 : 1;
    const Rect r = track->rect();
    const float len = r.size()[a], handle = len * m_size, room = len - handle;
    // A handle that fills the track has nowhere to go, so the value stays.
    if (room <= 0) return m_value;
    // Finds the value that centres the handle on the point, less the grab offset. On a track of
    // 100 with size 0.2, a point 50 along gives (50 - 10) / 80 = 0.5.
    return (local[a] - grabOffset - r.min()[a] - handle * 0.5f) / room;
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // A press on the track outside the handle jumps the handle there; a press on it grabs it.
    m_grabOffset = 0.0f;
    RectTransform* h = handleRect.Get();
    glm::vec2 local;
    if (h && h->ContainsScreenPoint(e.position) && h->ScreenPointToLocal(e.position, local)) {
        const int a = direction == ScrollbarDirection::LeftToRight ? 0 : 1;
        // Remembering the distance from the handle's centre keeps it from jumping under the
        // pointer when the drag starts.
        m_grabOffset = local[a] - h->rect().center()[a];
    } else {
        SetValue(ValueAt(e.position, 0.0f));
    }
}

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetValue(ValueAt(e.position, m_grabOffset));
}

}  // namespace engine::ui
