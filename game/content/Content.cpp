#include "game/content/Content.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {

void RegisterGameContent() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // A placeholder start scene until the application frame fills it.
    engine::SceneManager::RegisterScene("Start", [](engine::Scene&) {
        engine::Engine::Get().CreateObject("StartScenePlaceholder");
    });
}

}  // namespace game
