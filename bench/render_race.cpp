// The rendered race frame: the game booted as the executable boots it (the "Start" scene, the state
// machine, "Main" with its garage canvas and race world), the autopilot pressing ride and steering
// through a whole race of track 1 with its bots, drawn at 540x960 on whatever GL the machine has
// (Mesa llvmpipe here; SDL's offscreen driver when there is no display), at quality 0 (no shadows,
// no multisampling) or 1 (both).
//
// Every race frame is timed. The figures come from the busiest stretch of the race: the 121 frames
// centred on the frame with the most renderers and live particles in view (bots, a whole pattern
// window ahead, tyre smoke and nitro). For them: the main thread's CPU time and the wall time per
// frame (median and maximum), and the 3D draw calls (median and maximum). Beside them, in the same
// run and the same window, the floor: frames of an empty scene (one camera over nothing, no UI)
// before and after the race, and the ratio of the two medians.
//
// ZRACER_BENCH_PNG=FILE saves the busiest frame seen so far (after it was timed), to look at.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/FakeGameServices.h"
#include "engine/platform/FakeServices.h"
#include "engine/platform/HouseAdService.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/app/ExecutionOrder.h"
#include "game/audio/GameAudio.h"
#include "game/audio/RecordingGameAudio.h"
#include "game/content/Content.h"
#include "game/content/Layers.h"
#include "game/race/Autopilot.h"
#include "game/race/GameController.h"

namespace {

using namespace engine;

constexpr double FRAME = 1.0 / 60.0;
constexpr int HALF_WINDOW = 60;          // frames either side of the busiest one
constexpr int FLOOR_FRAMES = 240;        // frames of the empty scene
constexpr int MAX_FRAMES = 60 * 60 * 8;  // a stuck race gives up after 8 minutes of game time

struct FrameSample {
    double cpuMs = 0.0;   // main thread
    double wallMs = 0.0;  // main thread's wall clock, the rasterising threads included by glFinish
    int drawCalls = 0;
    int triangles = 0;
    int load = 0;  // renderers in view plus live particles in view
};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// One frame as the game's loop runs it, with a fixed frame time, the GL work finished and the
// buffers swapped. `beforeSwap` runs untimed between the two (the back buffer still holds the frame).
template <class F>
FrameSample TimedFrame(Engine& engine, ManualClock& clock, Window& window, F&& beforeSwap) {
    using Clock = std::chrono::steady_clock;
    auto wall0 = Clock::now();
    double cpu0 = ThreadCpuMs();
    clock.Advance(FRAME);
    engine.RunFrame();
    glFinish();
    FrameSample s;
    s.cpuMs = ThreadCpuMs() - cpu0;
    s.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall0).count();
    if (RenderSystem* r = RenderSystem::Current()) {
        s.drawCalls = r->stats().drawCalls;
        s.triangles = r->stats().triangles;
    }
    beforeSwap(s);
    wall0 = Clock::now();
    cpu0 = ThreadCpuMs();
    window.Swap();
    s.cpuMs += ThreadCpuMs() - cpu0;
    s.wallMs += std::chrono::duration<double, std::milli>(Clock::now() - wall0).count();
    return s;
}

FrameSample TimedFrame(Engine& engine, ManualClock& clock, Window& window) {
    return TimedFrame(engine, clock, window, [](FrameSample&) {});
}

