#pragma once
// ScrollRect: a scroll area. Dragging moves `content` inside `viewport` (canvas units); on release
// the content glides on with its velocity, which decays by decelerationRate per second, and stops
// below 1 unit/s. Elastic content springs back when pulled past its edges; clamped content never
// leaves them. Linked scrollbars show and set the normalized position (0 = left / bottom).
//
// It receives press and drag events; other components on the same object receive them too (a
// snapping scroller reads pointer down/up and drag begin/end next to it).

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Scrollbar;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second of gliding
    Event<glm::vec2> onValueChanged;  // the normalized position

    // Links a scrollbar both ways (null unlinks).
    void SetHorizontalScrollbar(Scrollbar* bar);
    void SetVerticalScrollbar(Scrollbar* bar);
    Scrollbar* horizontalScrollbar() const { return m_hBar.Get(); }
    Scrollbar* verticalScrollbar() const { return m_vBar.Get(); }

    glm::vec2 velocity() const { return m_velocity; }
    void SetVelocity(glm::vec2 v) { m_velocity = v; }
    void StopMovement() { m_velocity = glm::vec2(0.0f); }
    bool dragging() const { return m_dragging; }

    glm::vec2 normalizedPosition();
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetNormalizedPosition(float value, Axis axis);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    RectTransform* View() const;
    void UpdateBounds();
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 p);
    void UpdateScrollbars(glm::vec2 offset);
    void OnHorizontalBar(float v) { SetNormalizedPosition(v, Axis::Horizontal); }
    void OnVerticalBar(float v) { SetNormalizedPosition(v, Axis::Vertical); }

    Ref<Scrollbar> m_hBar, m_vBar;
    Rect m_viewBounds, m_contentBounds;  // in the view's local space
    Rect m_prevViewBounds, m_prevContentBounds;
    glm::vec2 m_prevPosition{0.0f};
    glm::vec2 m_velocity{0.0f};
    glm::vec2 m_pointerStart{0.0f};
    glm::vec2 m_contentStart{0.0f};
    bool m_dragging = false;
    bool m_hasPrev = false;
    bool m_updatingBars = false;
};

}  // namespace engine::ui
