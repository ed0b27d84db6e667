/*
 * Each entry runs the base entry work, then starts the shared scene task for the shop.
 */
#include "game/app/ShopState.h"

#include "game/app/SceneLoadTask.h"
#include "game/app/StateRegistry.h"

namespace game {

ZR_REGISTER_STATE(ShopState);

void ShopState::OnEnter() {
    BaseState::OnEnter();
    StartTask(LoadStateSceneInBackground(MAIN_SCENE_NAME, "Loading shop scene is done!"));
}

}  // namespace game
