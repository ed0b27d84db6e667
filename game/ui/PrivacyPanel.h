#pragma once
// PrivacyPanel: the privacy consent (template "GUI/Panels/PrivacyPanel"), shown by the garage when
// consent rules apply to the player and the policy was not accepted yet. Accepting saves the
// answer locally and to the cloud; the terms and the privacy policy open in the browser without
// closing the panel; declining quits the game.

#include <string>

#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/data/DB.h"
#include "game/ui/BaseGUIPanel.h"

namespace game {

// Opens an address of the design settings with the platform's URL opener; an empty one is logged.
void OpenDesignUrl(std::string url);

class PrivacyPanel : public BaseGUIPanel {
public:
    static auto DependencyFields() {
        return DI::Dependencies<PrivacyPanel>()
            .Field("gdManager", &PrivacyPanel::gdManager)
            .Field("dbManager", &PrivacyPanel::dbManager);
    }

    GDManager* gdManager = nullptr;
    DB* dbManager = nullptr;

    void OnAccepButtonClick();
    void OnQuitButtonClick();
    void OnTermsButtonClick();
    void OnPrivacyButtonClick();

    void OnEnable() override;
};

}  // namespace game
