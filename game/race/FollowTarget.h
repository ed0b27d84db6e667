#pragma once
// FollowTarget: keeps an object (the chase camera) at an offset from a target, easing its x inside
// a band and never following the target's height, so the camera stays level through jumps.
#include <glm/glm.hpp>
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class FollowTarget final : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    bool autoTarget = true;     // take the player's car when no target is set
    bool useLateUpdate = true;  // move after every Update (the car has moved by then)
    glm::vec3 deltaPos{0.0f, 6.0f, -10.0f};
    bool strictX = false;
    float xClampValue = 3.0f;  // metres; <= 0 follows x directly
    float xMoveSpeed = 3.0f;   // easing rate of x, per second

    void Update() override;
    void LateUpdate() override;
    // One follow step of `dt` seconds.
    void Follow(float dt);
};

}  // namespace game
