#pragma once
// The desktop's game services: a local service that keeps the saved-game slots and the leaderboard
// scores in a SQLite file of its own, in a cloud folder that may be shared by several installs (a
// folder synced between machines, or one folder given to two copies of the game).
//
// Sign-in succeeds when the folder and its file can be created, opened and written, and the file
// passes SQLite's integrity check (a damaged file is left alone and logged); the failSignIn
// option makes it fail, for trying the offline path by hand. The signed-in player stays signed in
// until the service goes.
//
// Slots. Each slot has a name, bytes, a description and a version that every commit raises by one.
// Opening a slot reads it as it stands and remembers that version; reading gives the bytes seen at
// the open; a commit is one durable transaction that closes the open game. A commit whose opener saw
// a version that is no longer current (another install committed in between) is a conflict, settled
// by the strategy the game was opened with:
//   - UseMostRecentlySaved: the newer commit wins. This commit's bytes become the next version.
//   - UseLastKnownGood: the version the opener saw is kept. The bytes seen at the open become the
//     next version (restoring what the opener knew), this commit's bytes are dropped, and the answer
//     is ConflictError.
// Every conflict is logged with both versions.
//
// Leaderboards keep the best (highest) score reported per leaderboard id.
//
// The file uses a rollback journal rather than a write-ahead log, so that after each commit the
// whole state is in the one file a folder-sync tool copies; synchronous=FULL makes each commit
// survive a crash or power loss. Another install holding the file makes a request wait up to two
// seconds, then answer TimeoutError.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/GameServices.h"

struct sqlite3;

namespace engine {

struct DesktopGameServicesOptions {
    std::filesystem::path folder;  // the cloud folder; created when missing
    bool failSignIn = false;
};

class DesktopGameServices final : public IGameServices {
public:
    // The service's file inside the cloud folder.
    static constexpr const char* FILE_NAME = "gameservices.sqlite";
    // The cloud folder when none is given: the user data folder's name with "-cloud", beside it
    // (~/.local/share/ZRacer/ZRacer-cloud by default).
    static std::filesystem::path DefaultFolder();

    explicit DesktopGameServices(DesktopGameServicesOptions options);
    ~DesktopGameServices() override;
    DesktopGameServices(const DesktopGameServices&) = delete;
    DesktopGameServices& operator=(const DesktopGameServices&) = delete;

    void Activate(const GameServicesConfig& config) override;
    bool activated() const override { return m_activated; }
    void Authenticate(AuthenticateCallback callback) override;
    bool IsAuthenticated() const override { return m_authenticated; }
    void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                             ConflictResolutionStrategy strategy,
                                             OpenCallback callback) override;
    void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) override;
    void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update, Bytes data,
                      CommitCallback callback) override;
    void ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback callback) override;
    void ShowLeaderboardUI() override;
    void DeliverCallbacks() override { m_answers.Deliver(); }
    void FinishPendingRequests() override { m_answers.DeliverAll(); }

    // The best score kept for a leaderboard (none when nothing was reported); read straight from the
    // file, so scores of other installs on the folder count.
    std::optional<std::int64_t> BestScore(const std::string& leaderboardId);
    // How often the leaderboards screen was asked for.
    int leaderboardRequests() const { return m_leaderboardRequests; }
    const std::filesystem::path& file() const { return m_file; }

private:
    struct OpenGame {
        std::string filename;
        std::int64_t seenVersion = 0;
        Bytes seenData;
        ConflictResolutionStrategy strategy = ConflictResolutionStrategy::UseLastKnownGood;
    };
    struct SlotRow {
        std::int64_t version = 0;
        Bytes data;
        std::string description;
        std::int64_t modified = 0;
    };

    bool OpenFile(std::string& reason);
    // PRAGMA integrity_check on the open file; false with `reason` set when it finds damage.
    bool IntegrityOk(std::string& reason);
    // Runs `sql` (no results); false with `reason` set on failure.
    bool Exec(const char* sql, std::string& reason);
    // The slot as stored; false with `status` set when the file could not be read.
    bool ReadSlot(const std::string& name, std::optional<SlotRow>& row, SavedGameRequestStatus& status);
    SavedGameRequestStatus StatusOf(int rc) const;
    void Debug(const std::string& line) const;

    DesktopGameServicesOptions m_options;
    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    bool m_activated = false;
    bool m_debugLogging = false;
    bool m_authenticated = false;
    std::uint64_t m_nextOpenId = 1;
    std::map<std::uint64_t, OpenGame> m_open;
    int m_leaderboardRequests = 0;
    GameServicesCallbackQueue m_answers;
};

}  // namespace engine
