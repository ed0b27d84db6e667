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

namespace apptest {

struct LogEntry {
    std::string message;
    engine::LogType type;
};

class AppHarness : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetConsoleEnabled(false);
        engine::EngineConfig config;
        auto clock = std::make_unique<engine::ManualClock>();
        clock_ = clock.get();
        config.clock = std::move(clock);
        config.seed = 1234;
        engine_ = std::make_unique<engine::Engine>(std::move(config));
        engine::log::AddStreamHandler(this,
                                      [this](const std::string& m, const std::string&, engine::LogType t) {
                                          std::lock_guard lock(logMutex_);  // pool threads log too
                                          logs_.push_back({m, t});
                                      });
    }
    void TearDown() override {
        engine::log::RemoveStreamHandler(this);
        engine_.reset();
        engine::log::SetConsoleEnabled(true);
    }

    // One frame `dt` seconds after the previous one.
    void Frame(double dt = 1.0 / 60.0) {
        clock_->Advance(dt);
        engine_->RunFrame();
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    int CountLogs(const std::string& text) const {
        std::lock_guard lock(logMutex_);
        return static_cast<int>(std::count_if(logs_.begin(), logs_.end(), [&](const LogEntry& e) {
            return e.message.find(text) != std::string::npos;
        }));
    }
    bool Logged(const std::string& text) const { return CountLogs(text) > 0; }
    const LogEntry* FindLog(const std::string& text) const {
        std::lock_guard lock(logMutex_);
        for (const auto& e : logs_)
            if (e.message.find(text) != std::string::npos) return &e;
        return nullptr;
    }

    engine::ManualClock* clock_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<LogEntry> logs_;
    mutable std::mutex logMutex_;
};

}  // namespace apptest
