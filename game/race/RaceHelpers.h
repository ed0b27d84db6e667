#pragma once
// Holder of the race's tuning curves, each a template under "Race/": the trampoline jump's height
// over its normalised time, and the bots' top-speed share over their share of the track.
#include <glm/glm.hpp>
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/AnimationCurve.h"

namespace game {

class JumpAnimationHolder final : public engine::Component {
public:
    static constexpr const char* PREF_PATH = "Race/JumpAnimationHolder";
    // Normalised jump time (0..1) to a share of the jump height (0 at both ends, 1 at the top).
    engine::AnimationCurve jumpAnimationYCurve;
};

// The bots' speed curve is a JumpAnimationHolder too: its curve maps the bot's z as a share of the
// track length (0..1) to a factor of its planned top speed.
constexpr const char* MAX_SPEED_BY_Z_POS_PREF_PATH = "Race/MaxSpeedByZPosAnimationHolder";

// A trampoline jump of the player car or a bot, run as a task of that car: each frame for
// `jumpTime` seconds of game time the car's y is the curve's share of `jumpHeight` (metres), x and z
// left to the car; at the end y is 0 again. `isJumping` and `currentJumpHeight` are the car's own
// fields, which outlive the task because a task ends with its owner. Two jumps may run at once;
// both write y and the first to end clears `isJumping`.
inline engine::Task RunTrampolineJump(engine::Transform* car, engine::Ref<JumpAnimationHolder> curve,
                                      float jumpHeight, float jumpTime, bool& isJumping,
                                      float& currentJumpHeight) {
    isJumping = true;
    float t = 0.0f;
    while (t < jumpTime) {
        const float share = curve ? curve->jumpAnimationYCurve.Evaluate(t / jumpTime) : 0.0f;
        currentJumpHeight = share * jumpHeight;
        glm::vec3 p = car->position();
        p.y = currentJumpHeight;
        car->SetPosition(p);
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
    }
    currentJumpHeight = 0.0f;
    glm::vec3 p = car->position();
    p.y = 0.0f;
    car->SetPosition(p);
    isJumping = false;
}

}  // namespace game
