// One engine frame with 10,000 components of which 1,000 override Update, and the same with none
// overriding it: a component without per-frame hooks must cost nothing per frame.

#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

class Idle : public engine::Component {};

class Ticking : public engine::Component {
public:
    float t = 0.0f;
    void Update() override { t += engine::Time::deltaTime(); }
};

void FrameStep(benchmark::State& state) {
    const int updating = static_cast<int>(state.range(0));
    engine::EngineConfig config;
    auto clock = std::make_unique<engine::ManualClock>();
    auto* manual = clock.get();
    config.clock = std::move(clock);
    config.seed = 1;
    engine::Engine e(std::move(config));
    // 1,000 objects with 10 components each.
    int made = 0;
    for (int o = 0; o < 1000; ++o) {
        auto* obj = e.CreateObject("obj");
        for (int c = 0; c < 10; ++c, ++made) {
            if (made % 10 == 0 && made / 10 < updating)
                obj->AddComponent<Ticking>();
            else
                obj->AddComponent<Idle>();
        }
    }
    manual->Advance(1.0 / 60.0);
    e.RunFrame();  // Start for everything
    for (auto _ : state) {
        manual->Advance(1.0 / 60.0);
        e.RunFrame();
    }
    state.counters["components"] = 10000;
    state.counters["updating"] = updating;
}

}  // namespace

BENCHMARK(FrameStep)->Arg(1000)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
