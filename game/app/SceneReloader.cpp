#include "game/app/SceneReloader.h"

#include "engine/core/Engine.h"
#include "game/app/DependencyInjector.h"

namespace game {

void SceneReloader::Start() {
    StartTask(Reload());
}

engine::Task SceneReloader::Reload() {
    engine::Engine& e = engine::Engine::Get();
    e.DontDestroyOnLoad(gameObject());
    m_sceneName = e.scenes().activeSceneName();
    e.scenes().LoadScene("Empty");
    co_await engine::WaitSeconds{0.1f};
    // Objects of the old scene were released with it; only the registry still holds managers.
    DI::DependencyInjector::ClearAll();
    e.scenes().LoadScene(m_sceneName);
    co_await engine::WaitSeconds{1.0f};
    e.Destroy(gameObject());
}

}  // namespace game
