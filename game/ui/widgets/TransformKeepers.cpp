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
    if (glm::length(rotationVector) < 1e-6f) return;
    transform()->Rotate(rotationVector, rotationSpeed * engine::Time::deltaTime(), engine::Space::Self);
}

}  // namespace game
