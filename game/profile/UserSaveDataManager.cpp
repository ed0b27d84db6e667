#include "game/profile/UserSaveDataManager.h"

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/profile/AndroidCloudSaveProvider.h"
#include "game/profile/GPGSManager.h"

namespace game {

namespace {

struct ClassState {
    std::unique_ptr<IUserSavedDataProvider> provider;
    std::unique_ptr<PrefsSavedDataBool> userConfirmedCloudSave;
};

// The provider and the confirmation setting last as long as their engine, and so does the last
// sign-in result.
engine::ClassWide<ClassState> s_state([](ClassState& s) {
    s.provider.reset();
    s.userConfirmedCloudSave.reset();
    GPGSManager::AuthenticateResult = -1;
});

ClassState& State() {
    return *s_state;
}

}  // namespace

void UserSaveDataManager::Initialize() {
    // The provider's delayed decision refers to it: a second start would leave that call dangling.
    if (State().provider) {
        engine::log::Warning(
            "UserSaveDataManager.Initialize: already initialised; the running provider is kept");
        return;
    }
    State().userConfirmedCloudSave =
        std::make_unique<PrefsSavedDataBool>(USER_CONFIRMED_CLOUD_SAVE_KEY, true);
    State().provider = CreateUserSaveDataProvider();
    State().provider->Initialize();
}

std::unique_ptr<IUserSavedDataProvider> UserSaveDataManager::CreateUserSaveDataProvider() {
    return std::make_unique<AndroidCloudSaveProvider>();
}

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
