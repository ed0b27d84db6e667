// The game's execution order: the car reads the input panel's steering value of the same frame and
// the chase camera moves after everything else, whichever was created first.

#include "game/app/ExecutionOrder.h"

#include <vector>

#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

namespace {

// Stand-ins named as the game's types are: the table finds types by class name.
float g_steering = 0.0f;
int g_frame = 0;

class InputPanel : public engine::Component {
public:
    void Update() override { g_steering = static_cast<float>(++g_frame); }
};
class Car : public engine::Component {
public:
    std::vector<float> steeringSeen;
    float x = 0.0f;
    void Update() override { steeringSeen.push_back(g_steering); }
    void LateUpdate() override { x = g_steering; }
};
class FollowTarget : public engine::Component {
public:
    Car* target = nullptr;
    std::vector<float> followed;
    void LateUpdate() override { followed.push_back(target->x); }
};

class GameExecutionOrderTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_steering = 0.0f;
        g_frame = 0;
    }
    // The camera and the car first, the input panel last: the worst creation order.
    void Build() {
        camera = E().CreateObject("Main Camera")->AddComponent<FollowTarget>();
        car = E().CreateObject("car")->AddComponent<Car>();
        camera->target = car;
        E().CreateObject("InputPanel")->AddComponent<InputPanel>();
    }
    FollowTarget* camera = nullptr;
    Car* car = nullptr;
};

TEST_F(GameExecutionOrderTest, TheCarReadsThisFramesSteeringAndTheCameraFollowsLast) {
    game::execution_order::Install(E());
    Build();
    Frames(3);
    EXPECT_EQ(car->steeringSeen, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(camera->followed, (std::vector<float>{1, 2, 3}));
}

TEST_F(GameExecutionOrderTest, WithoutTheTableCreationOrderLeavesTheCarAFrameBehind) {
    Build();
    Frames(3);
    EXPECT_EQ(car->steeringSeen, (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(camera->followed, (std::vector<float>{0, 1, 2}));
}

}  // namespace
