/*
 * Measures and places the children of layout groups, and fits rectangles to their content. Sizes
 * are gathered from below: a group's size comes from its children, which may be groups themselves,
 * so the size functions and the groups call each other down the hierarchy. Placement goes the
 * other way: a group divides its current size among its direct children and writes their
 * rectangles. Nothing is cached here between runs, and a child with no other source for its
 * preferred size reports the size it has now.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine::ui {
namespace {

// Callers static_cast to RectTransform on the strength of the dynamic_cast here. A disabled
// LayoutElement does not take its object out of the layout.
bool InLayout(Transform* t) {
    SceneObject* o = t->gameObject();
    if (!o->activeSelf() || o->IsDestroyRequested() || !dynamic_cast<RectTransform*>(t)) return false;
    const auto* le = o->GetComponent<LayoutElement>();
    return !(le && le->enabled() && le->ignoreLayout);
}

// 0 at the start of the axis (left / top), 0.5 centred, 1 at the end.
float AlignFraction(TextAnchor a, Axis axis) {
    // Relies on the anchors being numbered row by row from the upper left, three to a row: value 5
    // is column 2 of row 1, so 1 horizontally and 0.5 vertically.
    const int i = static_cast<int>(a);
    return axis == Axis::Horizontal ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

}  // namespace

float LayoutMinSize(RectTransform* rt, Axis axis) {
    SceneObject* o = rt->gameObject();
    if (auto* le = o->GetComponent<LayoutElement>(); le && le->enabled()) {
        const float v = axis == Axis::Horizontal ? le->minWidth : le->minHeight;
        // Zero counts as set and hides the group's own minimum; a negative value falls through.
        if (v >= 0) return v;
    }
    if (auto* g = o->GetComponent<LayoutGroup>(); g && g->enabled()) return g->MinSize(axis);
    return 0.0f;
}

float LayoutPreferredSize(RectTransform* rt, Axis axis) {
    SceneObject* o = rt->gameObject();
    float pref = -1.0f;
    if (auto* le = o->GetComponent<LayoutElement>(); le && le->enabled())
        pref = axis == Axis::Horizontal ? le->preferredWidth : le->preferredHeight;
    if (pref < 0) {
        if (auto* g = o->GetComponent<LayoutGroup>(); g && g->enabled())
            pref = g->PreferredSize(axis);
        else if (auto* t = o->GetComponent<Text>(); t && t->enabled())
            pref = axis == Axis::Horizontal ? t->preferredWidth() : t->preferredHeight();
        else
            pref = rt->size()[static_cast<int>(axis)];
    }
    // The minimum wins over a smaller preferred size: preferred 40 with minimum 60 gives 60.
    return std::max(pref, LayoutMinSize(rt, axis));
}

RectTransform* LayoutGroup::rectTransform() const {
    return GetRect(gameObject());
}

float HorizontalOrVerticalLayoutGroup::ChildrenSize(Axis axis,
                                                    float (*childSize)(RectTransform*, Axis)) const {
    // Along the group's axis the children add up (with spacing between them); across it the
    // largest child counts. The padding on that axis comes on top.
    const bool along = (axis == Axis::Vertical) == m_vertical;
    const float total = axis == Axis::Horizontal ? padding.horizontal() : padding.vertical();
    float acc = 0.0f;
    int n = 0;
    for (Transform* t : transform()->children()) {
        if (!InLayout(t)) continue;
        const float s = childSize(static_cast<RectTransform*>(t), axis);
        acc = along ? acc + s : std::max(acc, s);
        ++n;
    }
    // Children of 30, 40 and 50 with spacing 5 and padding 10 at both ends give 120 + 10 + 20 =
    // 150 along the axis, and 50 plus padding across it. Without children just the padding is
    // left.
    if (along && n > 1) acc += spacing * (n - 1);
    return total + acc;
}

float HorizontalOrVerticalLayoutGroup::MinSize(Axis axis) const {
    return ChildrenSize(axis, &LayoutMinSize);
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(Axis axis) const {
    return ChildrenSize(axis, &LayoutPreferredSize);
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
    RectTransform* self = rectTransform();
    if (!self) return;
    std::vector<RectTransform*> kids;
    for (Transform* t : transform()->children())
        if (InLayout(t)) kids.push_back(static_cast<RectTransform*>(t));
    // From here on the count is at least one, which the unsigned size() - 1 and the division below
    // need.
    if (kids.empty()) return;

    const Axis main = m_vertical ? Axis::Vertical : Axis::Horizontal;
    const Axis cross = m_vertical ? Axis::Horizontal : Axis::Vertical;
    const int mi = static_cast<int>(main), ci = static_cast<int>(cross);
    const bool controlMain = m_vertical ? childControlHeight : childControlWidth;
    const bool controlCross = m_vertical ? childControlWidth : childControlHeight;
    const bool expandMain = m_vertical ? childForceExpandHeight : childForceExpandWidth;
    const bool expandCross = m_vertical ? childForceExpandWidth : childForceExpandHeight;

    const glm::vec2 size = self->size();
    // Inner room along each axis, and the padding before it (left, or top).
    const float innerMain = size[mi] - (m_vertical ? padding.vertical() : padding.horizontal());
    const float innerCross = size[ci] - (m_vertical ? padding.horizontal() : padding.vertical());
    const float startMain = m_vertical ? padding.top : padding.left;
    const float startCross = m_vertical ? padding.left : padding.top;

    std::vector<float> mainSize(kids.size());
    float total = spacing * static_cast<float>(kids.size() - 1);
    for (size_t i = 0; i < kids.size(); ++i) {
        mainSize[i] = controlMain ? LayoutPreferredSize(kids[i], main) : kids[i]->size()[mi];
        total += mainSize[i];
    }
    // With 200 inside and three children of 40 at spacing 10, 60 is spare: expanding adds 20 to
    // each slot, otherwise a centred group starts 30 later. When this is negative nothing shrinks,
    // and the children run past the end.
    const float spare = innerMain - total;
    float pos = startMain;
    const float extraEach = expandMain && spare > 0 ? spare / static_cast<float>(kids.size()) : 0.0f;
    if (!expandMain && spare > 0) pos += spare * AlignFraction(childAlignment, main);

    for (size_t i = 0; i < kids.size(); ++i) {
        RectTransform* k = kids[i];
        const float slot = mainSize[i] + extraEach;
        const float m = controlMain ? slot : mainSize[i];
        const float offMain = (slot - m) * AlignFraction(childAlignment, main);
        float c = controlCross ? (expandCross ? innerCross : LayoutPreferredSize(k, cross)) : k->size()[ci];
        if (controlCross && !expandCross) c = std::min(c, std::max(innerCross, 0.0f));
        // Negative for an uncontrolled child larger than the room: 140 in 100, centred, gives -20,
        // so it sticks out equally on both sides.
        const float offCross = (innerCross - c) * AlignFraction(childAlignment, cross);
        if (m_vertical) {
            // The two calls replace the child's anchors on both axes, so its own anchoring does
            // not survive a layout run.
            k->SetInsetAndSizeFromParentEdge(Edge::Top, pos + offMain, m);
            k->SetInsetAndSizeFromParentEdge(Edge::Left, startCross + offCross, c);
        } else {
            k->SetInsetAndSizeFromParentEdge(Edge::Left, pos + offMain, m);
            k->SetInsetAndSizeFromParentEdge(Edge::Top, startCross + offCross, c);
        }
        pos += slot + spacing;
    }
}

void ContentSizeFitter::ApplyLayout() {
    RectTransform* rt = GetRect(gameObject());
    if (!rt) return;
    // Width is settled first, so a height that depends on it is measured against the new width.
    for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
        const FitMode mode = axis == Axis::Horizontal ? horizontalFit : verticalFit;
        if (mode == FitMode::Unconstrained) continue;
        const float s = mode == FitMode::MinSize ? LayoutMinSize(rt, axis) : LayoutPreferredSize(rt, axis);
        if (rt->size()[static_cast<int>(axis)] != s) rt->SetSizeWithCurrentAnchors(axis, s);
    }
}

}  // namespace engine::ui
