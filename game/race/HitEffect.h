#pragma once
// Short-lived effects of the race (hit sparks, splats, explosions): an instance of an effect
// template that removes itself after a while of game time.
#include <glm/glm.hpp>
#include "engine/core/Component.h"
#include "engine/core/Resources.h"

namespace engine {
class SceneObject;
}

namespace game {

// Destroys its object once `lifetime` seconds of game time have run (a paused race keeps it).
class DestroyAfter final : public engine::Component {
public:
    float lifetime = 5.0f;
    void Update() override;

private:
    float m_age = 0.0f;
};

// Instantiates `effect` at `position` with no rotation and removes it `lifetime` seconds later.
// nullptr (logged by the resources) for an unknown template.
engine::SceneObject* SpawnTimedEffect(const engine::Template& effect, const glm::vec3& position,
                                      float lifetime);

}  // namespace game
