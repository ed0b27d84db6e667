/*
 * Sets the scale from a sine of game time, replacing the object's own local scale.
 */
#include "game/ui/widgets/ScaleAnimation.h"

#include <glm/gtc/constants.hpp>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/services/UtilsCommon.h"

namespace game {

void ScaleAnimation::Start() {
    // Overwrites the set phase, so that objects sharing a timeScale need not pulse together.
    if (randomPhase) phase = engine::Random::Range(-glm::pi<float>(), glm::pi<float>());
}

void ScaleAnimation::Update() {
    const float s = UtilsCommon::GetSinusoidByTime(1.0f, magnitude, timeScale, phase);
    scale = glm::vec3(s);
    transform()->SetLocalScale(scale);
}

}  // namespace game
