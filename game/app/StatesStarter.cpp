/*
 * Throws on a missing setting before anything changes; otherwise records the start state's name
 * ahead of any spawn, then discards its own object.
 */
#include "game/app/StatesStarter.h"

#include "engine/core/Engine.h"
#include "game/app/States.h"

namespace game {

void StatesStarter::Awake() {
    if (!m_statesPrefab) throw StateMachineError("States Prefab in StatesStarter not setted");
    if (m_startStateType.empty()) throw StateMachineError("startStateType in StatesStarter not setted");
    States::PrepareAutoStartState(m_startStateType);
    engine::Engine& e = engine::Engine::Get();
    // A machine that is already there is kept, so running this again adds no second one.
    if (!e.FindObjectOfType<States>()) States::Spawn(m_statesPrefab);
    e.Destroy(gameObject());
}

}  // namespace game
