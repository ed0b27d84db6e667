// What the renderer's own work costs as a scene grows out of view: a lit, shadowed 540x960 frame
// of 100 boxes in front of the camera, then the same frame with 1,000 and 5,000 more boxes spread
// along the track behind the camera and beyond its far plane (as a race keeps road and patterns
// behind the car and streams them in ahead). Reported per frame: the main thread's CPU time
// (median), the wall time (median) and the draw calls, and each scene's CPU time as a multiple of
// the 100-box scene's, measured in the same run. A renderer that walks every renderer per camera,
// per shadow pass and per visibility pass grows with the hidden boxes; one that looks up what is
// in view does not.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace {

using namespace engine;

constexpr int FRAMES = 200;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Figures {
    double cpuMs = 0.0, wallMs = 0.0;
    int drawCalls = 0;
};

Figures MeasureScene(int hidden) {
    EngineConfig config;
    auto clock = std::make_unique<ManualClock>();
    ManualClock* manual = clock.get();
    config.clock = std::move(clock);
    config.seed = 1;
    Engine engine(std::move(config));
    DesktopServicesOptions services;
    services.audioDevice = false;
    InstallDesktopServices(engine, services);
    engine.services().Get<IApplication>()->SetQualityLevel(1, true);
    RenderSystem& render = RenderSystem::Install(engine);
    SceneObject* cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 6, -10});
    cam->transform()->SetEulerAngles({16, 0, 0});
    cam->AddComponent<Camera>()->farClipPlane = 420.0f;
    engine.CreateObject("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({38, -35, 0});
    auto box = Mesh::Box({1.0f, 1.0f, 1.0f});
    auto mat = Material::Lit({0.8f, 0.6f, 0.3f, 1});
    auto add = [&](glm::vec3 p) {
        SceneObject* o = engine.CreateObject("Box");
        o->transform()->SetPosition(p);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = box;
        r->SetSharedMaterial(mat);
    };
    for (int i = 0; i < 100; ++i)
        add({static_cast<float>(i % 10) * 2.0f - 9.0f, 0.5f, 10.0f + static_cast<float>(i / 10) * 8.0f});
    for (int i = 0; i < hidden; ++i) {
        // Alternately behind the camera (down to 2 km back) and beyond its far plane (up to 4 km on).
        const float t = static_cast<float>(i / 2) / static_cast<float>(std::max(1, hidden / 2));
        const float z = (i % 2 == 0) ? -30.0f - 2000.0f * t : 450.0f + 3500.0f * t;
        add({static_cast<float>(i % 9) * 2.0f - 8.0f, 0.5f, z});
    }
    for (int i = 0; i < 20; ++i) {
        manual->Advance(1.0 / 60.0);
        engine.RunFrame();
    }
    glFinish();
    std::vector<double> cpu, wall;
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < FRAMES; ++i) {
        const auto w0 = Clock::now();
        const double c0 = ThreadCpuMs();
        manual->Advance(1.0 / 60.0);
        engine.RunFrame();
        glFinish();
        cpu.push_back(ThreadCpuMs() - c0);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - w0).count());
    }
    return {Median(cpu), Median(wall), render.stats().drawCalls};
}

void BM_HiddenRenderers(benchmark::State& state) {
    log::SetConsoleEnabled(false);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!driver || !*driver) && !std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    auto window = Window::CreateHidden(540, 960);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) {
        const Figures base = MeasureScene(0);
        const Figures k1 = MeasureScene(1000);
        const Figures k5 = MeasureScene(5000);
        state.counters["base_cpu_ms"] = base.cpuMs;
        state.counters["base_wall_ms"] = base.wallMs;
        state.counters["base_draws"] = base.drawCalls;
        state.counters["1k_cpu_ms"] = k1.cpuMs;
        state.counters["5k_cpu_ms"] = k5.cpuMs;
        state.counters["5k_draws"] = k5.drawCalls;
        state.counters["1k_cpu_x_base"] = k1.cpuMs / base.cpuMs;
        state.counters["5k_cpu_x_base"] = k5.cpuMs / base.cpuMs;
        state.counters["5k_wall_x_base"] = k5.wallMs / base.wallMs;
    }
}
BENCHMARK(BM_HiddenRenderers)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
