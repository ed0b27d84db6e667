/*
 * Fills one swatch of the colour strip and switches its frame and lock; SetupItem has to run
 * before UpdateLockState, because the lock is looked up by the id of the stored paint.
 */
#include "game/ui/shop/CarColorGUIItem.h"

#include "game/profile/UserDataController.h"

namespace game {

DI_REGISTER_DEPENDENCIES(CarColorGUIItem);

void CarColorGUIItem::SetupItem(const CarColor& item) {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    ListableGUIItem::SetupItem(item);
    SetSelected(false);
    if (color) color->SetColor({item.color.r, item.color.g, item.color.b, item.color.a});
}

void CarColorGUIItem::SetSelected(bool selected) {
    if (border) border->gameObject()->SetActive(selected);
}

void CarColorGUIItem::UpdateLockState(int carId) {
    // Injects only while the pointer is still null, so repeated lock updates do not repeat the
    // work.
    if (!gdManager) DI::DependencyInjector::MakeDependenciesInjected(this);
    UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr;
    // Without a profile the lock icon keeps the state it had.
    if (!profile) {
        engine::log::Warning("CarColorGUIItem: no profile to read the colour's lock from");
        return;
    }
    const bool unlocked = profile->IsCarColorUnlocked(carId, dataItem().id);
    if (lockedIcon) lockedIcon->gameObject()->SetActive(!unlocked);
}

}  // namespace game
