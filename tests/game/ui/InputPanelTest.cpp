// The touch input panel: the steering value, the input area, its events and the pause cycle.

#include "engine/core/Time.h"
#include "game/app/GDManager.h"
#include "game/race/GameController.h"
#include "game/ui/InputPanel.h"
#include "game/ui/QuitPanel.h"
#include "tests/game/ui/GuiFixture.h"

namespace guitest {
namespace {

using game::InputPanel;

class InputPanelTest : public GuiFixture {
protected:
    InputPanel* ShowPanel(int width, int height) {
        E().services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(width, height));
        InputPanel* panel = gui->Show<InputPanel>();
        EXPECT_TRUE(panel);
        events.clear();
        InputPanel::onGettingInputChange().Add(this, [this](bool v) { events.push_back(v); });
        Frame();
        return panel;
    }
    void Touch(glm::vec2 p) {
        if (down)
            input->FeedTouchMove(0, p);
        else
            input->FeedTouchDown(0, p);
        down = true;
        Frame();
    }
    void Lift(glm::vec2 p) {
        input->FeedTouchUp(0, p);
        down = false;
        Frame();
        Frame();
    }
    std::vector<bool> events;
    bool down = false;
};

TEST_F(InputPanelTest, SteeringIsTheFingersDistanceFromTheCentre) {
    struct Case {
        int width;
        float x;
        float expected;
    };
    // 1080 wide: half-range 250; 600 wide: 210 (35 % of the width).
    const Case cases[] = {{1080, 665.0f, 0.5f}, {1080, 1000.0f, 1.0f}, {1080, 40.0f, -1.0f},
                          {1080, 540.0f, 0.0f}, {600, 405.0f, 0.5f},   {600, 510.0f, 1.0f},
                          {600, 195.0f, -0.5f}};
    for (const auto& c : cases) {
        ShowPanel(c.width, 1920);
        Touch({c.x, 300.0f});
        EXPECT_NEAR(InputPanel::XInput, c.expected, 1e-4f) << c.width << " " << c.x;
        Lift({c.x, 300.0f});
    }
    EXPECT_FLOAT_EQ(InputPanel::HalfRange(1080.0f), 250.0f);
    EXPECT_FLOAT_EQ(InputPanel::HalfRange(600.0f), 210.0f);
}

TEST_F(InputPanelTest, EventsComeOncePerChangeAndLiftingKeepsTheValue) {
    InputPanel* panel = ShowPanel(1080, 1920);
    EXPECT_EQ(panel->inputField.height, 1440.0f);
    Touch({665.0f, 200.0f});
    Touch({700.0f, 210.0f});
    Touch({760.0f, 220.0f});
    EXPECT_EQ(events, std::vector<bool>{true});
    const float steering = InputPanel::XInput;
    Lift({760.0f, 220.0f});
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(InputPanel::XInput, steering);
    // The hint shows while no finger is down.
    EXPECT_TRUE(panel->animationPanel->activeSelf());
    Touch({100.0f, 200.0f});
    EXPECT_FALSE(panel->animationPanel->activeSelf());
}

TEST_F(InputPanelTest, AFastSwipeStaysInputEvenNearTheEdgeAndTheTopQuarter) {
    // One frame's move each: right to the edge, back to the left edge, and up to just under the
    // top quarter. The finger never leaves the input area, so the race must never see it lifted.
    ShowPanel(540, 960);
    Touch({100.0f, 300.0f});
    ASSERT_EQ(events, std::vector<bool>{true});
    const glm::vec2 moves[] = {{535.0f, 300.0f}, {5.0f, 300.0f}, {270.0f, 700.0f}, {270.0f, 100.0f}};
    for (glm::vec2 m : moves) {
        Touch(m);
        EXPECT_EQ(events, std::vector<bool>{true}) << "after the move to " << m.x << ", " << m.y;
    }
}

TEST_F(InputPanelTest, TheTopQuarterNeverSteers) {
    ShowPanel(1080, 1920);
    Touch({900.0f, 1600.0f});  // above 0.75 x 1920 = 1440
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(InputPanel::XInput, 0.0f);
    Lift({900.0f, 1600.0f});
    // Steering, then sliding up into the top quarter: the input stops and the steering is centred.
    Touch({900.0f, 600.0f});
    EXPECT_FLOAT_EQ(InputPanel::XInput, 1.0f);
    Touch({900.0f, 1500.0f});
    EXPECT_FLOAT_EQ(InputPanel::XInput, 0.0f);
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

TEST_F(InputPanelTest, LiftingTheFingerDuringTheRacePausesAndTheQuitPanelHoldsThePause) {
    game::GDManager* gd = nullptr;
    {
        engine::Engine::ConstructionScope scope(E());
        gd = E().CreateObject("GDManager")->AddComponent<game::GDManager>();
    }
    engine::SceneObject* raceObject = E().CreateObject("GameController");
    auto* race = raceObject->AddComponent<game::GameController>();
    Frames(3);
    InputPanel* panel = ShowPanel(1080, 1920);
    panel->gdManager = gd;  // the fixture's panel manager looked for a game manager before there was one
    // Before the start, lifting only shows the hint.
    Touch({540.0f, 300.0f});
    EXPECT_EQ(race->currentState(), game::GameState::Racing);
    Lift({540.0f, 300.0f});
    EXPECT_TRUE(gd->isPaused());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    Touch({540.0f, 300.0f});
    EXPECT_FALSE(gd->isPaused());
    Lift({540.0f, 300.0f});
    ASSERT_TRUE(gd->isPaused());
    // The quit question over the pause: touches do nothing until it is answered.
    gui->Show<game::QuitPanel>();
    Touch({540.0f, 300.0f});
    EXPECT_TRUE(gd->isPaused());
    Lift({540.0f, 300.0f});
    gui->Hide<game::QuitPanel>();
    Touch({540.0f, 300.0f});
    EXPECT_FALSE(gd->isPaused());
}

TEST_F(InputPanelTest, AfterTheFinishLiftingNeitherPausesNorShowsTheHint) {
    game::GDManager* gd = nullptr;
    {
        engine::Engine::ConstructionScope scope(E());
        gd = E().CreateObject("GDManager")->AddComponent<game::GDManager>();
    }
    auto* race = E().CreateObject("GameController")->AddComponent<game::GameController>();
    Frames(3);
    InputPanel* panel = ShowPanel(1080, 1920);
    panel->gdManager = gd;
    Touch({540.0f, 300.0f});
    ASSERT_EQ(race->currentState(), game::GameState::Racing);
    race->SetState(game::GameState::RaceFinished);
    Lift({540.0f, 300.0f});
    EXPECT_FALSE(gd->isPaused());
    // The results screen is up: no steering hint under it.
    EXPECT_FALSE(panel->animationPanel->activeSelf());
}

}  // namespace
}  // namespace guitest
