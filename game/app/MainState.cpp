/*
 * Each entry runs the base entry work, then starts the shared scene task for the garage.
 */
#include "game/app/MainState.h"

#include "game/app/SceneLoadTask.h"
#include "game/app/StateRegistry.h"

namespace game {

ZR_REGISTER_STATE(MainState);

void MainState::OnEnter() {
    BaseState::OnEnter();
    StartTask(LoadStateSceneInBackground(MAIN_SCENE_NAME, "Loading garage scene is done!"));
}

}  // namespace game
