#pragma once
// PausePanel: shown over the race while the player has lifted the finger (template
// "GUI/Panels/PausePanel"). The game manager shows and hides it. The back key never resumes the
// race: it asks whether to quit.

#include "game/ui/BaseGUIPanel.h"

namespace game {

class PausePanel : public BaseGUIPanel {
public:
    void OnGlobalBackButtonClick() override;
};

}  // namespace game
