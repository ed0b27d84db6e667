/*
 * On waking, asks the engine to keep this component's object across scene loads.
 */
#include "game/app/DontDestroy.h"

#include "engine/core/Engine.h"

namespace game {

void DontDestroy::Awake() {
    engine::Engine::Get().DontDestroyOnLoad(gameObject());
}

}  // namespace game
