#pragma once
// GPGSCloudSaver: the transport between the profile and its saved-game slot "UserSaveData". The slot
// holds the UTF-8 bytes of the profile's JSON text, exactly the text stored locally, and no other
// metadata.
//
// A load opens the slot with "last known good", reads it and parses it; every action queued for the
// load then gets the parsed record, or none when the slot was empty, failed to open or read, or did
// not parse. A save opens the slot with "most recently saved" and commits the JSON of dataHolder;
// its outcome is only logged (no retry: the local copy is already written).
//
// One flag, m_saving, tells the shared open callback whether the pending open was started by a save
// (commit) or a load (read): a load started while a save's open is pending turns that open into a
// read. At start-up the load always finishes before the first save.
//
// One instance, made on first use; reset when the engine is torn down. Main thread only (the
// services answer there).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/GameServices.h"
#include "game/profile/UserDataSaveHolder.h"

namespace game {

class GPGSCloudSaver {
public:
    static constexpr const char* m_saveName = "UserSaveData";
    // A slot larger than this is no profile of this game (one is a few kilobytes): it is ignored
    // with a warning, as an unreadable slot, rather than parsed into memory.
    static constexpr std::size_t MAX_CLOUD_SAVE_BYTES = 1 << 20;
    using LoadCallback = std::function<void(const UserDataSaveHolder*)>;

    static GPGSCloudSaver& Instance();

    // The record to upload; after a load that parsed a record, that record.
    UserDataSaveHolder dataHolder;
    // The last non-empty text loaded from the slot.
    std::string saveString;

    // Queues `callback` for the result of a new load, then starts the load.
    void LoadUserSavedData(LoadCallback callback);
    void SetUserSavedData(const UserDataSaveHolder& record, bool autosave);
    const UserDataSaveHolder& GetUserSavedData() const { return dataHolder; }
    void SaveToCloud();
    void LoadFromCloud();

    // Whether the local player is signed in to the game services.
    static bool Authenticated();
    bool saving() const { return m_saving; }
    // The last load could not open or read the slot (as opposed to finding it empty or unreadable
    // as a profile): what the slot holds is unknown.
    bool lastLoadFailed() const { return m_lastLoadFailed; }
    std::size_t queuedCallbacks() const { return m_loadFromCloudCallbacks.size(); }

    // Bytes as UTF-8 text; each invalid sequence becomes U+FFFD (and is counted in `replaced`).
    static std::string DecodeUtf8(const engine::IGameServices::Bytes& bytes, std::size_t& replaced);

private:
    void OnSavedGameOpened(engine::SavedGameRequestStatus status, const engine::SavedGameMetadata& game);
    void OnSavedGameDataRead(engine::SavedGameRequestStatus status, const engine::IGameServices::Bytes& data);
    void OnSavedGameWritten(engine::SavedGameRequestStatus status, const engine::SavedGameMetadata& game);
    void ProcessCloudData(const engine::IGameServices::Bytes& data);
    void CallAndClearAllCallbacks();

    std::vector<LoadCallback> m_loadFromCloudCallbacks;
    bool m_saving = false;
    bool m_lastLoadFailed = false;
    std::optional<UserDataSaveHolder> m_loadResult;
};

}  // namespace game
