#pragma once
// Small animations of the race content: they move models only and never touch a rule.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

// Turns its object about the world's vertical axis whatever its parent's tilt: a coin stands up
// and spins, a pickup floats and turns.
class Spinner final : public engine::Component {
public:
    float degreesPerSecond = 180.0f;
    float bobHeight = 0.0f;                      // metres up and down
    glm::quat standing{1.0f, 0.0f, 0.0f, 0.0f};  // world orientation at angle 0

    void Start() override;
    void Update() override;

private:
    float m_angle = 0.0f;
    float m_phase = 0.0f;
    glm::vec3 m_base{0.0f};
};

// The zombie's shamble: legs and arms swing about their pivots, the body sways and bobs.
class ZombieWalk final : public engine::Component {
public:
    engine::Ref<engine::Transform> body, leftLeg, rightLeg, leftArm, rightArm, head;
    float stepsPerSecond = 1.6f;

    void Start() override;
    void Update() override;

private:
    float m_phase = 0.0f;
};

}  // namespace game
