#include "game/profile/UserSaveDataManager.h"

#include "engine/core/Engine.h"

namespace game {

namespace {

struct ClassState {
    std::unique_ptr<IUserSavedDataProvider> provider;
    std::unique_ptr<PrefsSavedDataBool> userConfirmedCloudSave;
};

ClassState& State() {
    static ClassState state;
    static const bool hooked = [] {
        engine::Engine::AddTeardownHook([] {
            State().provider.reset();
            State().userConfirmedCloudSave.reset();
        });
        return true;
    }();
    (void)hooked;
    return state;
}

}  // namespace

IUserSavedDataProvider* UserSaveDataManager::GetUserSaveDataProvider() {
    return State().provider.get();
}

PrefsSavedDataBool* UserSaveDataManager::userConfirmedCloudSave() {
    return State().userConfirmedCloudSave.get();
}

void UserSaveDataManager::SetUserSaveDataProvider(std::unique_ptr<IUserSavedDataProvider> provider) {
    State().provider = std::move(provider);
}

}  // namespace game
