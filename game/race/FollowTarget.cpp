/*
 * Puts the object at the target's position plus deltaPos once a frame, in Update or LateUpdate as
 * useLateUpdate says; z follows at once, x may ease inside a band, and y is kept.
 */
#include "game/race/FollowTarget.h"

#include <algorithm>
#include "engine/core/Time.h"
#include "game/race/GameController.h"

namespace game {

void FollowTarget::Update() {
    if (!useLateUpdate) Follow(engine::Time::deltaTime());
}

void FollowTarget::LateUpdate() {
    if (useLateUpdate) Follow(engine::Time::deltaTime());
}

void FollowTarget::Follow(float dt) {
    if (!target && autoTarget) {
        GameController* gc = GameController::Instance();
        if (gc && gc->carInstance()) target = gc->carInstance()->transform();
    }
    if (!target) return;
    const glm::vec3 desired = target->position() + deltaPos;
    const glm::vec3 current = transform()->position();
    float x = desired.x;
    if (strictX) {
        x = current.x;
    } else if (xClampValue > 0.0f) {
        const float clamped = std::clamp(desired.x, -xClampValue, xClampValue);
        // At 3 per second and a 0.02 s frame this closes 6% of the gap; capping the factor at 1
        // keeps a long frame from overshooting.
        x = current.x + (clamped - current.x) * std::clamp(dt * xMoveSpeed, 0.0f, 1.0f);
    }
    transform()->SetPosition(glm::vec3(x, current.y, desired.z));
}

}  // namespace game
