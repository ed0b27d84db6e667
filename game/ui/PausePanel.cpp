#include "game/ui/PausePanel.h"

#include "game/app/DependencyInjector.h"
#include "game/ui/GUIManager.h"
#include "game/ui/QuitPanel.h"

namespace game {

void PausePanel::OnGlobalBackButtonClick() {
    if (auto* gui = DI::DependencyInjector::Resolve<GUIManager>()) gui->Show<QuitPanel>();
}

}  // namespace game
