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
#include "tests/support/EngineFixture.h"

namespace uitest {

class ScriptedPointer final : public engine::ui::IPointerSource {
public:
    void Poll(std::vector<engine::ui::PointerState>& out) override { out = states; }
    std::vector<engine::ui::PointerState> states;
};

class UiFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine_->services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(1080, 1920));
        m_ui = &engine::ui::UiSystem::Install(*engine_);
        auto pointer = std::make_unique<ScriptedPointer>();
        m_pointer = pointer.get();
        m_ui->SetPointerSource(std::move(pointer));
        m_canvas = engine::ui::CreateCanvas("Canvas");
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

    engine::ui::UiSystem* m_ui = nullptr;
    ScriptedPointer* m_pointer = nullptr;
    engine::ui::Canvas* m_canvas = nullptr;
};

}  // namespace uitest
