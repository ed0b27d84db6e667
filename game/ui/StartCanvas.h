#pragma once
// StartCanvas: the canvas of the start scene, and so the main canvas of the start-up sequence (the
// panels it shows go under it). It survives scene loads until the main state is entered, then
// removes itself; the main scene's canvas takes over.

#include "game/app/BaseState.h"
#include "game/ui/BaseCanvas.h"

namespace game {

class StartCanvas : public BaseCanvas {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEnterToNewState(BaseState* state);
};

}  // namespace game
