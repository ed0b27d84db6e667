// zracer: the game's entry point.
//
//   zracer [--headless] [--frames N] [--seed S] [--data-dir DIR] [--scene NAME] [--assets DIR]
//          [--size WxH] [--safe-area] [--no-vsync] [--screenshot FILE] [--ads ready|none|fail]
//   zracer [--headless] --autopilot [--races N] [--no-upgrades] ...   plays N races (1 by default)
//                                   with the autopilot finger through the garage, the race and the
//                                   results screen, one JSON line per race; with --ads ready given
//                                   it watches the offered videos, otherwise it claims plainly;
//                                   it buys upgrades in the garage unless --no-upgrades
//   zracer --check-data [FILE]      validates a design file (the shipped one by default)
//
// The profile (a SQLite preference store) and the log file zracer.log live in the user data
// folder: --data-dir, else $XDG_DATA_HOME/ZRacer/ZRacer (~/.local/share/ZRacer/ZRacer).
//
// Windowed (the default): an SDL window (portrait 540x960 unless --size), resizable and high-DPI
// aware, with the 3D renderer and the UI; the mouse is the finger. Frames are paced by vsync and
// the game's target frame rate. Closing the window or quitting from the game runs the quit hooks.
// --frames N closes it after N frames; --screenshot FILE writes frame N (30 by default) as a PNG,
// with a fixed frame time of 1/60 s so the picture is repeatable (SDL_VIDEODRIVER=offscreen works
// without a display). --safe-area simulates a phone notch. --scene opens another registered scene
// ("render-gallery" shows the renderer, "ui-gallery" the UI toolkit, "panels-popup", "panels-quit"
// and the other "panels-" scenes of game/content/PanelGallery.h the framework's panels).
//
// Rewarded videos are the game's own house ads on desktop. --ads ready (the default) plays them,
// --ads none never has one ready, --ads fail has one ready that always fails to play; --scene
// house-ad plays one over a stand-in garage as soon as it is ready (after 1.5 s).
// --log-console adds the tester's on-screen log: a "LOGS" button at the top left that lists the log.
// --consent-host URL asks the privacy-consent question of another host (scheme and host, e.g.
// http://127.0.0.1:8080) instead of the build's.
//
// Sign-in, the cloud save slot and the leaderboards are a local service in a cloud folder: --cloud-dir
// DIR (two installs given one folder, or a folder synced between machines, share the save), else
// "<user data folder>-cloud" beside it. --cloud-sign-in-fails makes every sign-in fail, to play offline.
//
// Headless runs the frame loop with a fixed frame time of 1/60 s, no window and no renderer, and
// exits after N frames (600 by default) printing how many frames ran, the active scene and the
// application state reached. The start-up sequence (sign-in, profile choice) takes about 4 s of it.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DesktopGameServices.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/HouseAdService.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "engine/platform/UserDataFolder.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "game/app/ExecutionOrder.h"
#include "game/app/States.h"
#include "game/app/TypeName.h"
#include "game/audio/GameAudio.h"
#include "game/audio/RecordingGameAudio.h"
#include "game/content/Content.h"
#include "game/content/Layers.h"
#include "game/content/PanelGallery.h"
#include "game/content/RenderGallery.h"
#include "game/content/UiGallery.h"
#include "game/data/DataCheck.h"
#include "game/diagnostics/DebugLogManager.h"
#include "game/race/Autopilot.h"
#include "game/services/SimpleGDPR.h"

namespace {

struct Options {
    bool headless = false;
    int frames = -1;
    std::optional<std::uint32_t> seed;
    std::string dataDir;
    std::string scene = "Start";
    std::string assets;
    int width = 540;  // window size, screen coordinates
    int height = 960;
    bool safeArea = false;
    bool vsync = true;
    std::string screenshot;
    bool checkData = false;
    std::string checkDataFile;  // empty: the shipped design file
    engine::AdMode ads = engine::AdMode::Ready;
    bool adsGiven = false;    // --ads was on the command line
    std::string consentHost;  // empty: the build's
    std::string cloudDir;     // empty: a folder beside the user data
    bool cloudSignInFails = false;
    bool autopilot = false;
    int races = 1;
    bool buyUpgrades = true;
    bool logConsole = false;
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
                 "[--assets DIR] [--size WxH] [--safe-area] [--no-vsync] [--screenshot FILE]\n"
                 "              [--ads ready|none|fail] [--consent-host URL] [--cloud-dir DIR] "
                 "[--cloud-sign-in-fails] [--log-console] [--autopilot [--races N] [--no-upgrades]]\n"
                 "       zracer --check-data [FILE]\n");
    return 2;
}

