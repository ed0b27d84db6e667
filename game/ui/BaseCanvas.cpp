/*
 * Injects the panel manager on waking, then hands it this canvas for panels.
 */
#include "game/ui/BaseCanvas.h"

#include "game/ui/GUIManager.h"

DI_REGISTER_DEPENDENCIES(game::BaseCanvas);

namespace game {

void BaseCanvas::Awake() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    if (m_guiManager) m_guiManager->SetMainCanvas(this);
}

}  // namespace game
