#pragma once
// The scenes of the start-up: "Start" holds every scene manager (the scheduler, the game manager,
// the panel manager, the game-services manager), the start canvas and the state machine's starter,
// all kept across scene loads; "Main" holds the garage canvas and the race world
// (the garage panels open under the canvas when the scene starts).

namespace game {

void RegisterStartScenes();

}  // namespace game
