#pragma once
// Automatic layout, run by the UI system every frame before hit-testing and drawing.
//
//   LayoutElement           - overrides a child's minimum / preferred size, or leaves it out.
//   HorizontalLayoutGroup   - places the active children side by side in sibling order, inside
//   VerticalLayoutGroup       the padding, `spacing` apart (top to bottom for the vertical one).
//   ContentSizeFitter       - sizes its own rectangle to its preferred size (a scroll area's
//                             content that grows with its children).
//
// Sizes are canvas units. A child's preferred size is its LayoutElement's, else a nested group's,
// else a Text's, else its current rectangle size.

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutElement : public Component {
public:
    // Negative: not set.
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    bool ignoreLayout = false;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    // Where the children sit when they do not fill the group.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    RectTransform* rectTransform() const;
    // Places the children (the UI system calls it every frame).
    virtual void ApplyLayout() = 0;
    // The group's own minimum and preferred size along an axis.
    virtual float MinSize(Axis axis) const = 0;
    virtual float PreferredSize(Axis axis) const = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // Set the children's size along the axis to their preferred size (else leave it).
    bool childControlWidth = false, childControlHeight = false;
    // Share the spare room between the children (with control) or their slots (without).
    bool childForceExpandWidth = false, childForceExpandHeight = false;

    void ApplyLayout() override;
    float MinSize(Axis axis) const override;
    float PreferredSize(Axis axis) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

private:
    // The group's size along an axis from each child's min or preferred size.
    float ChildrenSize(Axis axis, float (*childSize)(RectTransform*, Axis)) const;
    bool m_vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void ApplyLayout();
};

// The layout sizes of an object's rectangle (see the header comment).
float LayoutMinSize(RectTransform* rt, Axis axis);
float LayoutPreferredSize(RectTransform* rt, Axis axis);

}  // namespace engine::ui
