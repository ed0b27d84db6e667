#pragma once
// A test engine on a manual clock: Frame() advances the clock by one frame time and runs a frame.

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace testing_support {

class EngineFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override {
        engine::EngineConfig config;
        auto clock = std::make_unique<engine::ManualClock>();
        clock_ = clock.get();
        config.clock = std::move(clock);
        config.seed = 1234;
        engine_ = std::make_unique<engine::Engine>(std::move(config));
    }
    void TearDown() override { engine_.reset(); }

    void Frame(double seconds = FRAME) {
        clock_->Advance(seconds);
        engine_->RunFrame();
    }
    void Frames(int n, double seconds = FRAME) {
        for (int i = 0; i < n; ++i) Frame(seconds);
    }
    engine::Engine& E() { return *engine_; }

    engine::ManualClock* clock_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
