#pragma once
// The platform's game services: sign-in, saved-game slots and leaderboards.
//
// Every answer arrives through its callback on the main thread, on a later frame than the request,
// never inside the call that asked: requests queue their answers, and the frame's input phase
// delivers the answers queued before that frame (GameServicesPollSystem). A callback that throws is
// logged and the other callbacks still run.
//
// A saved game is used in three steps: open it by name (which remembers the slot's version as it was
// then), read its bytes, and commit new bytes with a metadata change (which closes it). The data
// source and conflict strategy given to the open decide what happens when another device committed
// in between (see DesktopGameServices for the desktop rule).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"

namespace engine {

// The outcome of a saved-game request.
enum class SavedGameRequestStatus {
    Success = 0,
    AuthenticationError,  // not signed in
    BadInputError,        // a bad slot name, or a game that is not open
    InternalError,        // the service's storage failed
    TimeoutError,         // the storage stayed busy (another device held it)
    ConflictError,        // a commit lost a conflict and its bytes were not kept
};
// The status's name ("Success", "AuthenticationError", ...).
const char* ToString(SavedGameRequestStatus status);

enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
enum class ConflictResolutionStrategy { UseMostRecentlySaved, UseLastKnownGood };

struct SavedGameMetadata {
    std::string filename;
    std::string description;
    std::int64_t version = 0;             // 0: nothing committed yet
    std::int64_t lastModifiedUnixMs = 0;  // milliseconds since 1970 (UTC); 0 when never committed
    bool isOpen = false;                  // an open game can be read and committed once
    std::uint64_t openId = 0;             // the service's handle of this open
};

// What a commit changes besides the bytes; an empty change keeps the description.
struct SavedGameMetadataUpdate {
    std::optional<std::string> description;
};

struct GameServicesConfig {
    bool enableSavedGames = true;
    bool debugLogging = true;  // the client logs every request and answer
};

class IGameServices {
public:
    using Bytes = std::vector<std::uint8_t>;
    using AuthenticateCallback = std::function<void(bool success)>;
    using OpenCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
    using ReadCallback = std::function<void(SavedGameRequestStatus, const Bytes&)>;
    using CommitCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
    using ReportCallback = std::function<void(bool success)>;

    virtual ~IGameServices() = default;

    // Configures the client and makes it the active social platform.
    virtual void Activate(const GameServicesConfig& config) = 0;
    virtual bool activated() const = 0;
    // Signs the local player in.
    virtual void Authenticate(AuthenticateCallback callback) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                                     ConflictResolutionStrategy strategy,
                                                     OpenCallback callback) = 0;
    virtual void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) = 0;
    virtual void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                              Bytes data, CommitCallback callback) = 0;
    // Keeps the best score per leaderboard.
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId,
                             ReportCallback callback) = 0;
    // Asks for the leaderboards screen: onShowLeaderboards is raised on a later frame.
    virtual void ShowLeaderboardUI() = 0;

    // Runs the answers queued before the current frame (GameServicesPollSystem calls it).
    virtual void DeliverCallbacks() = 0;
    // At quit, when no frame will follow: runs every pending answer, and those they queue in turn,
    // so that a save started by the last frames (open, then commit) still reaches the slot.
    virtual void FinishPendingRequests() = 0;

    // Raised when the leaderboards screen was asked for; the game answers with its leaderboard panel.
    Event<> onShowLeaderboards;
};

// Answers waiting for a later frame, shared by the implementations.
class GameServicesCallbackQueue {
public:
    // Queues `answer` for the first delivery in a frame after the current one.
    void Post(std::function<void()> answer);
    // Runs, in order, the answers posted before the current frame; those posted meanwhile wait.
    void Deliver();
    // Runs every pending answer and those they post, for at most `rounds` rounds.
    void DeliverAll(int rounds = 16);
    std::size_t pending() const { return m_pending.size(); }

private:
    struct Pending {
        std::int64_t frame;
        std::function<void()> answer;
    };
    static void Run(std::vector<Pending>& due);
    std::vector<Pending> m_pending;
};

// Delivers the game services' answers in the input phase of every frame.
class GameServicesPollSystem final : public EngineSystem {
public:
    int order() const override { return -40; }
    void OnInput() override;
};

// Sets `services` as the engine's IGameServices and adds the system that delivers its answers.
void InstallGameServices(Engine& engine, std::unique_ptr<IGameServices> services);

}  // namespace engine
