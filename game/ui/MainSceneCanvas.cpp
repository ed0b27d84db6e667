/*
 * Takes the loading screen down as soon as this canvas starts.
 */
#include "game/ui/MainSceneCanvas.h"

#include "game/app/States.h"

namespace game {

void MainSceneCanvas::Start() {
    States::HideLoadingScreen();
}

}  // namespace game
