#include "game/ui/PrivacyPanel.h"

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "game/profile/UserDataController.h"

DI_REGISTER_DEPENDENCIES(game::PrivacyPanel);

namespace game {

void PrivacyPanel::OnEnable() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
}

void PrivacyPanel::OnAccepButtonClick() {
    if (UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr) {
        profile->policyAccepted = true;
        profile->SaveUserDataLocalAndOnCloud();
    }
    Hide();
}

void PrivacyPanel::OnQuitButtonClick() {
    engine::Engine& e = engine::Engine::Get();
    if (auto* app = e.services().Get<engine::IApplication>())
        app->Quit();
    else
        e.RequestQuit();
}

void PrivacyPanel::OnTermsButtonClick() {
    if (const CommonSettings* s = dbManager ? dbManager->GetCommonSettings() : nullptr)
        OpenDesignUrl(s->openTermsOfUseURL);
}

void PrivacyPanel::OnPrivacyButtonClick() {
    if (const CommonSettings* s = dbManager ? dbManager->GetCommonSettings() : nullptr)
        OpenDesignUrl(s->openPrivacyPoliciesURL);
}

}  // namespace game
