#pragma once
// RectTransform: a Transform that places a rectangle inside its parent's rectangle.
//
// The rectangle is given by anchors (fractions 0..1 of the parent rectangle), a pivot (fraction of
// its own rectangle), the anchored position (canvas units from the anchor reference point to the
// pivot) and the size delta (canvas units added to the anchored span). With both anchors equal the
// size delta is simply the size; with anchors (0,0)-(1,1) it is how much larger than the parent the
// rectangle is. The local x/y position is derived from these whenever they or the parent rectangle
// change; moving the object through the plain Transform API (SetLocalPosition, SetPosition) is
// picked up as a change of the anchored position, so both views stay consistent.
//
// Units: canvas units. Under a screen-space canvas the world space is screen pixels with the origin
// at the bottom left, so world corners are screen points.

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/Transform.h"
#include "engine/platform/PlatformServices.h"

namespace engine::ui {

// An axis-aligned rectangle: x/y is the lower left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool Overlaps(const Rect& o) const {
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    static Rect MinMax(glm::vec2 mn, glm::vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform : public Transform {
public:
    RectTransform() = default;

    glm::vec2 anchorMin() const { return m_anchorMin; }
    glm::vec2 anchorMax() const { return m_anchorMax; }
    glm::vec2 pivot() const { return m_pivot; }
    glm::vec2 anchoredPosition() const;
    glm::vec2 sizeDelta() const { return m_sizeDelta; }
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 mn, glm::vec2 mx);
    // Changing the pivot keeps the anchored position (the rectangle moves around the new pivot).
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Sets the size along one axis, keeping the anchors (adjusts the size delta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both corners to one parent edge and sets the distance from it and the size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Stretches over the whole parent (anchors 0..1, zero offsets).
    void StretchToParent();

    // The rectangle in local space: its lower-left corner relative to the pivot, and its size.
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }
    // The four corners in world space: lower left, upper left, upper right, lower right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The axis-aligned screen rectangle around the world corners (screen-space canvas: pixels,
    // origin bottom left).
    Rect screenRect() const;
    // The screen point of the pivot (the rectangle's screen position).
    glm::vec2 screenPosition() const;
    // A screen point in this rectangle's local space (relative to the pivot); false when the
    // rectangle is edge-on to the screen.
    bool ScreenPointToLocal(glm::vec2 screenPoint, glm::vec2& local) const;
    // Whether a screen point lies inside the (possibly rotated or scaled) rectangle.
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    // The parent's rectangle, when the parent is a RectTransform.
    RectTransform* parentRect() const;
    // Brings the derived local position up to date (the UI system calls it top-down every frame).
    void Sync();
    // Bumped whenever this rectangle's size or placement changes (layout and text caches read it).
    std::uint64_t rectVersion() const { return m_rectVersion; }

protected:
    void OnHierarchyChanged() override;

private:
    glm::vec2 ParentSize() const;
    glm::vec2 ParentRectMin() const;
    // The anchor reference point in the parent's local space.
    glm::vec2 AnchorReference() const;
    void PullExternalMove();
    void Apply();  // writes the local position and pushes the change to the children
    void Changed();

    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    glm::vec2 m_anchoredPosition{0.0f};
    glm::vec2 m_sizeDelta{100.0f};
    glm::vec2 m_appliedLocal{0.0f};  // the local x/y this transform last wrote
    const Transform* m_seenParent = nullptr;
    std::uint64_t m_seenParentVersion = 0;
    std::uint64_t m_rectVersion = 1;
    bool m_applying = false;
};

// The RectTransform of an object, or nullptr when it has a plain Transform.
RectTransform* GetRect(const SceneObject* object);

}  // namespace engine::ui
