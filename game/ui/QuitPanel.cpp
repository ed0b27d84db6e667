#include "game/ui/QuitPanel.h"

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"

namespace game {

void QuitPanel::OnYesButtonClick() {
    engine::Engine& e = engine::Engine::Get();
    if (auto* app = e.services().Get<engine::IApplication>())
        app->Quit();
    else
        e.RequestQuit();
}

void QuitPanel::OnNoButtonClick() {
    Hide();
}

void QuitPanel::OnGlobalBackButtonClick() {
    Hide();
}

}  // namespace game
