#pragma once
// UserSaveDataManager: owns the single profile provider and the "userConfirmedCloudSave" flag (when
// false, the cloud is never tried). Class-wide; reset when the engine is torn down.

#include <memory>

#include "game/profile/IUserSavedDataProvider.h"
#include "game/profile/PrefsSavedData.h"

namespace game {

class UserSaveDataManager {
public:
    static constexpr const char* USER_CONFIRMED_CLOUD_SAVE_KEY = "userConfirmedCloudSave";

    // Reads the flag, creates the provider and starts its initialisation (it returns at once).
    static void Initialize();
    // The provider, nullptr before Initialize.
    static IUserSavedDataProvider* GetUserSaveDataProvider();
    // The flag, nullptr before Initialize.
    static PrefsSavedDataBool* userConfirmedCloudSave();

    // Always a new AndroidCloudSaveProvider.
    static std::unique_ptr<IUserSavedDataProvider> CreateUserSaveDataProvider();
    // Installs a provider (tests; Initialize installs the game's own).
    static void SetUserSaveDataProvider(std::unique_ptr<IUserSavedDataProvider> provider);
};

}  // namespace game
