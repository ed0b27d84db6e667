// A whole generated track streamed around a car at top speed (250 km/h, 60 frames a second,
// headless with physics): per-frame time median and maximum, and the frames above twice the
// median while patterns stream in (a pattern comes or goes, builds its objects or spreads its
// coins and zombies). The baseline, measured in the same run, is the same race world with the car
// parked before the start (nothing streams, nothing spawns): the ratios say what streaming adds
// to a frame.
//
// Frame times are the CPU time of the game's thread: on a shared machine a frame's wall time also
// holds whatever the scheduler gave other processes meanwhile, which swamps a frame of 50 us
// (the wall-time maximum is reported beside it, for reference).

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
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

double ThreadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

struct Run {
    std::vector<double> frames;   // CPU microseconds
    std::vector<bool> streaming;  // patterns came, went, built or spread objects in that frame
    double wallMax = 0.0;         // microseconds
};

// The patterns present, as (index, built and spread) pairs.
std::vector<std::pair<int, bool>> PatternState(const game::GameController& gc) {
    std::vector<std::pair<int, bool>> out;
    for (const auto& p : gc.patternInstances())
        if (p) out.emplace_back(p->patterntIndexInTrack, p->spawningFinished() && p->layoutBuilt());
    return out;
}

// `whole`: patterns are built and taken apart in one frame each, instead of within the frame
// budgets of the race controller.
Run RaceOnce(bool drive, int maxFrames, bool whole = false) {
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
        if (whole) gc->layoutObjectsPerFrame = gc->retiredObjectsPerFrame = 0;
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
        const auto before = PatternState(*gc);
        const std::size_t retiring = gc->retiringPatternCount();
        const auto wall0 = std::chrono::steady_clock::now();
        const double t0 = ThreadCpuMicros();
        manual->Advance(1.0 / 60.0);
        e.RunFrame();
        run.frames.push_back(ThreadCpuMicros() - t0);
        run.wallMax = std::max(
            run.wallMax,
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall0).count());
        const auto after = PatternState(*gc);
        bool streaming = before != after || retiring > 0;
        for (const auto& [index, settled] : before) streaming = streaming || !settled;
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

// The race's figures into `state`, each name prefixed, with the ratios to the parked baseline.
void Report(benchmark::State& state, const std::string& prefix, const Run& race, double baseline) {
    const double median = Median(race.frames);
    const double max = *std::max_element(race.frames.begin(), race.frames.end());
    int over = 0, streamingFrames = 0;
    for (std::size_t i = 0; i < race.frames.size(); ++i) {
        if (!race.streaming[i]) continue;
        ++streamingFrames;
        over += race.frames[i] > 2.0 * median;
    }
    state.counters[prefix + "median_us"] = median;
    state.counters[prefix + "max_us"] = max;
    state.counters[prefix + "streaming_frames"] = streamingFrames;
    state.counters[prefix + "over_2x_median_while_streaming"] = over;
    state.counters[prefix + "wall_max_us"] = race.wallMax;
    state.counters[prefix + "median_ratio"] = baseline > 0.0 ? median / baseline : 0.0;
    state.counters[prefix + "max_ratio_to_baseline_median"] = baseline > 0.0 ? max / baseline : 0.0;
}

// The race as it streams (patterns built and taken apart within the frame budgets), beside the
// same race with whole patterns built and destroyed in single frames, and the parked world.
void RaceStreaming(benchmark::State& state) {
    Run race, whole, parked;
    for (auto _ : state) {
        race = RaceOnce(true, 20000);
        whole = RaceOnce(true, 20000, true);
        parked = RaceOnce(false, static_cast<int>(race.frames.size()));
    }
    const double baseline = Median(parked.frames);
    state.counters["frames"] = static_cast<double>(race.frames.size());
    state.counters["baseline_median_us"] = baseline;
    Report(state, "", race, baseline);
    Report(state, "whole_", whole, baseline);
}

}  // namespace

BENCHMARK(RaceStreaming)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
