#pragma once
// StartState: the first application state, entered by name from the start scene's StatesStarter.
// It receives its dependencies at registration; the start-up sequence it runs from OnEnter (wait
// for the managers, load the profile, go on to MainState) comes with the game manager.

#include "game/app/BaseState.h"

namespace game {

class StartState : public BaseState {
public:
    // The base behaviour, then dependency injection.
    void OnInit() override;
};

}  // namespace game
