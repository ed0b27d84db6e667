#pragma once
// Small behaviours that keep or spin an object's rotation:
//   KeepOrientation - looks along fwdDirection with world up as up, every frame;
//   RotationKeeper  - holds the world rotation it had before its first frame while the parent turns
//                     (restored after every Update, so the parent's turn of this frame is undone);
//   Rotator         - spins about rotationVector (an axis in its own space) at rotationSpeed.
//   WorldPoseKeeper - holds the object at a world position, unrotated and at unit world scale,
//                     whatever its parent does: a small 3D set (a camera and a model) placed
//                     inside a UI panel, whose canvas parents are in screen pixels.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace game {

// The rotation that looks along `forward` (+z) with +y as close to `up` as it can be; identity for
// a zero direction.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0.0f, 1.0f, 0.0f});

class KeepOrientation : public engine::Component {
public:
    glm::vec3 fwdDirection{0.0f, 0.0f, 1.0f};
    void Update() override;
};

class RotationKeeper : public engine::Component {
public:
    glm::quat spawnRotation{1.0f, 0.0f, 0.0f, 0.0f};
    void Start() override;
    void LateUpdate() override;
};

class Rotator : public engine::Component {
public:
    glm::vec3 rotationVector{0.0f, 1.0f, 0.0f};  // the axis, in the object's own space
    float rotationSpeed = 90.0f;                 // degrees per second of game time
    void Update() override;
};

class WorldPoseKeeper : public engine::Component {
public:
    glm::vec3 worldPosition{0.0f};  // metres
    // Puts the object back at its pose; called when enabled and after every Update. The scale
    // makes up for parents that are not rotated (canvases and panels are not).
    void Apply();
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
};

}  // namespace game
