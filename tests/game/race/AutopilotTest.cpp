// The autopilot finger plays whole races through the touch input and the input panel, and a race
// with a fixed seed and the same finger gives the same result every run.
#include <gtest/gtest.h>
#include <functional>
#include <string>

#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "game/race/Autopilot.h"
#include "game/race/Car.h"
#include "game/ui/InputPanel.h"
#include "tests/game/race/CarRaceFixture.h"

namespace {

using game::GameState;

class AutopilotTest : public race_test::CarRaceFixture {
protected:
    // Plays one race from the first touch to the finish; returns its result line and a hash of the
    // result and where every car ended.
    std::pair<std::string, std::size_t> PlayRace(std::uint32_t seed) {
        engine::Random::Seed(seed);
        profile = race_test::TestProfile{};  // a first place moved the last run's profile on a track
        engine::InputSystem::Install(E(), false);
        E().CreateObject("InputPanel")->AddComponent<game::InputPanel>();
        auto* pilot = E().CreateObject("Autopilot")->AddComponent<game::Autopilot>();
        std::string line;
        pilot->onRaceResult = [&line](const game::AutopilotRaceResult& r) { line = r.ToJson(); };
        MakeController();
        int frames = 0;
        while (line.empty() && frames < 60 * 180) {
            Frame();
            ++frames;
        }
        std::string state = line;
        if (auto* car = controller->carInstance()) {
            const glm::vec3 p = car->transform()->position();
            state += " " + std::to_string(p.x) + "," + std::to_string(p.z);
        }
        for (auto* b : controller->carBotInstances())
            state += " " + std::to_string(b->ZPosition()) + "/" + std::to_string(b->Place());
        return {line, std::hash<std::string>{}(state)};
    }
};

TEST_F(AutopilotTest, TheFingerStartsTheRaceSteersThroughTheInputAndReportsTheFinish) {
    const auto [line, hash] = PlayRace(7);
    ASSERT_FALSE(line.empty()) << "no result within 3 minutes of race";
    EXPECT_NE(line.find("\"finished\":true"), std::string::npos) << line;
    EXPECT_NE(line.find("\"trackNum\":1"), std::string::npos) << line;
    EXPECT_EQ(controller->currentState(), GameState::RaceFinished);
    EXPECT_TRUE(controller->playerCar()->Finished());
    (void)hash;
}

TEST_F(AutopilotTest, AFixedSeedAndFingerGiveTheSameRaceEveryRun) {
    const auto first = PlayRace(42);
    ASSERT_FALSE(first.first.empty());
    TearDown();
    SetUp();
    const auto second = PlayRace(42);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}

TEST(AutopilotLanes, TheNearestClearLaneElseTheFarthestObstacle) {
    game::LinesDataHolder lanes;
    EXPECT_FLOAT_EQ(game::Autopilot::ChooseLane(lanes, 2.0f), 3.5f);
    EXPECT_FLOAT_EQ(game::Autopilot::ChooseLane(lanes, -9.0f), -10.5f);
}

}  // namespace
