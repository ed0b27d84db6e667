#pragma once
// ScaleAnimation: a pulse. Every frame the local scale becomes 1 + sin(phase + game time ×
// timeScale) × magnitude on all three axes, so it freezes while the game is paused.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace game {

class ScaleAnimation : public engine::Component {
public:
    float timeScale = 1.0f;    // radians per second of game time
    float magnitude = 0.1f;    // the scale swings between 1 - magnitude and 1 + magnitude
    float phase = 0.0f;        // radians
    bool randomPhase = false;  // pick the phase in [-pi, pi] before the first frame
    glm::vec3 scale{1.0f};     // the last scale applied

    void Start() override;
    void Update() override;
};

}  // namespace game
