#pragma once
// TriggerSweep: keeps a car (the player's or a bot) from driving through a trigger on a slow
// frame. The physics only sees where a car is at each step; at 15 frames a second and top speed a
// car jumps four or five metres a frame, past a coin, a thin obstacle, a trampoline or the finish
// line without ever touching it. After each move the car's trigger box is swept back over the
// stretch it just drove, and every trigger it went through is handed to the car at once. The
// physics' own report of such a trigger, a step or two later, is then dropped, and so is the
// second report of a trigger that both of the car's colliders touch, so nothing is handled twice.
//
// One per car component; the car calls Sweep after moving and TakeReported from OnTriggerEnter.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class BoxCollider;
class Collider;
class Component;
}  // namespace engine

namespace game {

class TriggerSweep {
public:
    using Handler = std::function<void(engine::Collider&)>;

    // Sweeps the trigger box of `car` (the first trigger BoxCollider in its hierarchy) back over
    // the `forward` metres along world +z it has just moved, against the layers that `layer` (the
    // car's layer) meets in the collision matrix, and calls `handle` for each trigger it went
    // through, nearest first. The car's own colliders and solid colliders are passed over. Does
    // nothing for no movement or a disabled `car`, nor while the box is long enough for the
    // physics' own steps to see every trigger on the way; stops as soon as `car` gets disabled.
    void Sweep(engine::Component& car, float forward, int layer, const Handler& handle);

    // The physics reports that the car entered `other`: true when the car is to handle it. False
    // when the sweep or an earlier report handled it lately: the car has two colliders (its body
    // and its trigger box) and the physics reports a trigger once for each of them.
    bool TakeReported(engine::Collider& other);

    // Triggers remembered as handled lately (tests).
    std::size_t remembered() const { return m_swept.size(); }

private:
    struct Swept {
        engine::Ref<engine::Collider> collider;
        std::int64_t frame = 0;
        float time = 0.0f;  // game seconds
    };
    void Forget();
    std::vector<Swept> m_swept;
    engine::Ref<engine::BoxCollider> m_trigger;
    float m_lastExtent = 1e9f;  // the box's extent along z on the previous sweep, metres
};

}  // namespace game
