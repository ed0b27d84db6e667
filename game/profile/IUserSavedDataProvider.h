#pragma once
// IUserSavedDataProvider: where the profile record of this run comes from and where saves go. The
// start-up sequence calls Initialize, waits for `initialized` (or onInitializationFinished), then
// hands GetUserSavedData() to the profile; every profile save calls SetLocalSavedData and then
// SaveUserSavedDataOnCloud.

#include <functional>

#include "game/profile/UserDataSaveHolder.h"

namespace game {

class IUserSavedDataProvider {
public:
    using InitializationListener = std::function<void(bool)>;

    virtual ~IUserSavedDataProvider() = default;

    // The current record; nullptr before initialisation has chosen one.
    virtual const UserDataSaveHolder* GetUserSavedData() const = 0;
    // Starts choosing the record of this run; returns at once.
    virtual void Initialize() = 0;
    // Listeners are told once, when the record has been chosen (always with true). Removed by owner.
    virtual void AddInitializationFinishedListener(const void* owner, InitializationListener listener) = 0;
    virtual void RemoveInitializationFinishedListener(const void* owner) = 0;
    virtual bool initialized() const = 0;
    // Makes `record` current, writes it locally, and uploads it when signed in.
    virtual void SaveUserSavedDataOnCloud(const UserDataSaveHolder& record) = 0;
    // Makes `record` current and writes it locally.
    virtual void SetLocalSavedData(const UserDataSaveHolder& record) = 0;
};

}  // namespace game
