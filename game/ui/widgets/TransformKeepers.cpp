/*
 * Recomputes rotations and poses every frame. KeepOrientation and Rotator write in Update;
 * RotationKeeper and WorldPoseKeeper write in LateUpdate, so they override what Update did.
 */
#include "game/ui/widgets/TransformKeepers.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    if (glm::length(forward) < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = glm::normalize(forward);
    // Left-handed axes: right = up × forward.
    glm::vec3 r = glm::cross(up, f);
    // The cross product vanishes here, so x stands in as right: forward (0, 1, 0) gives up (0, 0,
    // -1).
    if (glm::length(r) < 1e-6f) r = {1.0f, 0.0f, 0.0f};  // looking straight along up
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

void KeepOrientation::Update() {
    transform()->SetRotation(LookRotation(fwdDirection));
}

void RotationKeeper::Start() {
    spawnRotation = transform()->rotation();
}

void RotationKeeper::LateUpdate() {
    transform()->SetRotation(spawnRotation);
}

void Rotator::Update() {
    // A zero axis has no direction to turn about.
    if (glm::length(rotationVector) < 1e-6f) return;
    transform()->Rotate(rotationVector, rotationSpeed * engine::Time::deltaTime(), engine::Space::Self);
}

void WorldPoseKeeper::Apply() {
    engine::Transform* t = transform();
    const engine::Transform* parent = t->parent();
    const glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
    glm::vec3 scale(1.0f);
    // A parent scale of 0.5 gives a local scale of 2; an axis scaled to almost zero keeps 1,
    // avoiding a division by zero.
    for (int i = 0; i < 3; ++i)
        if (std::abs(ps[i]) > 1e-6f) scale[i] = 1.0f / ps[i];
    // Each part is written only when it differs, so a pose already held causes no transform
    // writes.
    if (t->localScale() != scale) t->SetLocalScale(scale);
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    if (t->rotation() != identity) t->SetRotation(identity);
    if (t->position() != worldPosition) t->SetPosition(worldPosition);
}

}  // namespace game
