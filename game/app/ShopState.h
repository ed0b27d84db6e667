#pragma once
// ShopState: the car-shop state. Every entry reloads the scene "CarShop" in the background; the
// shop screen hides the loading screen once it is ready.

#include "game/app/BaseState.h"

namespace game {

class ShopState : public BaseState {
public:
    // Named like MainState's constant on purpose: each scene state's own scene.
    static constexpr const char* MAIN_SCENE_NAME = "CarShop";

    // The state log line, then the scene load (one frame later).
    void OnEnter() override;
};

}  // namespace game
