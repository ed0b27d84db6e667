#pragma once
// The race's layers and which of them meet: the project settings the game installs at start-up
// (main and the game's test harnesses call InstallLayers right after making the engine).

#include "engine/core/Layers.h"
#include "engine/physics/CollisionMatrix.h"

namespace game::layers {

using engine::layers::DEFAULT;
using engine::layers::UI;
constexpr int PLAYER = 8;
constexpr int BOT = 9;
constexpr int BOT_WITHOUT_COLLISIONS = 10;
constexpr int PLAYER_NON_COLLIDE = 11;
constexpr int OBSTACLES = 12;
constexpr int OBSTACLES_FOR_BOT = 13;
constexpr int TEXTURE_RENDERS = 14;

// The race's matrix; the reason for every pair that does not collide is given in the .cpp.
engine::CollisionMatrix RaceCollisionMatrix();

// Names the race's layers ("Player", "Bot", "BotWithoutCollisions", "PlayerNonCollide",
// "Obstacles", "ObstaclesForBot", "TextureRenders") and installs the race's matrix.
void InstallLayers();

}  // namespace game::layers
