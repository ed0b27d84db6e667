// One rendered frame at 540x960 on whatever GL the machine has (Mesa llvmpipe here): 2,000
// instanced boxes, 200 distinct objects (each with its own material instance) and a particle
// system, lit, fogged, at quality 0 (no shadows, no multisampling) and 1 (both). Reports the
// frame's time and its draw calls. Needs no display (SDL's offscreen driver).

#include <cstdlib>
#include <memory>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace {

using namespace engine;

void BuildScene(Engine& e) {
    SceneObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 34, -28});
    cam->transform()->SetEulerAngles({42, 0, 0});
    cam->AddComponent<Camera>()->farClipPlane = 300.0f;
    e.CreateObject("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, -35, 0});

    auto ground = e.CreateObject("Ground")->AddComponent<MeshRenderer>();
    ground->mesh = Mesh::Plane(200, 400);
    ground->SetSharedMaterial(Material::Lit({0.55f, 0.75f, 0.47f, 1}));

    auto box = Mesh::Box({0.8f, 0.8f, 0.8f});
    auto boxMat = Material::Lit({1.0f, 0.8f, 0.25f, 1});
    for (int i = 0; i < 2000; ++i) {
        SceneObject* o = e.CreateObject("Box");
        o->transform()->SetPosition(
            {static_cast<float>(i % 25) - 12.0f, 0.4f, static_cast<float>(i / 25) * 0.9f});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = box;
        r->SetSharedMaterial(boxMat);
    }
    auto shapes = {Mesh::Sphere(0.6f), Mesh::Cylinder(0.5f, 1.2f), Mesh::Cone(0.6f, 1.4f), Mesh::Wedge()};
    auto shared = Material::Lit({0.6f, 0.6f, 0.7f, 1});
    for (int i = 0; i < 200; ++i) {
        SceneObject* o = e.CreateObject("Prop");
        // Above the boxes, spread over the view.
        o->transform()->SetPosition(
            {static_cast<float>(i % 20) * 1.2f - 11.4f, 1.6f, static_cast<float>(i / 20) * 7.0f + 2.0f});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = *(shapes.begin() + i % 4);
        r->SetSharedMaterial(shared);
        r->material()->SetColor({0.3f + 0.003f * static_cast<float>(i), 0.5f, 0.8f, 1});
    }
    SceneObject* smoke = e.CreateObject("Smoke");
    smoke->transform()->SetPosition({0, 1, 5});
    smoke->transform()->SetEulerAngles({-60, 0, 0});
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->rateOverTime = 150.0f;
    ps->startLifetime = 2.0f;
}

void BM_RenderFrame(benchmark::State& state) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!driver || !*driver) && !std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    auto window = Window::CreateHidden(540, 960);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    EngineConfig config;
    auto clock = std::make_unique<ManualClock>();
    ManualClock* manual = clock.get();
    config.clock = std::move(clock);
    config.seed = 1;
    {
        Engine engine(std::move(config));
        InstallDesktopServices(engine);
        engine.services().Get<IApplication>()->SetQualityLevel(static_cast<int>(state.range(0)), true);
        RenderSystem& render = RenderSystem::Install(engine);
        BuildScene(engine);
        for (int i = 0; i < 30; ++i) {  // warm up: shaders, buffers, particles in flight
            manual->Advance(1.0 / 60.0);
            engine.RunFrame();
        }
        glFinish();
        if (const char* png = std::getenv("ZRACER_BENCH_PNG")) window->SavePng(png);  // to look at the scene
        for (auto _ : state) {
            manual->Advance(1.0 / 60.0);
            engine.RunFrame();
            glFinish();  // count the rasterising, not just the command submission
        }
        state.counters["drawCalls"] = render.stats().drawCalls;
        state.counters["instances"] = render.stats().instances;
        state.counters["triangles"] = render.stats().triangles;
    }
}
// CPU is the main thread's time; the second run counts every thread (llvmpipe rasterises on its own).
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFrame)
    ->Name("BM_RenderFrame_AllThreads")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
