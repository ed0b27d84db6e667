#pragma once
// RateUsPanel: asks the player to rate the game (template "GUI/Panels/RateUsPanel"). Rating opens
// the store page and stops the question for good; "later" and the back key just close it.

#include "game/ui/BaseGUIPanel.h"

namespace game {

class RateUsPanel : public BaseGUIPanel {
public:
    void OnRateUsButtonClick();
    void OnLaterButtonClick();
    void OnGlobalBackButtonClick() override;
};

}  // namespace game