// The engine's subsystems and the desktop services; the screen size stands in for the window's
// drawable when headless.
void InstallPlatform(engine::Engine& engine, const Options& opt, bool pollSdl) {
    // The game's project settings come first: physics worlds copy the collision matrix when made.
    game::layers::InstallLayers();
    game::execution_order::Install(engine);
    engine::DesktopServicesOptions services;
    services.headlessWidth = opt.width;
    services.headlessHeight = opt.height;
    if (opt.safeArea) services.safeArea = engine::NOTCH_INSETS;
    // Sound is heard in a played window only; headless runs and screenshots record it.
    services.audioDevice = !opt.headless && opt.screenshot.empty();
    engine::InstallDesktopServices(engine, services);
    engine::HouseAdOptions ads;
    ads.mode = opt.ads;
    engine::InstallHouseAds(engine, ads);
    engine::InstallGameServices(engine,
                                std::make_unique<engine::DesktopGameServices>(
                                    engine::DesktopGameServicesOptions{opt.cloudDir, opt.cloudSignInFails}));
    // The profile and the device settings live in the preference store under the user data folder.
    engine.services().Set<engine::IPrefsStore>(engine::SqlitePrefsStore::OpenDefault());
    if (services.audioDevice)
        game::InstallGameAudio(engine, game::MakeGameAudio(engine));
    else
        game::InstallGameAudio(engine, std::make_unique<game::RecordingGameAudio>());
    engine::InputSystem::Install(engine, pollSdl);
    engine::RenderSystem::Install(engine);
}

// No frame follows the quit: the profile upload that the quit save started is finished here.
void FinishGameServices(engine::Engine& engine) {
    if (auto* services = engine.services().Get<engine::IGameServices>()) services->FinishPendingRequests();
}

void RegisterScenes() {
    game::RegisterGameContent();
    game::RegisterRenderGalleryScene();
    game::RegisterUiGalleryScene();
    game::RegisterPanelGalleryScenes();
}

// The tester's log console: records the log from start-up and draws its "LOGS" button in every
// scene. Players never get it; a tester starts the game with --log-console.
void InstallLogConsole(engine::Engine& engine, const Options& opt) {
    if (!opt.logConsole) return;
    engine::SceneObject* o = engine.CreateObject("DebugLogManager");
    engine.DontDestroyOnLoad(o);
    o->AddComponent<game::DebugLogManager>();
}

// The autopilot finger: it lives through scene loads and prints one JSON line per race.
void InstallAutopilot(engine::Engine& engine, const Options& opt) {
    if (!opt.autopilot) return;
    engine::SceneObject* o = engine.CreateObject("Autopilot");
    engine.DontDestroyOnLoad(o);
    auto* pilot = o->AddComponent<game::Autopilot>();
    pilot->races = opt.races;
    // Videos are watched when the run asks for ready ads; by default the finger claims plainly.
    pilot->watchAds = opt.adsGiven && opt.ads == engine::AdMode::Ready;
    pilot->buyUpgrades = opt.buyUpgrades;
    pilot->onRaceResult = [](const game::AutopilotRaceResult& r) {
        std::printf("%s\n", r.ToJson().c_str());
        std::fflush(stdout);
    };
}

bool ParseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 &&
           w <= 8192 && h <= 8192;
}

int RunWindowed(const Options& opt) {
    const bool capture = !opt.screenshot.empty();
    // A screenshot needs no display: SDL's offscreen driver renders through EGL.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (capture && (!driver || !*driver) && (!display || !*display) && (!wayland || !*wayland))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");

    engine::WindowConfig wc;
    wc.width = opt.width;
    wc.height = opt.height;
    wc.vsync = opt.vsync && !capture;
    auto window = engine::Window::Create(wc);
    if (!window) {
        std::fprintf(stderr,
                     "zracer: no window could be opened (see the log); --headless runs without one\n");
        return 1;
    }

    engine::EngineConfig config;
    engine::ManualClock* manual = nullptr;
    if (capture) {
        auto clock = std::make_unique<engine::ManualClock>();
        manual = clock.get();
        config.clock = std::move(clock);
    }
    config.seed = opt.seed;
    engine::Engine engine(std::move(config));
    InstallPlatform(engine, opt, true);
    RegisterScenes();
    engine.scenes().LoadScene(opt.scene);
    InstallLogConsole(engine, opt);
    InstallAutopilot(engine, opt);

    auto* app = engine.services().Get<engine::IApplication>();
    const int frames = opt.frames >= 0 ? opt.frames : (capture ? 30 : -1);
    constexpr double FRAME_TIME = 1.0 / 60.0;
    using Clock = std::chrono::steady_clock;
    int ran = 0;
    bool saved = !capture;
    while (!engine.quitRequested() && (frames < 0 || ran < frames)) {
        const auto frameStart = Clock::now();
        if (manual) manual->Advance(FRAME_TIME);
        engine.RunFrame();
        ++ran;
        if (capture && ran == std::max(frames, 1)) saved = window->SavePng(opt.screenshot);
        window->Swap();
        // Pace to the game's target frame rate (vsync may already hold us to the display's).
        const int fps = app ? app->targetFrameRate() : -1;
        if (!capture && fps > 0)
            std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / fps));
    }
    if (capture && frames == 0) saved = window->SavePng(opt.screenshot);
    engine.RunApplicationQuit();
    FinishGameServices(engine);
    if (capture) {
        if (!saved) return 1;
        std::printf("screenshot: %s after %d frames\n", opt.screenshot.c_str(), ran);
    }
    return 0;
}

