/*
 * Gives preference code a store in memory whose contents, counters and failure switches a test can
 * reach directly. The typed getters share one template that checks the read switch before the
 * lookup; the typed setters share one function that checks the write switch, counts and stores.
 * Deleting and flushing obey the write switch too but leave the write counter alone.
 */
#pragma once
// Test helpers for the preference layer: an in-memory store that can be told to fail, and the
// capture of the log stream (tests/support/LogCapture.h).

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "tests/support/LogCapture.h"

namespace testing_support {

// Keeps typed values in a map; counts flushes; throws engine::PrefsError while failReads or
// failWrites is set.
class TestPrefsStore final : public engine::IPrefsStore {
public:
    using Value = std::variant<int, float, std::string>;

    bool HasKey(std::string_view key) override {
        ReadCheck();
        return values.count(std::string(key)) > 0;
    }
    int GetInt(std::string_view key, int d) override { return Get<int>(key, d); }
    float GetFloat(std::string_view key, float d) override { return Get<float>(key, d); }
    std::string GetString(std::string_view key, std::string_view d) override {
        return Get<std::string>(key, std::string(d));
    }
    void SetInt(std::string_view key, int v) override { Set(key, v); }
    void SetFloat(std::string_view key, float v) override { Set(key, v); }
    void SetString(std::string_view key, std::string_view v) override { Set(key, std::string(v)); }
    void DeleteKey(std::string_view key) override {
        WriteCheck();
        values.erase(std::string(key));
    }
    void DeleteAll() override {
        WriteCheck();
        values.clear();
    }
    void Flush() override {
        WriteCheck();
        ++flushes;
    }

    std::map<std::string, Value> values;
    int writes = 0;
    int flushes = 0;
    bool failReads = false;
    bool failWrites = false;

private:
    void ReadCheck() const {
        if (failReads) throw engine::PrefsError("disk I/O error (read)");
    }
    void WriteCheck() const {
        if (failWrites) throw engine::PrefsError("attempt to write a readonly database");
    }
    template <class T>
    T Get(std::string_view key, T d) {
        ReadCheck();
        auto it = values.find(std::string(key));
        // A key held under another type counts as absent: after SetInt("a", 1), GetFloat("a",
        // 2.0f) returns 2.0, with no conversion and no error.
        if (it == values.end() || !std::holds_alternative<T>(it->second)) return d;
        return std::get<T>(it->second);
    }
    void Set(std::string_view key, Value v) {
        // The check comes before the counter and the map, so a refused write leaves both as they
        // were.
        WriteCheck();
        ++writes;
        values[std::string(key)] = std::move(v);
    }
};

}  // namespace testing_support
