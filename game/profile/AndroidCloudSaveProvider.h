#pragma once
// AndroidCloudSaveProvider: signs the player in to the game services at start-up and chooses the
// profile record of this run, the cloud copy or the local one, then keeps both up to date.
//
// Initialize activates the services (once, through GPGSManager), waits one second of real time, and
// then, unless "userConfirmedCloudSave" is false, signs in and loads the cloud slot:
//
//   "userConfirmedCloudSave" | sign-in  | cloud load gives | current record          | written at start
//   false                    | not tried| -                | local copy (or default) | nothing
//   true                     | fails    | -                | local copy (or default) | nothing
//   true                     | succeeds | a record         | the cloud record        | local copy replaced by
//   it true                     | succeeds | none             | local copy (or default) | local copy written
//   and uploaded
//
// When the cloud record replaces a local copy with a different text (progress made while the cloud
// could not be reached, for example), the replaced local text is first kept under
// "user_saved_data_backup" and a warning says so: nothing the player earned is thrown away
// unrecoverably.
//
// When the cloud slot cannot be opened or read at start (a timeout, a storage error), what it holds
// is unknown: uploading the local copy then could overwrite a better cloud save with an older or
// blank profile (a new device has only the default one). So that run starts on the local copy as if
// sign-in had failed: nothing is written at start, saves stay local for the run (logged), and the
// next start reads the cloud again. A slot that was read but is empty or not a profile is replaced by
// the local copy, as the table says.
//
// The local copy chosen at start must have been read. When the store fails to read it (an I/O
// error), the run plays a new profile and no save of the run reaches the store or the cloud, so the
// stored profile is never replaced by a blank one (logged at start and at each held-back save). A
// stored text that is not a profile record is kept under "user_saved_data_backup" before the new
// profile replaces it (logged); when it cannot be kept, saves are held back the same way.
//
// onInitializationFinished is raised once, always with true. Start-up always finishes: every failure
// falls back to the local copy, and a corrupt local copy to a new default record.

#include <functional>
#include <optional>

#include "game/profile/IUserSavedDataProvider.h"
#include "game/profile/ValueChangedEvent.h"

namespace game {

class AndroidCloudSaveProvider : public IUserSavedDataProvider {
public:
    // Where the local text replaced by a cloud record is kept.
    static constexpr const char* BACKUP_KEY = "user_saved_data_backup";
    // Seconds of real time between Initialize and the sign-in decision.
    static constexpr float DECISION_DELAY = 1.0f;

    const UserDataSaveHolder* GetUserSavedData() const override;
    void Initialize() override;
    void AddInitializationFinishedListener(const void* owner, InitializationListener listener) override;
    void RemoveInitializationFinishedListener(const void* owner) override;
    bool initialized() const override { return m_initialized; }
    void SaveUserSavedDataOnCloud(const UserDataSaveHolder& record) override;
    void SetLocalSavedData(const UserDataSaveHolder& record) override;

    // Sign-in succeeded.
    virtual bool isCloudAvailable() const { return m_isCloudAvailable; }
    // The current record came from, or went to, the cloud at start-up.
    bool isUserIDSavedOnCloud() const { return m_isUserIDSavedOnCloud; }

    // The cloud record when signed in; otherwise (logged) none, after marking the provider initialised.
    virtual void GetUserSavedDataFromCloud(std::function<void(const UserDataSaveHolder*)> callback);
    // The local copy; a missing or unreadable one gives a new default record. Never none.
    UserDataSaveHolder GetLocalSavedData() const;

    ValueChangedEvent<bool> onInitializationFinished;

private:
    void Decide();
    void OnGPGSAuthenticate(bool success);
    void LocalStart();
    // The local copy, or a new default record (see above: may hold this run's saves back).
    UserDataSaveHolder ReadLocalCopy();
    void OnCloudDecision(const UserDataSaveHolder* cloudRecord);
    void KeepReplacedLocalText(const UserDataSaveHolder& replacement);
    void Finish();

    std::optional<UserDataSaveHolder> m_userSavedData;
    bool m_initialized = false;
    bool m_isCloudAvailable = false;
    bool m_isUserIDSavedOnCloud = false;
    bool m_cloudHeldBack = false;  // the slot could not be read at start: no uploads this run
    bool m_localHeldBack = false;  // the local copy could not be read at start: no saves this run
};

}  // namespace game
