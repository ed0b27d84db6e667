/*
 * Turns changes of state into a tint: handlers update the flags, then ApplyTint picks the
 * disabled, pressed or normal colour, in that order of priority. Button adds the click, which
 * reaches the current UiSystem's listeners before the button's own.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Selectable::SetInteractable(bool on) {
    if (m_interactable == on) return;
    m_interactable = on;
    // Otherwise the control could still look pressed when it is made interactable again.
    if (!on) m_pressed = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return m_interactable && isActiveAndEnabled();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    m_pressed = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    m_pressed = false;
    ApplyTint();
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    m_pressed = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    g->tint = !m_interactable ? colors.disabled : m_pressed ? colors.pressed : colors.normal;
}

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

void Button::Click() {
    if (!IsInteractable()) return;
    if (UiSystem* ui = UiSystem::Current()) ui->buttonClicked.Invoke(*this);
    onClick.Invoke();
}

}  // namespace engine::ui
