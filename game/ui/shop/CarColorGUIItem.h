#pragma once
// CarColorGUIItem: one paint swatch of the shop's colour strip: the swatch tinted with the paint, a
// frame shown while it is the browsed colour, and a lock while the paint is not unlocked for the
// browsed car.

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/data/DesignRecords.h"
#include "game/ui/widgets/ListableGUIItem.h"

namespace game {

class CarColorGUIItem : public ListableGUIItem<CarColor> {
public:
    static auto DependencyFields() {
        return DI::Dependencies<CarColorGUIItem>().Field("gdManager", &CarColorGUIItem::gdManager);
    }

    engine::Ref<engine::ui::Image> border;      // set in the template
    engine::Ref<engine::ui::Image> color;       // set in the template
    engine::Ref<engine::ui::Image> lockedIcon;  // set in the template

    // Stores the paint, hides the frame and tints the swatch.
    void SetupItem(const CarColor& item) override;
    void SetSelected(bool selected);
    // Shows the lock when the paint is not unlocked for that car.
    void UpdateLockState(int carId);

private:
    GDManager* gdManager = nullptr;
};

}  // namespace game
