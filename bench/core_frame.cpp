// One engine frame with 10,000 components of which 1,000 override Update, and the same with none
// overriding it: a component without per-frame hooks must cost nothing per frame.
//
// The floors, each a plain loop of the same 1,000 virtual Update calls with nothing else:
// PlainLoop calls the frame's own components (the same objects in memory, so what lies between
// them is the frame's own cost: phases, the order table, the guard around each call, the checks of
// enabled and destroyed components); CompactLoop calls 1,000 components made one after another,
// as tightly packed as the heap gives them. Compare FrameStep/1000 with both in one run.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "SideBySide.h"
#include "engine/core/Engine.h"

namespace {

class Idle : public engine::Component {};

class Ticking : public engine::Component {
public:
    float t = 0.0f;
    void Update() override { t += engine::Time::deltaTime(); }
};

struct Scene {
    engine::ManualClock* clock = nullptr;
    std::unique_ptr<engine::Engine> engine;
    std::vector<engine::Component*> ticking;

    explicit Scene(int updating) {
        engine::EngineConfig config;
        auto owned = std::make_unique<engine::ManualClock>();
        clock = owned.get();
        config.clock = std::move(owned);
        config.seed = 1;
        engine = std::make_unique<engine::Engine>(std::move(config));
        // 1,000 objects with 10 components each.
        int made = 0;
        for (int o = 0; o < 1000; ++o) {
            auto* obj = engine->CreateObject("obj");
            for (int c = 0; c < 10; ++c, ++made) {
                if (made % 10 == 0 && made / 10 < updating)
                    ticking.push_back(obj->AddComponent<Ticking>());
                else
                    obj->AddComponent<Idle>();
            }
        }
        clock->Advance(1.0 / 60.0);
        engine->RunFrame();  // Start for everything
    }
};

void FrameStep(benchmark::State& state) {
    const int updating = static_cast<int>(state.range(0));
    Scene scene(updating);
    for (auto _ : state) {
        scene.clock->Advance(1.0 / 60.0);
        scene.engine->RunFrame();
    }
    state.counters["components"] = 10000;
    state.counters["updating"] = updating;
}

void CompactLoop(benchmark::State& state) {
    // Components on no object: only their Update is ever called.
    engine::EngineConfig config;
    config.clock = std::make_unique<engine::ManualClock>();
    engine::Engine e(std::move(config));
    std::vector<std::unique_ptr<engine::Component>> own;
    std::vector<engine::Component*> ticking;
    for (int i = 0; i < 1000; ++i) {
        own.push_back(std::make_unique<Ticking>());
        ticking.push_back(own.back().get());
    }
    for (auto _ : state) {
        for (engine::Component* c : ticking) c->Update();
        benchmark::ClobberMemory();
    }
}
void PlainLoop(benchmark::State& state) {
    Scene scene(1000);
    for (auto _ : state) {
        for (engine::Component* c : scene.ticking) c->Update();
        benchmark::ClobberMemory();
    }
    state.counters["calls"] = static_cast<double>(scene.ticking.size());
}

}  // namespace

BENCHMARK(FrameStep)
    ->Arg(1000)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(8)
    ->ReportAggregatesOnly(true);
BENCHMARK(CompactLoop)->Unit(benchmark::kMicrosecond)->Repetitions(8)->ReportAggregatesOnly(true);
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond)->Repetitions(8)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::RunSideBySide(argc, argv,
                                {{"FrameStep/1000", "PlainLoop"}, {"FrameStep/1000", "CompactLoop"}});
}
