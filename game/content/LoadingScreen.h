#pragma once
// The loading screen's progress bar: the step rule of LoadingProgressBar, drawn by the UI look.
// While the screen is shown it follows the engine's background scene load (full once nothing is
// loading), so every state change shows a moving bar, whoever triggered the load.

#include "engine/core/Engine.h"
#include "game/app/LoadingProgressBar.h"
#include "game/ui/LoadingScreenLook.h"

namespace game {

class LoadingScreenBar : public LoadingProgressBar {
public:
    engine::Ref<ui::LoadingScreenLook> look;

    void OnEnable() override { Show(); }
    void Update() override;
    void OnChangeProgress() override;
};

// Builds the "GUI/LoadingScreens/LoadingScreenCanvas" template's root.
engine::SceneObject* BuildLoadingScreenCanvas(engine::Engine& e);

}  // namespace game
