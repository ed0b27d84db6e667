#pragma once
// StartState: the first application state, entered by name from the start scene's StatesStarter
// while the loading screen is up. Its start-up sequence (the frame task GlobalInitialization):
//   one frame; keep the screen awake; 2.5 s (the game manager has initialised, the design file is
//   loaded, the empty profile exists); start the profile provider; 0.5 s; then fill the profile
//   from the provider's record, at once when the provider is ready, else when it says it is
//   ("Waiting for used saved data initialization!!!!"); one frame later change to MainState.
// A provider that never finishes keeps the game here, behind the loading screen.

#include "engine/core/Task.h"
#include "game/app/BaseState.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/profile/UserDataSaveHolder.h"

namespace game {

class StartState : public BaseState {
public:
    static constexpr float MANAGERS_WAIT = 2.5f;  // seconds of game time before the provider starts
    static constexpr float PROVIDER_WAIT = 0.5f;  // seconds of game time before its answer is read

    static auto DependencyFields() {
        return DI::Dependencies<StartState>().Field("gdManager", &StartState::gdManager);
    }

    GDManager* gdManager = nullptr;

    // The base behaviour, then dependency injection.
    void OnInit() override;
    // The state log line, then GlobalInitialization.
    void OnEnter() override;

    // Fills the profile from `savedDataFromCloud` and goes on to the garage.
    void OnLoadSavedDataFromCloud(const UserDataSaveHolder* savedDataFromCloud);
    // The provider has finished (success does not matter).
    void StartState_onInitializationFinished(bool success);

private:
    engine::Task GlobalInitialization();
    engine::Task GoToGarage();
};

}  // namespace game
