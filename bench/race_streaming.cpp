// A whole generated track streamed around a car at top speed (250 km/h, 60 frames a second,
// headless with physics): per-frame time median and maximum, and the frames above twice the
// median while patterns stream in. The baseline, measured in the same run, is the same race world
// with the car parked before the start (nothing streams, nothing spawns): the ratios say what
// streaming adds to a frame.

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FakeServices.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "game/app/DependencyInjector.h"
#include "game/content/Content.h"
#include "game/content/Layers.h"
#include "game/data/DB.h"
#include "game/race/GameController.h"
#include "game/race/ObstaclePattern.h"

namespace {

struct Run {
    std::vector<double> frames;   // microseconds
    std::vector<bool> streaming;  // a pattern was spawned or spreading its objects in that frame
};

Run RaceOnce(bool drive, int maxFrames) {
    engine::EngineConfig config;
    auto clock = std::make_unique<engine::ManualClock>();
    auto* manual = clock.get();
    config.clock = std::move(clock);
    config.seed = 7;
    engine::Engine e(std::move(config));
    engine::log::SetConsoleEnabled(false);
    game::layers::InstallLayers();
    engine::PhysicsWorld::Of(e);
    e.services().Set<engine::IPrefsStore>(std::make_unique<engine::MemoryPrefsStore>());
    e.services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(540, 960));
    game::RegisterGameContent();
    DI::DependencyInjector::Resolve<game::DB>()->LoadDictionariesFromResources();
    engine::SceneObject* o = e.CreateObject("GameController");
    auto* spawn = e.CreateObject("SpawnCarRoadMarker", o->transform())->transform();
    auto* road = e.CreateObject("SpawnFirstRoadMarker", o->transform())->transform();
    road->SetPosition({0.0f, 0.0f, -50.0f});
    game::GameController* gc = nullptr;
    {
        engine::Engine::ConstructionScope scope(e);
        gc = o->AddComponent<game::GameController>();
        gc->spawnCarRoadMarker = spawn;
        gc->spawnFirstRoadMarker = road;
        gc->finalObstaclePatternPref = engine::Resources::Load("Obstacles/Patterns/PatternFinal");
    }
    for (int i = 0; i < 600 && !gc->RideInitComplete(); ++i) {
        manual->Advance(1.0 / 60.0);
        e.RunFrame();
    }
    engine::Transform* car = gc->carInstance()->transform();
    // The car moves by itself at the speed the benchmark sets, whatever the template's own logic.
    for (auto& c : gc->carInstance()->components())
        if (c.get() != car) c->SetEnabled(false);
    if (drive) gc->SetState(game::GameState::Racing);
    Run run;
    const float step = 250.0f / 3.6f / 60.0f;
    for (int f = 0; f < maxFrames; ++f) {
        if (drive) car->Translate({0.0f, 0.0f, step}, engine::Space::World);
        const auto t0 = std::chrono::steady_clock::now();
        manual->Advance(1.0 / 60.0);
        e.RunFrame();
        const auto t1 = std::chrono::steady_clock::now();
        run.frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bool streaming = false;
        for (const auto& p : gc->patternInstances())
            if (p && !p->spawningFinished()) streaming = true;
        run.streaming.push_back(streaming);
        if (drive && car->position().z > gc->TotalTrackFinishZPos() + 100.0f) break;
    }
    return run;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void RaceStreaming(benchmark::State& state) {
    Run race, parked;
    for (auto _ : state) {
        race = RaceOnce(true, 20000);
        parked = RaceOnce(false, static_cast<int>(race.frames.size()));
    }
    const double median = Median(race.frames);
    const double baseline = Median(parked.frames);
    int over = 0, streamingFrames = 0;
    for (std::size_t i = 0; i < race.frames.size(); ++i) {
        if (!race.streaming[i]) continue;
        ++streamingFrames;
        over += race.frames[i] > 2.0 * median;
    }
    state.counters["frames"] = static_cast<double>(race.frames.size());
    state.counters["median_us"] = median;
    state.counters["max_us"] = *std::max_element(race.frames.begin(), race.frames.end());
    state.counters["streaming_frames"] = streamingFrames;
    state.counters["over_2x_median_while_streaming"] = over;
    state.counters["baseline_median_us"] = baseline;
    state.counters["median_ratio"] = baseline > 0.0 ? median / baseline : 0.0;
    state.counters["max_ratio_to_baseline_median"] =
        baseline > 0.0 ? *std::max_element(race.frames.begin(), race.frames.end()) / baseline : 0.0;
}

}  // namespace

BENCHMARK(RaceStreaming)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
