/*
 * PushWaiting stores the target before pushing; OnUpdate pops once that reference tests false, as
 * a null one does.
 */
#include "game/app/WaitGOState.h"

#include "game/app/StateRegistry.h"
#include "game/app/States.h"

namespace game {

ZR_REGISTER_STATE(WaitGOState);

void WaitGOState::PushWaiting(engine::SceneObject* target) {
    m_targetGO = target;
    States::Push<WaitGOState>();
}

void WaitGOState::OnUpdate() {
    if (!m_targetGO) States::Pop();
}

}  // namespace game
