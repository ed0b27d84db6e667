/*
 * Ties the object's lifetime to the state changes: enabling makes it persistent and subscribes,
 * disabling unsubscribes.
 */
#include "game/ui/StartCanvas.h"

#include "engine/core/Engine.h"
#include "game/app/MainState.h"
#include "game/app/States.h"

namespace game {

void StartCanvas::OnEnable() {
    engine::Engine::Get().DontDestroyOnLoad(gameObject());
    States::onEnterToNewState().AddUnique(this, &StartCanvas::OnEnterToNewState);
}

void StartCanvas::OnDisable() {
    States::onEnterToNewState().Remove(this, &StartCanvas::OnEnterToNewState);
}

void StartCanvas::OnEnterToNewState(BaseState* state) {
    // The cast also matches classes derived from MainState; other states leave the canvas alone.
    if (dynamic_cast<MainState*>(state)) engine::Engine::Get().Destroy(gameObject());
}

}  // namespace game
