#pragma once
// DoubleButton: a two-state switch made of two buttons, only one of them visible at a time.
// Clicking the visible button flips the switch. Extra objects can follow the state (an icon shown
// only while a vibration is on, say). The click listeners are added when the switch is enabled and
// removed when it is disabled, so a switch enabled again still reacts once per click.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"

namespace game {

class DoubleButton : public engine::Component {
public:
    engine::Ref<engine::ui::Button> activeStateButton;   // visible in the active state
    engine::Ref<engine::ui::Button> passiveStateButton;  // visible in the passive state
    std::vector<engine::Ref<engine::SceneObject>> additionalActiveObjects;
    std::vector<engine::Ref<engine::SceneObject>> additionalPassiveObjects;

    // True when the active-state button is active in the hierarchy.
    bool IsActiveState() const;
    void SetActiveState(bool active);

    void OnActiveButtonClick();   // goes passive
    void OnPassiveButtonClick();  // goes active

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
