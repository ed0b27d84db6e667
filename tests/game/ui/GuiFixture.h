#pragma once
// An engine with the game's content registered, the shipped locale tables in English, fake
// application and screen services, real input fed by the test, a panel manager on an object that
// survives scene loads and a main canvas; the log is captured.

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FakeServices.h"
#include "engine/ui/Widgets.h"
#include "game/app/DependencyInjector.h"
#include "game/content/Content.h"
#include "game/ui/BaseCanvas.h"
#include "game/ui/GUIManager.h"
#include "tests/game/profile/PrefsFixture.h"

namespace guitest {

class GuiFixture : public testing_support::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        logs = std::make_unique<testing_support::LogCapture>();
        engine::Resources::SetAssetsRoot(ZRACER_ASSETS_DIR);
        E().services().Set<engine::IDeviceInfo>(std::make_unique<engine::FakeDeviceInfo>());
        auto a = std::make_unique<engine::FakeApplication>();
        app = a.get();
        E().services().Set<engine::IApplication>(std::move(a));
        E().services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(540, 960));
        input = &engine::InputSystem::Install(E(), false);
        game::RegisterGameContent();
        engine::SceneObject* managerObject = E().CreateObject("GUIManager");
        E().DontDestroyOnLoad(managerObject);
        gui = managerObject->AddComponent<game::GUIManager>();
        canvas = MakeCanvas("MainCanvas");
        Frame();
    }
    void TearDown() override {
        PrefsFixture::TearDown();
        logs.reset();
    }

    // A screen canvas tagged as a main canvas, with a BaseCanvas.
    game::BaseCanvas* MakeCanvas(const std::string& name, bool tagged = true) {
        engine::Engine::ConstructionScope scope(E());  // set up before it wakes, as a scene builds it
        engine::ui::Canvas* c = engine::ui::CreateCanvas(name);
        if (tagged) c->gameObject()->SetTag(engine::ui::MAIN_CANVAS_TAG);
        auto* base = c->gameObject()->AddComponent<game::BaseCanvas>();
        base->canvas = c;
        base->canvasScaler = c->GetComponent<engine::ui::CanvasScaler>();
        return base;
    }
    // Escape goes down in the next frame, as a player's key press.
    void PressBack() {
        input->FeedKeyPress(engine::KeyCode::Escape);
        Frame();
        Frame();
    }
    bool Logged(engine::LogType type, const std::string& text) const { return logs->Has(type, text); }

    std::unique_ptr<testing_support::LogCapture> logs;
    engine::FakeApplication* app = nullptr;
    engine::InputSystem* input = nullptr;
    game::GUIManager* gui = nullptr;
    game::BaseCanvas* canvas = nullptr;
};

}  // namespace guitest
