#pragma once
// Screenshots in tests: a hidden window with real GL (SDL's offscreen driver needs no display), an
// engine on a manual clock, and the back buffer read after a few frames and saved as a PNG in
// $ZRACER_SCREENSHOT_DIR (the temporary folder by default) for looking at.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Png.h"
#include "engine/platform/Window.h"

namespace testing_support {

struct Shot {
    std::vector<std::uint8_t> rgba;  // rows top first
    int w = 0, h = 0;
    // The pixel at (x, y) pixels from the top left.
    glm::ivec4 At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixel at fractions of the width and height from the top left.
    glm::ivec4 AtFraction(float fx, float fy) const { return At(int(fx * w), int(fy * h)); }
};

inline std::filesystem::path ScreenshotDir() {
    const char* dir = std::getenv("ZRACER_SCREENSHOT_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

// Reads the frame just drawn in `window` and saves it as `name` in ScreenshotDir().
inline Shot SaveFrame(engine::Window& window, const std::string& name) {
    Shot s;
    s.rgba = window.ReadPixels(s.w, s.h);
    EXPECT_TRUE(engine::WritePng(ScreenshotDir() / name, s.rgba.data(), s.w, s.h)) << name;
    return s;
}

class ScreenshotFixture : public ::testing::Test {
protected:
    // Opens the hidden window of that size; false (the test skips) without an OpenGL context.
    bool Open(int width, int height) {
        engine_.reset();
        window_.reset();
        window_ = engine::Window::CreateHidden(width, height);
        if (!window_) return false;
        engine::EngineConfig cfg;
        auto clock = std::make_unique<engine::ManualClock>();
        clock_ = clock.get();
        cfg.clock = std::move(clock);
        cfg.seed = 1;
        engine_ = std::make_unique<engine::Engine>(std::move(cfg));
        return true;
    }
    void TearDown() override {
        engine_.reset();
        window_.reset();
    }
    void Frames(int n, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            clock_->Advance(seconds);
            engine_->RunFrame();
        }
    }
    // Reads the frame just drawn and saves it as `name`.
    Shot Capture(const std::string& name) { return SaveFrame(*window_, name); }
    engine::Engine& E() { return *engine_; }

    std::unique_ptr<engine::Window> window_;
    engine::ManualClock* clock_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
