#pragma once
// Slider: a value in [minValue, maxValue] set by pressing or dragging along its track; the fill
// stretches from the left to the value and the handle sits at it.
// Scrollbar: a value 0..1 set by dragging its handle, whose length is `size` of the track; a
// scroll area drives it and follows it.
// Both raise onValueChanged only when the value actually changes.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> fillRect;    // anchored from 0 to the value across its parent
    Ref<RectTransform> handleRect;  // anchored at the value across its parent
    Event<float> onValueChanged;

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetRange(float min, float max);
    void SetWholeNumbers(bool on);

    float value() const { return m_value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnEnable() override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(const PointerEventData& e);

    float m_min = 0.0f, m_max = 1.0f, m_value = 0.0f;
    bool m_wholeNumbers = false;
};

enum class ScrollbarDirection { LeftToRight, BottomToTop };

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> handleRect;
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    Event<float> onValueChanged;

    float value() const { return m_value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The handle's share of the track, 0..1.
    float size() const { return m_size; }
    void SetSize(float s);
    // 0 or 1: continuous; otherwise the value snaps to that many evenly spaced steps.
    int numberOfSteps = 0;

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    RectTransform* Track() const;
    float ValueAt(glm::vec2 screenPoint, float grabOffset) const;

    float m_value = 0.0f;
    float m_size = 0.2f;
    float m_grabOffset = 0.0f;  // where along the handle it was grabbed, canvas units from its centre
};

}  // namespace engine::ui
