#pragma once
// The race's object templates: the road segment "Roads/GravemarchMod", the coin "Obstacles/Coin",
// the zombie "Obstacles/SA_Zombie_Robber", and one template per pattern layout file under
// assets/Obstacles/Patterns ("Obstacles/Patterns/<file name>"), all built by one pattern builder.

#include <functional>
#include <string>

#include "game/race/PatternLayout.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

void RegisterRaceTemplates();

// Reads every pattern layout file of the assets folder into the pattern library and registers a
// template for each. A file with problems is logged and registered with what could be read.
// Returns the number of layouts registered.
int RegisterPatternTemplates();

// Builds the scene objects of one layout: the ObstaclePattern root with its markers and every
// placed object with its tag, layer, collider, body and model.
engine::SceneObject* BuildPattern(engine::Engine& e, const PatternLayout& layout);

// Called for every placed object once it is built, to add the components that give it its
// behaviour (hit reactions, swinging, spawning). Unset: the objects keep what the builder gives.
using PatternObjectHook = std::function<void(engine::SceneObject& object, const PatternObject& data)>;
void SetPatternObjectHook(PatternObjectHook hook);

}  // namespace game
