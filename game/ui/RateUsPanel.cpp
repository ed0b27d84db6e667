#include "game/ui/RateUsPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/data/DB.h"
#include "game/profile/UserDataController.h"
#include "game/ui/PrivacyPanel.h"

namespace game {

void RateUsPanel::OnRateUsButtonClick() {
    auto* gd = DI::DependencyInjector::Resolve<GDManager>();
    if (UserDataController* profile = gd ? gd->userDataController() : nullptr) profile->rateUsWasRated = true;
    auto* db = DI::DependencyInjector::Resolve<DB>();
    const CommonSettings* settings = db ? db->GetCommonSettings() : nullptr;
    if (settings) OpenDesignUrl(settings->openApplicationInStoreAndroidURL);
    Hide();
}

void RateUsPanel::OnLaterButtonClick() {
    Hide();
}

void RateUsPanel::OnGlobalBackButtonClick() {
    Hide();
}

// Opens an address of the design settings with the platform's URL opener; an empty one is logged.
void OpenDesignUrl(std::string url) {
    if (url.empty()) {
        engine::log::Warning("No address to open is set in the design settings");
        return;
    }
    if (auto* app = engine::Engine::Get().services().Get<engine::IApplication>()) app->OpenURL(url);
}

}  // namespace game
