/*
 * Registers a log handler under its own address, copies each entry's message and type into a
 * vector, and lets a test count entries by type or search their text. The handler and both queries
 * take the same mutex, so a test may ask while other threads are still logging.
 */
#pragma once
// Records every log entry while it exists (entries from any thread), with the console silenced.

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace testing_support {

class LogCapture {
public:
    struct Entry {
        std::string message;
        engine::LogType type;
    };
    LogCapture() {
        engine::log::SetConsoleEnabled(false);
        engine::log::AddStreamHandler(this,
                                      [this](const std::string& m, const std::string&, engine::LogType t) {
                                          std::lock_guard lock(mutex);
                                          entries.push_back({m, t});
                                      });
    }
    ~LogCapture() {
        engine::log::RemoveStreamHandler(this);
        engine::log::SetConsoleEnabled(true);
    }
    // The handler captures this object's address, so a copy would have no handler of its own and
    // record nothing.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(engine::LogType type) const {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& e : entries) n += e.type == type;
        return n;
    }
    bool Has(engine::LogType type, const std::string& text) const {
        std::lock_guard lock(mutex);
        for (const auto& e : entries)
            if (e.type == type && e.message.find(text) != std::string::npos) return true;
        return false;
    }

    // Code that reads entries directly must hold this too while other threads may log.
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

}  // namespace testing_support
