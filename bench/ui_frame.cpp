// CPU time of one UI frame on a screen of 200 elements (50 of them texts): layout (canvas fitting,
// rect sync, layout groups), hit-testing of one pointer, and building the draw list. No GL: the
// GPU submission is not part of the figure.

#include <benchmark/benchmark.h>

#include <memory>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/platform/FakeServices.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace {

using namespace engine::ui;
using namespace game::ui;

struct Screen {
    std::unique_ptr<engine::Engine> engine;
    UiSystem* ui = nullptr;
    int elements = 0, texts = 0;

    Screen() {
        engine::EngineConfig cfg;
        cfg.clock = std::make_unique<engine::ManualClock>();
        cfg.seed = 3;
        engine = std::make_unique<engine::Engine>(std::move(cfg));
        engine->services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(1080, 1920));
        ui = &UiSystem::Install(*engine);
        Canvas* canvas = CreateCanvas("Canvas");
        engine::Transform* root = canvas->transform();
        // 25 rows of 8 elements: a panel, an icon, a layout group with two badges, two texts and a
        // gloss strip.
        for (int r = 0; r < 25; ++r) {
            Image* row = CreatePanel(root, "Row", theme::PANEL, {1000, 70});
            GetRect(row->gameObject())->SetAnchoredPosition({0.0f, 900.0f - r * 75.0f});
            Image* icon =
                CreateImage(row->transform(), "Icon", GetIcon(Icon::Coin), glm::vec4(1.0f), {60, 60});
            GetRect(icon->gameObject())->SetAnchoredPosition({-450, 0});
            Image* group = CreateImage(row->transform(), "Badges", nullptr, {0, 0, 0, 0.2f}, {300, 60});
            auto* h = group->gameObject()->AddComponent<HorizontalLayoutGroup>();
            h->spacing = 10;
            h->padding = {5, 5, 5, 5};
            for (int b = 0; b < 2; ++b)
                CreateImage(group->transform(), "Badge", GetSprite(SpriteId::Circle), theme::GOLD, {50, 50});
            CreateText(row->transform(), "Name", fmt::format("ROW {}", r), 36, theme::TEXT, {300, 60},
                       TextAnchor::MiddleLeft, true);
            CreateText(row->transform(), "Value", fmt::format("{} COINS", r * 125), 32, theme::GOLD,
                       {250, 60}, TextAnchor::MiddleRight, false);
            Image* gloss = CreateImage(row->transform(), "Gloss", nullptr, {1, 1, 1, 0.1f}, {1000, 30});
            gloss->raycastTarget = false;
            elements += 8;
            texts += 2;
        }
        ui->keepDrawList = true;
        engine->RunFrame();  // texts rendered once, as a static screen would have them
    }
};

void BM_UiFrame(benchmark::State& state) {
    Screen screen;
    DrawList list;
    for (auto _ : state) {
        screen.ui->UpdateLayout(&list);
        benchmark::DoNotOptimize(screen.ui->Raycast({540.0f, 960.0f}));
        benchmark::DoNotOptimize(list.quadCount());
    }
    state.counters["elements"] = screen.elements;
    state.counters["texts"] = screen.texts;
    state.counters["quads"] = static_cast<double>(list.quadCount());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
