/*
 * Collects messages logged while a test runs into one mutex-guarded list that tests search by
 * substring. The handler is registered under the fixture's own address, so SetUp and TearDown must
 * run in pairs on the same object.
 */
#pragma once
// A booted engine on a manual clock, with the log captured, for the application-frame tests.

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/content/Layers.h"
#include "tests/support/EngineFixture.h"

namespace apptest {

struct LogEntry {
    std::string message;
    engine::LogType type;
};

class AppHarness : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine::log::SetConsoleEnabled(false);
        EngineFixture::SetUp();
        game::layers::InstallLayers();  // the game's project settings, as main installs them
        // Added after the base SetUp and the layers, so messages logged during those steps are not
        // recorded.
        engine::log::AddStreamHandler(this,
                                      [this](const std::string& m, const std::string&, engine::LogType t) {
                                          std::lock_guard lock(logMutex_);  // pool threads log too
                                          logs_.push_back({m, t});
                                      });
    }
    void TearDown() override {
        // Neither this nor SetUp empties logs_, so a test that restarts the fixture still sees the
        // earlier entries unless it clears them.
        engine::log::RemoveStreamHandler(this);
        EngineFixture::TearDown();
        engine::log::SetConsoleEnabled(true);
    }

    int CountLogs(const std::string& text) const {
        std::lock_guard lock(logMutex_);
        return static_cast<int>(std::count_if(logs_.begin(), logs_.end(), [&](const LogEntry& e) {
            return e.message.find(text) != std::string::npos;
        }));
    }
    bool Logged(const std::string& text) const { return CountLogs(text) > 0; }
    // The pointer refers into logs_ and the lock ends on return: use it before anything else is
    // logged, since push_back may move the entries.
    const LogEntry* FindLog(const std::string& text) const {
        std::lock_guard lock(logMutex_);
        for (const auto& e : logs_)
            if (e.message.find(text) != std::string::npos) return &e;
        return nullptr;
    }

    std::vector<LogEntry> logs_;
    mutable std::mutex logMutex_;
};

}  // namespace apptest
