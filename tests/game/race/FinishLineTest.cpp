// The finish line takes every car that crosses it, also one that a trampoline just before it has
// thrown into the air: its trigger reaches from the road to above the top of a jump. (A 6 m trigger
// let a car jumping 10 m fly over the line; its race never ended, and a lost race replays the same
// track, so the player could not get past it.)
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "game/race/Car.h"
#include "game/race/CarBot.h"
#include "tests/game/race/RaceFixture.h"

namespace {

class FinishLineTest : public race_test::RaceFixture {};

TEST_F(FinishLineTest, TheTriggerReachesAboveTheHighestJump) {
    engine::SceneObject* finish =
        engine::Resources::Instantiate(engine::Resources::Load("Obstacles/Patterns/PatternFinal"));
    ASSERT_NE(finish, nullptr);
    const engine::BoxCollider* line = nullptr;
    for (auto* c : finish->GetComponentsInChildren<engine::BoxCollider>(true))
        if (c->gameObject()->CompareTag("Finish")) line = c;
    ASSERT_NE(line, nullptr) << "the final pattern has no finish trigger";
    const float y = line->transform()->position().y + line->center().y;
    const float bottom = y - line->size().y * 0.5f, top = y + line->size().y * 0.5f;
    EXPECT_LE(bottom, 0.0f);
    // The highest a trampoline throws the player's car or a bot, plus the car's own height.
    float highest = 0.0f;
    for (const char* path :
         {"Cars/Car01", "Cars/Car02", "Cars/Car03", "Cars/Car04", "Cars/Car05", "Cars/Car06", "Cars/Car07"}) {
        engine::SceneObject* car = engine::Resources::Instantiate(engine::Resources::Load(path));
        ASSERT_NE(car, nullptr) << path;
        if (auto* c = car->GetComponentInChildren<game::Car>(true))
            highest = std::max(highest, c->jumpHeight);
        if (auto* b = car->GetComponentInChildren<game::CarBot>(true))
            highest = std::max(highest, b->jumpHeight);
    }
    ASSERT_GT(highest, 0.0f);
    EXPECT_GE(top, highest + 2.0f);
}

}  // namespace