int LoadInView() {
    int load = 0;
    for (Renderer* r : Renderer::All()) {
        if (!r->isVisible()) continue;
        ++load;
        if (auto* ps = dynamic_cast<ParticleSystem*>(r)) load += ps->particleCount();
    }
    return load;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Max(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

void InstallServices(Engine& engine, int quality) {
    game::layers::InstallLayers();
    game::execution_order::Install(engine);
    DesktopServicesOptions services;
    services.audioDevice = false;
    InstallDesktopServices(engine, services);
    // The consent check answers "not in the EEA" at once, so no privacy panel covers the race.
    auto http = std::make_unique<FakeHttpClient>();
    for (int i = 0; i < 8; ++i) {
        HttpResponse r;
        r.status = 200;
        const std::string body = R"({"is_request_in_eea_or_unknown":false})";
        r.body.assign(body.begin(), body.end());
        http->answers.push_back(r);
    }
    engine.services().Set<IHttpClient>(std::move(http));
    InstallHouseAds(engine, HouseAdOptions{});
    InstallGameServices(engine, std::make_unique<FakeGameServices>());
    engine.services().Set<IPrefsStore>(std::make_unique<MemoryPrefsStore>());
    game::InstallGameAudio(engine, std::make_unique<game::RecordingGameAudio>());
    InputSystem::Install(engine, false);
    RenderSystem::Install(engine);
    engine.services().Get<IApplication>()->SetQualityLevel(quality, true);
}

std::unique_ptr<Engine> MakeEngine(ManualClock*& clock) {
    EngineConfig config;
    auto c = std::make_unique<ManualClock>();
    clock = c.get();
    config.clock = std::move(c);
    config.seed = 7;
    return std::make_unique<Engine>(std::move(config));
}

// The floor: the same window, engine and render system with one camera over an empty world.
std::vector<FrameSample> EmptySceneFrames(Window& window, int quality) {
    ManualClock* clock = nullptr;
    auto engine = MakeEngine(clock);
    InstallServices(*engine, quality);
    SceneObject* cam = engine->CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
    engine->CreateObject("Sun")->AddComponent<Light>();
    for (int i = 0; i < 30; ++i) TimedFrame(*engine, *clock, window);
    std::vector<FrameSample> out;
    for (int i = 0; i < FLOOR_FRAMES; ++i) out.push_back(TimedFrame(*engine, *clock, window));
    return out;
}

struct RaceFrames {
    std::vector<FrameSample> frames;  // from the first racing frame to the finish
    bool finished = false;
};

RaceFrames WholeRace(Window& window, int quality) {
    ManualClock* clock = nullptr;
    auto engine = MakeEngine(clock);
    InstallServices(*engine, quality);
    game::RegisterGameContent();
    engine->scenes().LoadScene("Start");
    SceneObject* o = engine->CreateObject("Autopilot");
    engine->DontDestroyOnLoad(o);
    o->AddComponent<game::Autopilot>();
    RaceFrames run;
    auto* app = engine->services().Get<IApplication>();
    const char* png = std::getenv("ZRACER_BENCH_PNG");
    int bestLoad = -1;
    for (int i = 0; i < MAX_FRAMES && !engine->quitRequested(); ++i) {
        // The game sets the quality from the profile once it has loaded; the bench's wins.
        if (app->qualityLevel() != quality) app->SetQualityLevel(quality, true);
        game::GameController* gc = game::GameController::Instance();
        const bool racing = gc && gc->currentState() == game::GameState::Racing;
        const FrameSample s = TimedFrame(*engine, *clock, window, [&](FrameSample& f) {
            if (!racing) return;
            f.load = LoadInView();
            if (png && f.load > bestLoad) {
                bestLoad = f.load;
                window.SavePng(png);
            }
        });
        if (!racing) {
            // The race's end (the autopilot's own report comes later, from the next garage).
            if (!run.frames.empty()) {
                run.finished = gc && gc->currentState() == game::GameState::RaceFinished;
                break;
            }
            continue;
        }
        run.frames.push_back(s);
    }
    return run;
}

void Report(benchmark::State& state, const std::string& prefix, const std::vector<FrameSample>& frames) {
    std::vector<double> cpu, wall, draws, triangles, load;
    for (const FrameSample& s : frames) {
        cpu.push_back(s.cpuMs);
        wall.push_back(s.wallMs);
        draws.push_back(s.drawCalls);
        triangles.push_back(s.triangles);
        load.push_back(s.load);
    }
    state.counters[prefix + "cpu_median_ms"] = Median(cpu);
    state.counters[prefix + "cpu_max_ms"] = Max(cpu);
    state.counters[prefix + "wall_median_ms"] = Median(wall);
    state.counters[prefix + "wall_max_ms"] = Max(wall);
    state.counters[prefix + "draws_median"] = Median(draws);
    state.counters[prefix + "draws_max"] = Max(draws);
    state.counters[prefix + "triangles_median"] = Median(triangles);
    if (prefix != "floor_") state.counters[prefix + "in_view_max"] = Max(load);
}

void BM_RaceFrame(benchmark::State& state) {
    log::SetConsoleEnabled(false);
    const int quality = static_cast<int>(state.range(0));
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!driver || !*driver) && !std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    WindowConfig wc;
    wc.width = 540;
    wc.height = 960;
    wc.hidden = true;
    wc.vsync = false;
    auto window = Window::Create(wc);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        // The floor is measured before and after the race, so a machine busier during one half of
        // the run moves both figures alike.
        std::vector<FrameSample> floor = EmptySceneFrames(*window, quality);
        const RaceFrames race = WholeRace(*window, quality);
        const std::vector<FrameSample> after = EmptySceneFrames(*window, quality);
        floor.insert(floor.end(), after.begin(), after.end());
        if (race.frames.empty()) {
            state.SkipWithError("the race never started");
            return;
        }
        const auto busiest =
            std::max_element(race.frames.begin(), race.frames.end(),
                             [](const FrameSample& a, const FrameSample& b) { return a.load < b.load; });
        const auto at = busiest - race.frames.begin();
        const auto from = std::max<std::ptrdiff_t>(0, at - HALF_WINDOW);
        const auto to =
            std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(race.frames.size()), at + HALF_WINDOW + 1);
        const std::vector<FrameSample> peak(race.frames.begin() + from, race.frames.begin() + to);
        Report(state, "floor_", floor);
        Report(state, "busy_", peak);
        Report(state, "race_", race.frames);
        state.counters["race_frames"] = static_cast<double>(race.frames.size());
        state.counters["race_finished"] = race.finished ? 1 : 0;
        state.counters["busy_at_frame"] = static_cast<double>(at);
        std::vector<double> fc, pc, fw, pw;
        for (const auto& s : floor) fc.push_back(s.cpuMs), fw.push_back(s.wallMs);
        for (const auto& s : peak) pc.push_back(s.cpuMs), pw.push_back(s.wallMs);
        state.counters["busy_cpu_x_floor"] = Median(fc) > 0 ? Median(pc) / Median(fc) : 0.0;
        state.counters["busy_wall_x_floor"] = Median(fw) > 0 ? Median(pw) / Median(fw) : 0.0;
    }
}
BENCHMARK(BM_RaceFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
