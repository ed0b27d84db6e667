#include "game/app/SceneLoadTask.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {

engine::Task LoadStateSceneInBackground(std::string sceneName, std::string doneMessage) {
    co_await engine::NextFrame{};
    auto operation = engine::Engine::Get().scenes().LoadSceneAsync(sceneName);
    if (!operation) co_return;  // an unknown scene: the engine has logged it
    do {
        co_await engine::NextFrame{};
    } while (!operation->isDone());
    engine::log::Info(doneMessage);
}

}  // namespace game
