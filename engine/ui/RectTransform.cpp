/*
 * Turns anchors, pivot, anchored position and size delta into a Transform's local position, and
 * keeps both in step when either changes. Sizes are not stored but worked out through the parents
 * on request. Setters first take in a move made from outside, then change their fields and reach
 * Apply, which writes the position and carries on into children that are out of date. The last
 * position written tells outside moves from its own, and the version counter tells children that
 * the rectangle they hang on has changed.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"

namespace engine::ui {
namespace {
// Local positions closer than this (canvas units) count as unchanged; absorbs the float noise of
// re-parenting with the world pose kept.
constexpr float MOVE_EPSILON = 1e-4f;

bool Near(glm::vec2 a, glm::vec2 b) {
    return std::abs(a.x - b.x) <= MOVE_EPSILON && std::abs(a.y - b.y) <= MOVE_EPSILON;
}
}  // namespace

RectTransform* GetRect(const SceneObject* object) {
    return object ? dynamic_cast<RectTransform*>(object->transform()) : nullptr;
}

RectTransform* RectTransform::parentRect() const {
    return dynamic_cast<RectTransform*>(parent());
}

// Zero under a plain Transform or without a parent: the size is then the size delta alone,
// whatever the anchors.
glm::vec2 RectTransform::ParentSize() const {
    const RectTransform* p = parentRect();
    return p ? p->size() : glm::vec2(0.0f);
}

glm::vec2 RectTransform::ParentRectMin() const {
    const RectTransform* p = parentRect();
    return p ? p->rect().min() : glm::vec2(0.0f);
}

glm::vec2 RectTransform::AnchorReference() const {
    // With stretched anchors the pivot picks the point between them: anchors 0 to 0.5 and pivot
    // 0.5 give 0.25, which in an 800 wide parent with a centred pivot is -400 + 200 = -200.
    const glm::vec2 anchor = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
    return ParentRectMin() + ParentSize() * anchor;
}

Rect RectTransform::rect() const {
    const glm::vec2 sz = ParentSize() * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    return {-m_pivot.x * sz.x, -m_pivot.y * sz.y, sz.x, sz.y};
}

glm::vec2 RectTransform::anchoredPosition() const {
    const_cast<RectTransform*>(this)->PullExternalMove();
    return m_anchoredPosition;
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - m_sizeDelta * m_pivot;
}
glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + m_sizeDelta * (glm::vec2(1.0f) - m_pivot);
}

// The flag keeps Apply's own write from counting as an outside move. A move from 100 to 130 adds
// 30, since the anchor reference has not changed. Moves within the tolerance leave the recorded
// position alone, so small steps can add up until they are noticed.
void RectTransform::PullExternalMove() {
    if (m_applying) return;
    const glm::vec2 local(localPosition());
    if (Near(local, m_appliedLocal)) return;
    m_anchoredPosition += local - m_appliedLocal;
    m_appliedLocal = local;
}

void RectTransform::Sync() {
    if (m_applying) return;
    if (parent() != m_seenParent) {
        OnHierarchyChanged();
        return;
    }
    PullExternalMove();
    const RectTransform* p = parentRect();
    // Versions start at 1, so 0 cannot match that of a RectTransform parent.
    const std::uint64_t pv = p ? p->rectVersion() : 0;
    if (pv != m_seenParentVersion) Apply();
}

void RectTransform::OnHierarchyChanged() {
    if (parent() == m_seenParent) return;  // only the sibling order changed
    const glm::vec2 local(localPosition());
    m_seenParent = parent();
    // A re-parent that kept the local pose keeps the anchored placement; one that kept the world
    // pose (the plain Transform rewrote the local position) keeps where the rectangle is.
    if (!Near(local, m_appliedLocal)) m_anchoredPosition = local - AnchorReference();
    ++m_rectVersion;  // the size may depend on the new parent
    Apply();
}

void RectTransform::Apply() {
    const RectTransform* p = parentRect();
    m_seenParent = parent();
    m_seenParentVersion = p ? p->rectVersion() : 0;
    const glm::vec2 local = AnchorReference() + m_anchoredPosition;
    const glm::vec3 current = localPosition();
    if (local.x != current.x || local.y != current.y) {
        m_applying = true;
        SetLocalPosition({local.x, local.y, current.z});
        m_applying = false;
    }
    m_appliedLocal = local;
    // Children hang off this rectangle: keep their placement current.
    for (Transform* child : children()) {
        auto* c = dynamic_cast<RectTransform*>(child);
        if (!c) continue;
        if (c->m_seenParentVersion != m_rectVersion || c->m_seenParent != this) {
            // A stretched child's size follows this one, so its version grows and its own children
            // are revisited. With equal anchors the version stays, and grandchildren already up to
            // date are left alone. The pull must come before Apply, which would overwrite an
            // outside move.
            if (c->m_anchorMin != c->m_anchorMax) ++c->m_rectVersion;
            c->PullExternalMove();
            c->Apply();
        }
    }
}

void RectTransform::Changed() {
    // Bumped before Apply, which compares the children against the new value.
    ++m_rectVersion;
    Apply();
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    if (v == m_anchorMin) return;
    PullExternalMove();
    m_anchorMin = v;
    Changed();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    if (v == m_anchorMax) return;
    PullExternalMove();
    m_anchorMax = v;
    Changed();
}

void RectTransform::SetAnchors(glm::vec2 mn, glm::vec2 mx) {
    if (mn == m_anchorMin && mx == m_anchorMax) return;
    PullExternalMove();
    m_anchorMin = mn;
    m_anchorMax = mx;
    Changed();
}

void RectTransform::SetPivot(glm::vec2 v) {
    if (v == m_pivot) return;
    PullExternalMove();
    m_pivot = v;
    Changed();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    PullExternalMove();
    // After a re-parent the same value can still give a different local position. The version is
    // not bumped below, as children are placed relative to this pivot and do not depend on where
    // it sits.
    if (v == m_anchoredPosition && parentRect() == m_seenParent) return;
    m_anchoredPosition = v;
    Apply();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    if (v == m_sizeDelta) return;
    PullExternalMove();
    m_sizeDelta = v;
    Changed();
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    PullExternalMove();
    // Moves the lower-left corner and holds the upper-right: with pivot 0.5, delta 100 and
    // position 0, setting -30 gives an offset of 20, delta 80 and position 10, so the upper-right
    // offset is still 10 + 40 = 50.
    const glm::vec2 offset = v - (m_anchoredPosition - m_sizeDelta * m_pivot);
    m_sizeDelta -= offset;
    m_anchoredPosition += offset * (glm::vec2(1.0f) - m_pivot);
    Changed();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    PullExternalMove();
    // Here the lower-left corner stays: from the same start, setting 70 gives delta 120 and
    // position 10, and 10 - 60 is still -50.
    const glm::vec2 offset = v - (m_anchoredPosition + m_sizeDelta * (glm::vec2(1.0f) - m_pivot));
    m_sizeDelta += offset;
    m_anchoredPosition += offset * m_pivot;
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    glm::vec2 sd = m_sizeDelta;
    // In an 800 wide parent with anchors 0 to 1, a size of 300 needs a delta of -500.
    sd[a] = size - ParentSize()[a] * (m_anchorMax[a] - m_anchorMin[a]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    PullExternalMove();
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    m_anchorMin[axis] = anchor;
    m_anchorMax[axis] = anchor;
    m_sizeDelta[axis] = size;
    // Positions grow upwards and to the right, so insets from the top or right count negative: top
    // inset 10, size 40 and pivot 0.5 give -10 - 20 = -30.
    m_anchoredPosition[axis] = end ? -inset - size * (1.0f - m_pivot[axis]) : inset + size * m_pivot[axis];
    Changed();
}

void RectTransform::StretchToParent() {
    PullExternalMove();
    m_anchorMin = glm::vec2(0.0f);
    m_anchorMax = glm::vec2(1.0f);
    m_sizeDelta = glm::vec2(0.0f);
    m_anchoredPosition = glm::vec2(0.0f);
    Changed();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const_cast<RectTransform*>(this)->Sync();
    const Rect r = rect();
    const glm::mat4& m = localToWorldMatrix();
    auto w = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {w(r.xMin(), r.yMin()), w(r.xMin(), r.yMax()), w(r.xMax(), r.yMax()), w(r.xMax(), r.yMin())};
}

Rect RectTransform::screenRect() const {
    const auto c = GetWorldCorners();
    glm::vec2 mn(c[0]), mx(c[0]);
    for (const auto& p : c) {
        mn = glm::min(mn, glm::vec2(p));
        mx = glm::max(mx, glm::vec2(p));
    }
    return Rect::MinMax(mn, mx);
}

glm::vec2 RectTransform::screenPosition() const {
    const_cast<RectTransform*>(this)->Sync();
    return glm::vec2(position());
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screenPoint, glm::vec2& local) const {
    const_cast<RectTransform*>(this)->Sync();
    const glm::mat4 inv = glm::inverse(localToWorldMatrix());
    // The screen point is a line along world z; intersect it with the rectangle's plane (local z 0).
    const glm::vec4 p0 = inv * glm::vec4(screenPoint, 0.0f, 1.0f);
    // The zero w makes this a direction, free of translation.
    const glm::vec4 d = inv * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    if (std::abs(d.z) < 1e-8f) {
        if (std::abs(p0.z) > 1e-4f) return false;
        local = glm::vec2(p0);
        return true;
    }
    const float t = -p0.z / d.z;
    local = glm::vec2(p0) + t * glm::vec2(d);
    // A scale of zero has no inverse; the non-finite result is reported as a miss.
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    glm::vec2 local;
    return ScreenPointToLocal(screenPoint, local) && rect().Contains(local);
}

}  // namespace engine::ui
