/*
 * Runs the start-up chain as tasks and one callback. GlobalInitialization reaches
 * OnLoadSavedDataFromCloud either directly or through the provider's listener, and that method
 * fills the profile and starts GoToGarage.
 */
#include "game/app/StartState.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "game/app/MainState.h"
#include "game/app/StateRegistry.h"
#include "game/app/States.h"
#include "game/profile/UserDataController.h"
#include "game/profile/UserSaveDataManager.h"

DI_REGISTER_DEPENDENCIES(game::StartState);

namespace game {

ZR_REGISTER_STATE(StartState);

void StartState::OnInit() {
    BaseState::OnInit();
    DI::DependencyInjector::MakeDependenciesInjected(this);
}

void StartState::OnEnter() {
    BaseState::OnEnter();
    StartTask(GlobalInitialization());
}

engine::Task StartState::GlobalInitialization() {
    co_await engine::NextFrame();
    if (auto* app = engine::Engine::Get().services().Get<engine::IApplication>()) app->SetKeepScreenOn(true);
    co_await engine::WaitSeconds{MANAGERS_WAIT};
    UserSaveDataManager::Initialize();
    co_await engine::WaitSeconds{PROVIDER_WAIT};
    IUserSavedDataProvider* provider = UserSaveDataManager::GetUserSaveDataProvider();
    // Without a provider the sequence ends here: the profile is not filled and the state is not
    // left.
    if (!provider) co_return;
    if (provider->initialized()) {
        OnLoadSavedDataFromCloud(provider->GetUserSavedData());
    } else {
        // Dropping an earlier registration under the same key first means that entering this state
        // again does not leave two listeners.
        provider->RemoveInitializationFinishedListener(this);
        provider->AddInitializationFinishedListener(
            this, [this](bool success) { StartState_onInitializationFinished(success); });
        engine::log::Info("Waiting for used saved data initialization!!!!");
    }
}

void StartState::StartState_onInitializationFinished(bool) {
    IUserSavedDataProvider* provider = UserSaveDataManager::GetUserSaveDataProvider();
    if (!provider) return;
    // Removed before going on, so a later finish signal does not fill the profile and start the
    // change again.
    provider->RemoveInitializationFinishedListener(this);
    engine::log::Info("StartState_onInitializationFinished");
    OnLoadSavedDataFromCloud(provider->GetUserSavedData());
}

void StartState::OnLoadSavedDataFromCloud(const UserDataSaveHolder* savedDataFromCloud) {
    engine::log::Info("OnLoadSavedDataFromCloud");
    if (gdManager && gdManager->userDataController()) {
        gdManager->userDataController()->LoadSavedUserData(savedDataFromCloud);
        // Marked only after the fill, because from here on GDManager saves the profile on quit.
        gdManager->MarkProfileFilled();
    } else {
        engine::log::Error("StartState: there is no game manager; the profile stays empty");
    }
    // Reached with or without a game manager, so a missing one does not hold the game in this
    // state.
    StartTask(GoToGarage());
}

engine::Task StartState::GoToGarage() {
    // The frame's wait moves the transition out of the provider's callback.
    co_await engine::NextFrame();
    States::Change<MainState>();
}

}  // namespace game
