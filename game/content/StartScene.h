#pragma once
// The scenes of the start-up: "Start" holds every scene manager (the scheduler, the game manager,
// the panel manager, the game-services manager), the start canvas and the state machine's starter,
// all kept across scene loads; "Main" holds, for now, the main canvas that hides the loading screen
// once the scene has started (the garage and the race add to it).

namespace game {

void RegisterStartScenes();

}  // namespace game
