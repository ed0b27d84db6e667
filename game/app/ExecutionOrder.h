#pragma once
// The game's execution order: the order in which its component types run within each phase of a
// frame (Start, FixedUpdate, Update, LateUpdate, OnGUI; the frame itself is described in
// engine/core/Engine.h). The one table is in ExecutionOrder.cpp, by class name; a new component
// type whose place matters gets a line there. Types the table does not name run at DEFAULT, in
// creation order, after the race's types and before the camera: the UI panels, the managers.
//
//   InputPanel           INPUT            sets XInput, the finger's steering value of this frame
//   GameController       RACE_CONTROLLER  race state, road and obstacle streaming, bots, ranking
//   Car, CarBot          CARS             move by this frame's steering value and race state
//   obstacles, pickups   TRACK_OBJECTS    follow and react to the cars' new positions
//   UI panels            DEFAULT          show this frame's race state, place and money
//   FollowTarget         CAMERA           the chase camera, once everything else has moved
//                                         (its late update, or its update without one)

namespace engine {
class Engine;
}

namespace game::execution_order {

inline constexpr int INPUT = -400;
inline constexpr int RACE_CONTROLLER = -300;
inline constexpr int CARS = -200;
inline constexpr int TRACK_OBJECTS = -100;
inline constexpr int DEFAULT = 0;
inline constexpr int CAMERA = 100;

// Fills the engine's table (engine.executionOrder()) from the game's one list. Called at start-up
// with the other project settings, and by tests that need the game's order.
void Install(engine::Engine& engine);

}  // namespace game::execution_order
