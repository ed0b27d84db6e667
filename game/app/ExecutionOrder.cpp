#include "game/app/ExecutionOrder.h"

#include "engine/core/Engine.h"

namespace game::execution_order {
namespace {

struct Entry {
    const char* className;
    int order;
};

// The game's one table (see the header for why each type stands where it does).
constexpr Entry TABLE[] = {
    {"InputPanel", INPUT},

    {"GameController", RACE_CONTROLLER},

    {"Car", CARS},
    {"CarBot", CARS},

    {"HittableObstacle", TRACK_OBJECTS},
    {"Coin", TRACK_OBJECTS},
    {"Magnet", TRACK_OBJECTS},
    {"Oscilator", TRACK_OBJECTS},
    {"GOSpawner", TRACK_OBJECTS},
    {"ObstaclePattern", TRACK_OBJECTS},
    {"DestroyOnInvisible", TRACK_OBJECTS},
    {"UVAnimator", TRACK_OBJECTS},

    {"FollowTarget", CAMERA},
};

}  // namespace

void Install(engine::Engine& engine) {
    for (const Entry& e : TABLE) engine.executionOrder().Set(e.className, e.order);
}

}  // namespace game::execution_order
