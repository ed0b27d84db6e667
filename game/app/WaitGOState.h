#pragma once
// WaitGOState: a popup state that stays on top until a given object no longer exists.

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "game/app/BaseState.h"

namespace game {

class WaitGOState : public BaseState {
public:
    // Stores the target and pushes this state.
    void PushWaiting(engine::SceneObject* target);
    // Pops this state in the first frame in which the target is gone.
    void OnUpdate() override;

private:
    engine::Ref<engine::SceneObject> m_targetGO;
};

}  // namespace game
