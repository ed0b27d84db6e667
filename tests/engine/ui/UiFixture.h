#pragma once
// A small UI world for tests: an engine on a manual clock, a 1080 x 1920 screen (canvas scale 1,
// so canvas units are pixels) and a scripted pointer.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/FakeServices.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace uitest {

class ScriptedPointer final : public engine::ui::IPointerSource {
public:
    void Poll(std::vector<engine::ui::PointerState>& out) override { out = states; }
    std::vector<engine::ui::PointerState> states;
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineConfig cfg;
        auto clock = std::make_unique<engine::ManualClock>();
        m_clock = clock.get();
        cfg.clock = std::move(clock);
        cfg.seed = 7;
        m_engine = std::make_unique<engine::Engine>(std::move(cfg));
        m_engine->services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(1080, 1920));
        m_ui = &engine::ui::UiSystem::Install(*m_engine);
        auto pointer = std::make_unique<ScriptedPointer>();
        m_pointer = pointer.get();
        m_ui->SetPointerSource(std::move(pointer));
        m_canvas = engine::ui::CreateCanvas("Canvas");
    }
    void TearDown() override { m_engine.reset(); }

    void Frame(double dt = 1.0 / 60.0) {
        m_clock->Advance(dt);
        m_engine->RunFrame();
    }
    // One frame each: the finger goes down, moves, is lifted (and is gone the frame after).
    void Down(glm::vec2 p, int id = 0) {
        m_pointer->states = {{id, p, true}};
        Frame();
    }
    void Move(glm::vec2 p, int id = 0) {
        m_pointer->states = {{id, p, true}};
        Frame();
    }
    void Up(glm::vec2 p, int id = 0) {
        m_pointer->states = {{id, p, false}};
        Frame();
        m_pointer->states.clear();
    }
    void Tap(glm::vec2 p) {
        Down(p);
        Up(p);
    }
    // A drag from a to b in `steps` moves of one frame each, then lifted at b.
    void Drag(glm::vec2 a, glm::vec2 b, int steps = 6) {
        Down(a);
        for (int i = 1; i <= steps; ++i) Move(a + (b - a) * (float(i) / steps));
        Up(b);
    }
    engine::Transform* root() const { return m_canvas->transform(); }

    engine::ManualClock* m_clock = nullptr;
    std::unique_ptr<engine::Engine> m_engine;
    engine::ui::UiSystem* m_ui = nullptr;
    ScriptedPointer* m_pointer = nullptr;
    engine::ui::Canvas* m_canvas = nullptr;
};

}  // namespace uitest
