/*
 * Copies the engine's scene load progress into the bar each frame and passes each change on to the
 * look that draws it, both built under one canvas root.
 */
#include "game/content/LoadingScreen.h"

#include "engine/core/Engine.h"

namespace game {

void LoadingScreenBar::Update() {
    const engine::AsyncOperation* op = engine::Engine::Get().scenes().currentAsyncOperation();
    const float target = op ? op->progress() : 1.0f;
    if (target == progress()) return;  // nothing to show, nothing to log
    SetProgress(target);
}

void LoadingScreenBar::OnChangeProgress() {
    LoadingProgressBar::OnChangeProgress();
    // Comes after the base step; the test covers calls made before the builder has set the look.
    if (look) look->SetProgress(progress());
}

engine::SceneObject* BuildLoadingScreenCanvas(engine::Engine& e) {
    engine::SceneObject* root = e.CreateObject("LoadingScreenCanvas");
    ui::LoadingScreenLook* look = ui::BuildLoadingScreenLook(root->transform(), "ZRacer");
    auto* bar = e.CreateObject("LoadingProgressBar", root->transform())->AddComponent<LoadingScreenBar>();
    bar->look = look;
    return root;
}

}  // namespace game
