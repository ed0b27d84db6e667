#pragma once
// QuitPanel: "do you really want to quit?" (template "GUI/Panels/QuitPanel"). Yes quits at once;
// the profile is saved by the game manager's quit hook. No and the back key close the panel.

#include "game/ui/BaseGUIPanel.h"

namespace game {

class QuitPanel : public BaseGUIPanel {
public:
    void OnYesButtonClick();
    void OnNoButtonClick();
    void OnGlobalBackButtonClick() override;
};

}  // namespace game
