#pragma once
// The race world of the garage-and-race scene "Main": the race controller with its markers and
// finish template, the chase camera, the sun, ambient light, fog and sky.

namespace engine {
class Engine;
}

namespace game {

void BuildRaceWorld(engine::Engine& e);

}  // namespace game