int RunHeadless(const Options& opt) {
    engine::EngineConfig config;
    auto clock = std::make_unique<engine::ManualClock>();
    engine::ManualClock* manual = clock.get();
    config.clock = std::move(clock);
    config.seed = opt.seed;
    engine::Engine engine(std::move(config));
    InstallPlatform(engine, opt, false);
    RegisterScenes();
    engine.scenes().LoadScene(opt.scene);
    InstallLogConsole(engine, opt);
    InstallAutopilot(engine, opt);
    // The autopilot quits after its last race; the frame limit only guards against a stuck run
    // (a race, its garage and its results take well under 12 minutes).
    const int frames = opt.frames >= 0 ? opt.frames : opt.autopilot ? (opt.races + 1) * 60 * 60 * 12 : 600;
    constexpr double FRAME_TIME = 1.0 / 60.0;
    int ran = 0;
    for (; ran < frames && !engine.quitRequested(); ++ran) {
        manual->Advance(FRAME_TIME);
        engine.RunFrame();
    }
    // The state is read before the quit hooks run: what the run reached, not what quitting left.
    const game::BaseState* state = game::States::current();
    const std::string stateName = state ? game::ClassNameOf(typeid(*state)) : "none";
    engine.RunApplicationQuit();
    FinishGameServices(engine);
    if (!opt.autopilot)
        std::printf("headless: ran %d frames, scene '%s', state %s\n", ran,
                    engine.scenes().activeSceneName().c_str(), stateName.c_str());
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
        } else if (a == "--autopilot") {
            opt.autopilot = true;
        } else if (a == "--races") {
            if (!value(v) || !ParseNumber(v, opt.races) || opt.races < 1)
                return Usage("--races needs a count of 1 or more");
        } else if (a == "--no-upgrades") {
            opt.buyUpgrades = false;
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber(v, opt.frames) || opt.frames < 0)
                return Usage("--frames needs a count");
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
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, opt.width, opt.height))
                return Usage("--size needs WxH, e.g. 540x960");
        } else if (a == "--safe-area") {
            opt.safeArea = true;
        } else if (a == "--no-vsync") {
            opt.vsync = false;
        } else if (a == "--screenshot") {
            if (!value(v)) return Usage("--screenshot needs a file");
            opt.screenshot = v;
        } else if (a == "--ads") {
            if (!value(v) || !engine::ParseAdMode(v, opt.ads))
                return Usage("--ads needs ready, none or fail");
            opt.adsGiven = true;
        } else if (a == "--consent-host") {
            if (!value(v) || !(v.starts_with("http://") || v.starts_with("https://")))
                return Usage("--consent-host needs an http or https address");
            opt.consentHost = v;
        } else if (a == "--cloud-dir") {
            if (!value(v) || v.empty()) return Usage("--cloud-dir needs a folder");
            opt.cloudDir = v;
        } else if (a == "--log-console") {
            opt.logConsole = true;
        } else if (a == "--cloud-sign-in-fails") {
            opt.cloudSignInFails = true;
        } else if (a == "--check-data") {
            opt.checkData = true;
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) opt.checkDataFile = args[++i];
        } else {
            return Usage(("unknown option " + std::string(a)).c_str());
        }
    }
    if (!opt.assets.empty()) engine::Resources::SetAssetsRoot(opt.assets);
    if (!opt.consentHost.empty()) game::SimpleGDPR::SetHost(opt.consentHost);
    if (opt.checkData) return game::RunDataCheck(opt.checkDataFile);
    // The user data folder holds the preference store and the log file.
    if (!opt.dataDir.empty()) engine::SetUserDataFolder(opt.dataDir);
    engine::log::InitFile(engine::UserDataFolder() / "zracer.log");
    if (opt.headless && !opt.screenshot.empty())
        return Usage("--screenshot needs the renderer; drop --headless");
    return opt.headless ? RunHeadless(opt) : RunWindowed(opt);
}
