// A whole race simulated headless: the shipped design's track 1 with its bots, the real car and
// pattern templates, physics and the autopilot finger on the touch input, at a fixed 1/60 s per
// frame with no renderer. Reports the per-frame wall time (median and maximum) and how many times
// faster than real time the race runs. The floor beside it is an empty frame of the same engine.

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FakeServices.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "game/app/DependencyInjector.h"
#include "game/content/Content.h"
#include "game/content/Layers.h"
#include "game/data/DB.h"
#include "game/race/Autopilot.h"
#include "game/race/GameController.h"
#include "game/race/RaceProfile.h"
#include "game/ui/InputPanel.h"

namespace {

// Both benchmarks build a World and step it through World::Frame, which moves a manual clock by
// FRAME before running one engine frame, so simulated time does not depend on how fast the machine
// is. Each frame's wall time goes into a list, and Report turns that list and the two totals into
// counters. The race run first steps through set-up and only then starts its timers.
constexpr double FRAME = 1.0 / 60.0;

// Getters answer with constants and setters drop what they are given, so each run starts from the
// same track and car and leaves no progress behind. The selected car id must be one that
// IsCarUnlocked accepts, here 1.
class BenchProfile : public game::RaceProfile {
public:
    int currentTrack() const override { return 1; }
    void SetCurrentTrack(int) override {}
    int zombiesCounter() const override { return 0; }
    void SetZombiesCounter(int) override {}
    void SaveUserDataLocalAndOnCloud() override {}
    int LastSelectedCarId() const override { return 1; }
    bool IsCarUnlocked(int id) const override { return id == 1; }
    std::optional<game::Rgba> GetLastSelectedCorColorForCar(int) const override {
        return game::Rgba{1, 0, 0, 1};
    }
    void ReportTrackScore(int) override {}
};

struct World {
    std::unique_ptr<engine::Engine> engine;
    engine::ManualClock* clock = nullptr;
    BenchProfile profile;
    game::GameController* controller = nullptr;

    explicit World(bool race) {
        engine::EngineConfig config;
        auto c = std::make_unique<engine::ManualClock>();
        // The address is taken before the move, since c is null afterwards; Frame advances the
        // clock through it.
        clock = c.get();
        config.clock = std::move(c);
        config.seed = 99;
        engine = std::make_unique<engine::Engine>(std::move(config));
        game::layers::InstallLayers();
        engine->services().Set<engine::IPrefsStore>(std::make_unique<engine::MemoryPrefsStore>());
        engine->services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(540, 960));
        game::RegisterGameContent();
        engine::InputSystem::Install(*engine, false);
        // Without a race the controller stays null, so such a World is only good for Frame.
        if (!race) return;
        DI::DependencyInjector::Resolve<game::DB>()->LoadDictionariesFromResources();
        engine->CreateObject("InputPanel")->AddComponent<game::InputPanel>();
        engine->CreateObject("Autopilot")->AddComponent<game::Autopilot>();
        // The scope stays open to the end of the constructor, so the controller receives its
        // markers, final pattern and profile while still inside it.
        engine::Engine::ConstructionScope scope(*engine);
        engine::SceneObject* o = engine->CreateObject("GameController");
        auto* spawn = engine->CreateObject("SpawnCarRoadMarker", o->transform())->transform();
        auto* road = engine->CreateObject("SpawnFirstRoadMarker", o->transform())->transform();
        road->SetPosition({0.0f, 0.0f, -50.0f});
        controller = o->AddComponent<game::GameController>();
        controller->spawnCarRoadMarker = spawn;
        controller->spawnFirstRoadMarker = road;
        controller->finalObstaclePatternPref = engine::Resources::Load("Obstacles/Patterns/PatternFinal");
        // The controller holds the address of this World's own member, so a World must stay where
        // it was built.
        controller->profile = &profile;
    }
    void Frame() {
        clock->Advance(FRAME);
        engine->RunFrame();
    }
};

// Sorts the caller's list in place, so frame order is lost. The median is the upper middle one: of
// 4 frames, index 2. An empty list or zero wall time gives 0 instead of a bad read or division.
void Report(benchmark::State& state, std::vector<double>& frameUs, double wallSeconds, double simSeconds) {
    std::sort(frameUs.begin(), frameUs.end());
    state.counters["frames"] = static_cast<double>(frameUs.size());
    state.counters["frame_median_us"] = frameUs.empty() ? 0.0 : frameUs[frameUs.size() / 2];
    state.counters["frame_max_us"] = frameUs.empty() ? 0.0 : frameUs.back();
    state.counters["x_real_time"] = wallSeconds > 0.0 ? simSeconds / wallSeconds : 0.0;
}

void BM_RaceSimulation(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    for (auto _ : state) {
        // Built inside the timed loop, so the benchmark's own time includes set-up while the
        // counters leave it out.
        World w(true);
        // Set-up behind the loading screen is not part of the race.
        for (int i = 0; i < 600 && !w.controller->RideInitComplete(); ++i) w.Frame();
        std::vector<double> frameUs;
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        // Set-up frames have already advanced engine time, so the start is subtracted later.
        const double simStart = engine::Time::time();
        // The cap of 36,000 frames, ten simulated minutes, ends a race that never finishes.
        while (w.controller->currentState() != game::GameState::RaceFinished &&
               frameUs.size() < 60 * 60 * 10) {
            const auto t0 = Clock::now();
            w.Frame();
            // The clock is read before the list grows, so growth counts in the wall total but not
            // in the frame's sample.
            frameUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        Report(state, frameUs, wall, engine::Time::time() - simStart);
        state.counters["bots"] =
            static_cast<double>(w.controller->botsToSpawn().size() + w.controller->carBotInstances().size());
    }
}
// Counters are overwritten on each iteration, so only one is run.
BENCHMARK(BM_RaceSimulation)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor: frames of the same engine and systems with nothing in the scene.
void BM_EmptyFrame(benchmark::State& state) {
    World w(false);
    std::vector<double> frameUs;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.Frame();
        frameUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    // Simulated time is derived from the count: 3000 frames make 50 s.
    Report(state, frameUs, std::chrono::duration<double>(Clock::now() - start).count(),
           static_cast<double>(frameUs.size()) * FRAME);
}
BENCHMARK(BM_EmptyFrame)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
