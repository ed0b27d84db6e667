#pragma once
// MainSceneCanvas: the main canvas of the "Main" scene until the garage screen takes its place.
// Panels shown in the main state (the pause panel, the quit panel) go under it, and it hides the
// loading screen once the scene has started.

#include "game/ui/BaseCanvas.h"

namespace game {

class MainSceneCanvas : public BaseCanvas {
public:
    void Start() override;
};

}  // namespace game
