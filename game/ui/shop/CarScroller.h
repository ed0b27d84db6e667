#pragma once
// CarScroller: the shop's sideways car browser. It sits on the car scroll area and watches its
// horizontal scrollbar (0 = the first car of the shop order, 1 = the last). While a finger (or the
// held mouse button) is down the scroll area moves freely; once it is lifted, a swipe towards the
// first car is caught at once and a swipe towards the last one glides until it slows below
// minSpeed, and then the scrollbar eases to the nearest car's position.
//
// When it starts it finds the scene's row of cars, centres its scroll area on the row as the main
// camera sees it, has the row built, and sizes the scroll content so that a finger dragged by one
// car's spacing on screen moves the row by one car: the cars follow the finger.

#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace game {

class Cars3DRuller;

class CarScroller : public engine::Component,
                    public engine::ui::IPointerDownHandler,
                    public engine::ui::IPointerUpHandler,
                    public engine::ui::IBeginDragHandler,
                    public engine::ui::IEndDragHandler {
public:
    // World units below the row's position where the scroll area is centred on screen.
    static constexpr float ROW_SCREEN_DROP = 3.0f;

    engine::Ref<engine::ui::ScrollRect> carScroll;
    // Scrollbar units per second below which a released swipe starts snapping (set in the scene).
    float minSpeed = 0.5f;
    // The number of snap positions: one per car (set by the row of cars).
    int stepsCount = 1;
    // How fast the scrollbar eases to its target: the share of the way covered per second.
    float adjustmentSpeedCoef = 8.0f;
    // The scrollbar value being snapped to; it starts at the first car.
    std::optional<float> targetPos = 0.0f;
    float lastHorizontalPos = 0.0f;
    bool draggedByUser = false;

    // The snap position nearest to `value` for `stepsCount` positions spread over 0..1 (0 with one
    // position or none).
    static float PickTarget(float value, int stepsCount);

    engine::ui::Scrollbar* scrollbar() const;
    // Canvas units of drag per car (0 until the row is set up).
    float carPitch() const { return m_carPitch; }

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;
    // Finds the row, places the area over it and has the row built.
    void Start() override;
    void Update() override;

private:
    void Grab(bool down);
    // Centres the area on the row and sizes the content to the row's on-screen spacing.
    void FitToRow();

    engine::Ref<Cars3DRuller> m_ruller;
    float m_carPitch = 0.0f;
    glm::vec2 m_fittedScreen{0.0f};  // the screen size the area was last fitted for
};

}  // namespace game
