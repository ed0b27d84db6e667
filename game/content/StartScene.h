#pragma once
// The scenes of the start-up: "Start" holds every scene manager (the scheduler, the game manager,
// the panel manager, the game-services manager), the start canvas and the state machine's starter,
// all kept across scene loads; "Main" holds the garage canvas and the race world
// (the garage panels open under the canvas when the scene starts).

namespace engine {
class Scene;
}

namespace game {

void RegisterStartScenes();
// What "Start" holds, for scenes that start the game the same way.
void BuildStartScene(engine::Scene& scene);

}  // namespace game
