/*
 * Keeps two buttons and their extra objects in opposite states. Both click handlers go through
 * SetActiveState, which skips unset references. The objects' own active flags are the only record
 * of the state.
 */
#include "game/ui/DoubleButton.h"

namespace game {

// Reads the whole hierarchy, so it also returns false in the active state while a parent is
// switched off.
bool DoubleButton::IsActiveState() const {
    return activeStateButton && activeStateButton->gameObject()->activeInHierarchy();
}

void DoubleButton::SetActiveState(bool active) {
    if (activeStateButton) activeStateButton->gameObject()->SetActive(active);
    for (const auto& o : additionalActiveObjects)
        if (o) o->SetActive(active);
    if (passiveStateButton) passiveStateButton->gameObject()->SetActive(!active);
    for (const auto& o : additionalPassiveObjects)
        if (o) o->SetActive(!active);
}

void DoubleButton::OnActiveButtonClick() {
    SetActiveState(false);
}
void DoubleButton::OnPassiveButtonClick() {
    SetActiveState(true);
}

void DoubleButton::OnEnable() {
    // AddUnique keeps a repeated enable from registering a second listener.
    if (activeStateButton) activeStateButton->onClick.AddUnique(this, &DoubleButton::OnActiveButtonClick);
    if (passiveStateButton) passiveStateButton->onClick.AddUnique(this, &DoubleButton::OnPassiveButtonClick);
}

void DoubleButton::OnDisable() {
    if (activeStateButton) activeStateButton->onClick.Remove(this, &DoubleButton::OnActiveButtonClick);
    if (passiveStateButton) passiveStateButton->onClick.Remove(this, &DoubleButton::OnPassiveButtonClick);
}

}  // namespace game
