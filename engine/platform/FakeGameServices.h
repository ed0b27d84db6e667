/*
 * Fixes the outcome of each request at the moment of the call: the fail flags are read, the
 * recorded state and slots are updated, and a closure holding the result goes into m_answers. The
 * game's callback runs once DeliverCallbacks or FinishPendingRequests drains that queue, so a flag
 * flipped in between does not alter an answer already posted. Reads, commits and the slot text
 * helpers share the slots map, so a commit is visible to a read made straight after it, before
 * either callback has run. No method checks sign-in or isOpen, which leaves the order of calls to
 * the test.
 */
#pragma once
// A fake of the game services for tests: each step (sign-in, open, read, commit, report) can be made
// to fail, reads answer with chosen bytes, and every request is recorded. Answers arrive on a later
// frame through the same queue as the real service's.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/GameServices.h"

namespace engine {

class FakeGameServices final : public IGameServices {
public:
    void Activate(const GameServicesConfig& config) override {
        ++activations;
        lastConfig = config;
    }
    bool activated() const override { return activations > 0; }
    void Authenticate(AuthenticateCallback callback) override {
        ++signInAttempts;
        const bool ok = !failSignIn;
        // A success sticks: a later failing attempt answers false but leaves IsAuthenticated true.
        // The state changes here at once, before the callback is delivered.
        authenticated = authenticated || ok;
        m_answers.Post([callback = std::move(callback), ok] { callback(ok); });
    }
    bool IsAuthenticated() const override { return authenticated; }
    void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource,
                                             ConflictResolutionStrategy strategy,
                                             OpenCallback callback) override {
        opens.push_back({filename, strategy});
        SavedGameMetadata meta;
        meta.filename = filename;
        meta.isOpen = !failOpen;
        // Taken after the push_back, so the first open gets 1 and the second 2; 0 stays the mark
        // of metadata that no open produced.
        meta.openId = opens.size();
        const auto status = failOpen ? failure : SavedGameRequestStatus::Success;
        m_answers.Post([callback = std::move(callback), status, meta] { callback(status, meta); });
    }
    void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) override {
        ++reads;
        const auto status = failRead ? failure : SavedGameRequestStatus::Success;
        // Indexing a name that has no slot adds an empty one, so such a read succeeds with zero
        // bytes. The bytes are copied now, and a commit made before delivery does not change them.
        Bytes data = failRead ? Bytes{} : slots[game.filename];
        m_answers.Post([callback = std::move(callback), status, data] { callback(status, data); });
    }
    void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update, Bytes data,
                      CommitCallback callback) override {
        // Copied before data is moved into the slot below. Failing commits are recorded as well,
        // while their slot keeps its old bytes.
        commits.push_back(data);
        SavedGameMetadata meta = game;
        meta.isOpen = false;
        if (update.description) meta.description = *update.description;
        const auto status = failCommit ? failure : SavedGameRequestStatus::Success;
        if (!failCommit) slots[game.filename] = std::move(data);
        m_answers.Post([callback = std::move(callback), status, meta] { callback(status, meta); });
    }
    void ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback callback) override {
        reports.push_back({leaderboardId, score});
        const bool ok = !failReport;
        m_answers.Post([callback = std::move(callback), ok] { callback(ok); });
    }
    void ShowLeaderboardUI() override {
        ++leaderboardRequests;
        m_answers.Post([this] { onShowLeaderboards.Invoke(); });
    }
    void DeliverCallbacks() override { m_answers.Deliver(); }
    void FinishPendingRequests() override { m_answers.DeliverAll(); }

    // The bytes of a slot, as UTF-8 text.
    std::string SlotText(const std::string& name) {
        // Indexing instead of find is why this method is not const: an unknown name gives an empty
        // text and leaves an empty slot behind.
        const Bytes& b = slots[name];
        return std::string(b.begin(), b.end());
    }
    void SetSlotText(const std::string& name, const std::string& text) {
        slots[name] = Bytes(text.begin(), text.end());
    }
    std::size_t pendingAnswers() const { return m_answers.pending(); }

    bool failSignIn = false, failOpen = false, failRead = false, failCommit = false, failReport = false;
    // Used by open, read and commit; a failing sign-in or score report just answers false.
    SavedGameRequestStatus failure = SavedGameRequestStatus::InternalError;  // the status of a failing step
    bool authenticated = false;
    std::map<std::string, Bytes> slots;

    int activations = 0;
    GameServicesConfig lastConfig;
    int signInAttempts = 0;
    std::vector<std::pair<std::string, ConflictResolutionStrategy>> opens;
    int reads = 0;
    std::vector<Bytes> commits;
    std::vector<std::pair<std::string, std::int64_t>> reports;
    int leaderboardRequests = 0;

private:
    GameServicesCallbackQueue m_answers;
};

}  // namespace engine
