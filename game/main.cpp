// zracer: the game's entry point.
//
//   zracer --headless [--frames N] [--seed S] [--data-dir DIR] [--scene NAME] [--assets DIR]
//
// Headless runs the frame loop with a fixed frame time of 1/60 s, no window and no renderer, and
// exits after N frames (600 by default) printing how many frames ran.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/content/Content.h"

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    std::optional<std::uint32_t> seed;
    std::string dataDir;
    std::string scene = "Start";
    std::string assets;
};

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

int Usage(const char* problem) {
    std::fprintf(stderr, "zracer: %s\n", problem);
    std::fprintf(stderr,
                 "usage: zracer [--headless] [--frames N] [--seed S] [--data-dir DIR] [--scene NAME] "
                 "[--assets DIR]\n");
    return 2;
}

int RunHeadless(const Options& opt) {
    engine::EngineConfig config;
    auto clock = std::make_unique<engine::ManualClock>();
    engine::ManualClock* manual = clock.get();
    config.clock = std::move(clock);
    config.seed = opt.seed;
    engine::Engine engine(std::move(config));
    game::RegisterGameContent();
    engine.scenes().LoadScene(opt.scene);
    const int frames = opt.frames < 0 ? 600 : opt.frames;
    constexpr double FRAME_TIME = 1.0 / 60.0;
    int ran = 0;
    for (; ran < frames && !engine.quitRequested(); ++ran) {
        manual->Advance(FRAME_TIME);
        engine.RunFrame();
    }
    engine.RunApplicationQuit();
    std::printf("headless: ran %d frames, scene '%s'\n", ran, engine.scenes().activeSceneName().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string_view v;
        if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber(v, opt.frames) || opt.frames < 0) return Usage("--frames needs a count");
        } else if (a == "--seed") {
            std::uint32_t s = 0;
            if (!value(v) || !ParseNumber(v, s)) return Usage("--seed needs a number");
            opt.seed = s;
        } else if (a == "--data-dir") {
            if (!value(v)) return Usage("--data-dir needs a folder");
            opt.dataDir = v;
        } else if (a == "--scene") {
            if (!value(v)) return Usage("--scene needs a name");
            opt.scene = v;
        } else if (a == "--assets") {
            if (!value(v)) return Usage("--assets needs a folder");
            opt.assets = v;
        } else {
            return Usage(("unknown option " + std::string(a)).c_str());
        }
    }
    if (!opt.assets.empty()) engine::Resources::SetAssetsRoot(opt.assets);
    // Until the window lands, every run is headless.
    return RunHeadless(opt);
}
