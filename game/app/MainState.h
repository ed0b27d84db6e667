#pragma once
// MainState: the garage-and-race state. Every entry (a restart included) reloads the scene "Main"
// in the background; the garage screen hides the loading screen once it is ready.

#include "game/app/BaseState.h"

namespace game {

class MainState : public BaseState {
public:
    static constexpr const char* MAIN_SCENE_NAME = "Main";

    // The state log line, then the scene load (one frame later).
    void OnEnter() override;
};

}  // namespace game
