#pragma once
// Holder of the race's tuning curves, each a template under "Race/": the trampoline jump's height
// over its normalised time, and the bots' top-speed share over their share of the track.
#include "engine/core/Component.h"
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

}  // namespace game
