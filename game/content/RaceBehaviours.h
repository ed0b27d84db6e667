#pragma once
// Gives the pattern content its behaviour: hit reactions on obstacles and zombies, swinging,
// spawning. Installed once with the race templates.

namespace engine {
class SceneObject;
}

namespace game {

struct PatternObject;

void InstallRaceBehaviours();
// The hook run on every placed pattern object.
void AddPatternObjectBehaviour(engine::SceneObject& object, const PatternObject& data);
// A zombie's reaction: knocked away (coefficient 1: no slow-down, no collision) with a splat.
void MakeZombieHittable(engine::SceneObject& zombie);

}  // namespace game
