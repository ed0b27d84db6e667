#pragma once
// Selectable: the base of the controls. It tints its target graphic while pressed or not
// interactable, and ignores input while not interactable.
// Button: raises onClick when a press is released over it (see EventSystem.h). Listeners added
// with onClick.Add(owner, &Owner::Method) stay until the owner removes them the same way.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

struct ColorBlock {
    glm::vec4 normal{1.0f};
    glm::vec4 pressed{0.80f, 0.80f, 0.80f, 1.0f};
    glm::vec4 disabled{0.60f, 0.60f, 0.60f, 0.75f};
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // The graphic that shows the state (the button's background).
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    // Interactable, enabled and active in the hierarchy.
    bool IsInteractable() const;
    bool isPressed() const { return m_pressed; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void ApplyTint();

private:
    bool m_interactable = true;
    bool m_pressed = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks the button from code (when it is interactable).
    void Click();
};

}  // namespace engine::ui
