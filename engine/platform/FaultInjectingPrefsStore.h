#pragma once
// A preference store that wraps another and fails on command, for tests of the game's preference
// layer: reads (HasKey, Get*), writes (Set*, Delete*) or flushes throw PrefsError while switched on,
// or for the next N calls. A failed call does not reach the wrapped store. Every call is counted,
// failed or not.
//
//   auto store = std::make_unique<FaultInjectingPrefsStore>(std::make_unique<MemoryPrefsStore>());
//   store->FailNext(PrefsOp::Flush);   // the next Flush throws, later ones work

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/PrefsStore.h"

namespace engine {

enum class PrefsOp { Read = 0, Write = 1, Flush = 2 };

class FaultInjectingPrefsStore final : public IPrefsStore {
public:
    explicit FaultInjectingPrefsStore(std::unique_ptr<IPrefsStore> inner);

    // Every call of `op` fails while on.
    void SetFailing(PrefsOp op, bool failing);
    // The next `count` calls of `op` fail, then calls work again (unless SetFailing is on).
    void FailNext(PrefsOp op, int count = 1);
    // Calls of `op` since construction or ResetCounts, failed ones included.
    int callCount(PrefsOp op) const { return m_state[Index(op)].calls; }
    int failureCount(PrefsOp op) const { return m_state[Index(op)].failures; }
    void ResetCounts();
    IPrefsStore& inner() { return *m_inner; }

    bool HasKey(std::string_view key) override;
    int GetInt(std::string_view key, int defaultValue = 0) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Flush() override;

private:
    struct OpState {
        bool failing = false;
        int failNext = 0;
        int calls = 0;
        int failures = 0;
    };
    static std::size_t Index(PrefsOp op) { return static_cast<std::size_t>(op); }
    // Counts the call and throws when it is to fail.
    void Enter(PrefsOp op, std::string_view what, std::string_view key);

    std::unique_ptr<IPrefsStore> m_inner;
    std::array<OpState, 3> m_state{};
};

}  // namespace engine
