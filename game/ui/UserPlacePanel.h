#pragma once
// UserPlacePanel: the place marker over the player's car during the race: a crown while the player
// leads, else the place ("2nd", "21th"). It follows the car through the main camera, converted to
// the units of our scaled canvas. It lives inside a panel template and is never made on its own.

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseGUIPanel.h"

namespace game {

class UserPlacePanel : public BaseGUIPanel {
public:
    engine::Ref<engine::ui::Text> userPlaceText;
    engine::Ref<engine::SceneObject> userPlaceCrown;
    float positionUpDelta = 2.0f;  // metres above the car

    void OnEnable() override;
    void Update() override;
    void UpdatePlace();
};

}  // namespace game
