/*
 * Chooses the player's profile at start-up, from the cloud save or the local preference store, and
 * later writes saves to both. Initialize activates the game services and schedules Decide, which
 * either starts locally or signs in; a successful sign-in leads to a cloud read and
 * OnCloudDecision. The paths meet in Finish, which tells the listeners once the profile is in
 * m_userSavedData. Two flags raised on failed reads limit later saves: m_localHeldBack stops local
 * and cloud writes, m_cloudHeldBack stops cloud writes alone.
 */
#include "game/profile/AndroidCloudSaveProvider.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/app/DependencyInjector.h"
#include "game/app/TimeHelper.h"
#include "game/profile/ErrorReporter.h"
#include "game/profile/GPGSCloudSaver.h"
#include "game/profile/GPGSManager.h"
#include "game/profile/TryCatchPrefs.h"
#include "game/profile/UserSaveDataManager.h"

namespace game {

namespace log = engine::log;

namespace {

const char* TrueFalse(bool v) {
    return v ? "True" : "False";
}

}  // namespace

// Returns nullptr while no profile has been chosen. The pointer refers to the held record itself,
// so a later save changes what it shows; copy the record to keep a snapshot.
const UserDataSaveHolder* AndroidCloudSaveProvider::GetUserSavedData() const {
    return m_userSavedData ? &*m_userSavedData : nullptr;
}

void AndroidCloudSaveProvider::AddInitializationFinishedListener(const void* owner,
                                                                 InitializationListener listener) {
    onInitializationFinished.Add(owner, std::move(listener));
}

void AndroidCloudSaveProvider::RemoveInitializationFinishedListener(const void* owner) {
    onInitializationFinished.Remove(owner);
}

void AndroidCloudSaveProvider::Initialize() {
    GPGSManager* manager = DI::DependencyInjector::Resolve<GPGSManager>();
    if (!manager) {
        log::Warning(
            "AndroidCloudSaveProvider: no GPGSManager in the scene; the game services are activated "
            "directly");
        GPGSManager::ActivateServices();
    } else if (!manager->initialized) {
        manager->ActivateGPGS();
    }
    // The choice of profile runs from this callback, after the services were activated above, so
    // callers learn of the result through the listener and not from Initialize returning.
    TimeHelper::AddCallback(DECISION_DELAY, [this] { Decide(); });
}

void AndroidCloudSaveProvider::Decide() {
    PrefsSavedDataBool* confirmed = UserSaveDataManager::userConfirmedCloudSave();
    // Only a stored answer of false skips the sign-in; when the preference object is missing, the
    // sign-in goes ahead.
    if (confirmed && !confirmed->GetValue()) {
        LocalStart();
        return;
    }
    engine::IGameServices* services = GPGSManager::Services();
    if (!services) {
        log::Error("AndroidCloudSaveProvider: there are no game services to sign in to");
        // Treated as a failed sign-in, so start-up still reaches LocalStart and the listeners are
        // told.
        OnGPGSAuthenticate(false);
        return;
    }
    services->Authenticate([this](bool success) { OnGPGSAuthenticate(success); });
}

void AndroidCloudSaveProvider::OnGPGSAuthenticate(bool success) {
    log::Infof("UserIDAndroidProvider OnGPGSAuthenticate success={}", TrueFalse(success));
    log::Info(std::string("isCloudAvailable =") + TrueFalse(success));
    // Set before the cloud read below, which tests isCloudAvailable() first.
    m_isCloudAvailable = success;
    if (success) GPGSManager::AuthenticateResult = 0;
    if (!success) {
        LocalStart();
        return;
    }
    GetUserSavedDataFromCloud([this](const UserDataSaveHolder* record) { OnCloudDecision(record); });
}

// Shared end for a declined cloud save, a failed sign-in and an unreadable cloud save. The record
// is taken into memory without being written back, and it is in place before Finish, so listeners
// can read it at once.
void AndroidCloudSaveProvider::LocalStart() {
    UserDataSaveHolder local = ReadLocalCopy();
    log::Info("localUserId is NOT null use localUserId!");
    m_isUserIDSavedOnCloud = false;
    m_userSavedData = std::move(local);
    m_initialized = true;
    Finish();
}

void AndroidCloudSaveProvider::OnCloudDecision(const UserDataSaveHolder* cloudRecord) {
    if (cloudRecord) {
        log::Info("cloudUserId is NOT null!");
        log::Info("cloudUserSavedData is NOT null using cloudUserSavedData!");
        // Has to come before SetLocalSavedData, which overwrites the stored text this call copies.
        KeepReplacedLocalText(*cloudRecord);
        SetLocalSavedData(*cloudRecord);
    } else if (GPGSCloudSaver::Instance().lastLoadFailed()) {
        log::Info("cloudUserSavedData is null!");
        log::Warning(
            "The cloud save could not be read; this run uses the local profile and saves it locally only, "
            "so the cloud copy is not overwritten");
        // Raised before LocalStart, because that notifies the listeners and one of them may save
        // straight away.
        m_cloudHeldBack = true;
        LocalStart();
        return;
    } else {
        log::Info("cloudUserSavedData is null!");
        UserDataSaveHolder local = ReadLocalCopy();
        log::Info("cloudUserId is null and localUserId is NOT null use localUserId!");
        // Fills the empty slot with the local profile. ReadLocalCopy has to run first: if it
        // raised m_localHeldBack, this call keeps the record in memory and writes nothing.
        SaveUserSavedDataOnCloud(local);
    }
    m_initialized = true;
    m_isUserIDSavedOnCloud = true;
    Finish();
}

void AndroidCloudSaveProvider::KeepReplacedLocalText(const UserDataSaveHolder& replacement) {
    try {
        auto& store = TryCatchPrefs::Store();
        if (!store.HasKey(UserDataSaveHolder::PREFS_KEY)) return;
        const std::string local = store.GetString(UserDataSaveHolder::PREFS_KEY, "");
        // Compares serialized text, not fields, so an equal record stored with different spacing
        // also counts as different and is backed up. BACKUP_KEY holds one text; a newer backup
        // replaces the older.
        if (local.empty() || local == engine::json::ToJsonText(replacement)) return;
        store.SetString(BACKUP_KEY, local);
        store.Flush();
        log::Warningf("The cloud save replaces a different local profile; the local one is kept under \"{}\"",
                      BACKUP_KEY);
    } catch (const std::exception& e) {
        log::Errorf("The local profile could not be kept under \"{}\" before the cloud save replaced it: {}",
                    BACKUP_KEY, e.what());
    }
}

void AndroidCloudSaveProvider::Finish() {
    onInitializationFinished.Invoke(true);
}

// The record in memory is updated even while writes are held back, so the running game sees its
// latest save although the store keeps the old text.
void AndroidCloudSaveProvider::SetLocalSavedData(const UserDataSaveHolder& record) {
    m_userSavedData = record;
    if (m_localHeldBack) {
        log::Warning(
            "AndroidCloudSaveProvider: the stored profile could not be read at start; this save is held back "
            "so that it does not replace it");
        return;
    }
    TryCatchPrefs::SaveObject(UserDataSaveHolder::PREFS_KEY, record);
}

void AndroidCloudSaveProvider::SaveUserSavedDataOnCloud(const UserDataSaveHolder& record) {
    // Local first: the later returns for a held-back or unauthenticated cloud then leave the save
    // in the local store.
    SetLocalSavedData(record);
    // A new profile that stands in for an unreadable stored one must not reach the cloud either: the
    // next start would take it from there over the stored one.
    if (m_localHeldBack) return;
    if (m_cloudHeldBack) {
        log::Warning(
            "AndroidCloudSaveProvider SaveUserSavedDataOnCloud: the cloud save could not be read at start; "
            "saved locally only");
        return;
    }
    if (!isCloudAvailable() || !GPGSCloudSaver::Authenticated()) {
        log::Error("AndroidCloudSaveProvider SaveUserSavedDataOnCloud: is not authenticated in GPGS!");
        return;
    }
    GPGSCloudSaver& saver = GPGSCloudSaver::Instance();
    // SaveToCloud takes no argument, so the record has to be placed in the saver before the call.
    saver.dataHolder = record;
    saver.SaveToCloud();
}

void AndroidCloudSaveProvider::GetUserSavedDataFromCloud(
    std::function<void(const UserDataSaveHolder*)> callback) {
    if (isCloudAvailable() && GPGSCloudSaver::Authenticated()) {
        log::Info("GetUserSavedDataFromCloud #1");
        GPGSCloudSaver::Instance().LoadUserSavedData(std::move(callback));
        return;
    }
    log::Error("AndroidCloudSaveProvider GetUserSavedDataFromCloud: is not authenticated in GPGS!");
    m_initialized = true;
    // The callback still runs, with nullptr, so the start-up step waiting for it goes on.
    if (callback) callback(nullptr);
}

// A missing or empty text gives a new profile that may be saved normally. A store that throws
// gives a new profile with saving held back. An unparsable text, say one cut off after its first
// brace, is copied to BACKUP_KEY; if that works, saves may replace the original, and if not, they
// are held back.
UserDataSaveHolder AndroidCloudSaveProvider::ReadLocalCopy() {
    std::string text;
    try {
        engine::IPrefsStore& store = TryCatchPrefs::Store();
        if (store.HasKey(UserDataSaveHolder::PREFS_KEY))
            text = store.GetString(UserDataSaveHolder::PREFS_KEY, "");
    } catch (const std::exception& e) {
        ErrorReporter::ReportPrefsError(e);
        log::Error(
            "The stored profile could not be read; this run plays a new profile and saves nothing over the "
            "stored one");
        m_localHeldBack = true;
        return {};
    }
    if (text.empty()) return {};
    try {
        UserDataSaveHolder record;
        // Both a syntax error and a record that from_json rejects by throwing end in the catch
        // below, so reaching the backup step means the text was unusable.
        from_json(engine::OrderedJson::parse(text), record);
        return record;
    } catch (const std::exception& e) {
        ErrorReporter::ReportPrefsError(e);
    }
    // A text that is not a profile record can never be read back; the player plays on with a new
    // profile, and the text is kept where the player's support can still find it.
    try {
        engine::IPrefsStore& store = TryCatchPrefs::Store();
        store.SetString(BACKUP_KEY, text);
        store.Flush();
        log::Warningf(
            "The stored profile is not a readable record; it is kept under \"{}\" and a new profile starts",
            BACKUP_KEY);
    } catch (const std::exception& e) {
        log::Errorf(
            "The stored profile is not a readable record and could not be kept under \"{}\" ({}); this run "
            "saves nothing over it",
            BACKUP_KEY, e.what());
        m_localHeldBack = true;
    }
    return {};
}

// Reads the store afresh instead of returning m_userSavedData; the two can differ while local
// writes are held back.
UserDataSaveHolder AndroidCloudSaveProvider::GetLocalSavedData() const {
    return TryCatchPrefs::LoadObjectOrCreateDefault<UserDataSaveHolder>(UserDataSaveHolder::PREFS_KEY);
}

}  // namespace game
