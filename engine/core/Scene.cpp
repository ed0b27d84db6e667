/*
 * Switches scenes at the end of a frame. LoadScene and LoadSceneAsync only record a request;
 * EndOfFrame carries it out through Switch, which destroys the old scene's roots, retires the
 * Scene object, runs the registered builder and raises sceneLoaded. A direct request is handled
 * before the background queue, of which only the front entry advances.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
std::map<std::string, SceneBuilder>& Registry() {
    static std::map<std::string, SceneBuilder> registry;
    return registry;
}
// Background loads advance this much per frame until 0.9, then the scene switches.
constexpr float ASYNC_PROGRESS_STEP = 0.3f;
}  // namespace

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> roots;
    for (auto& o : Engine::Get().objects())
        if (!o->parentObject() && o->scene() == this && !o->IsDestroyRequested()) roots.push_back(o.get());
    return roots;
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    Registry()[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) {
    return Registry().contains(name);
}

// Both scenes exist from the start, so the active scene is not null before the first load.
SceneManager::SceneManager(Engine& engine)
    : m_engine(engine),
      m_active(std::make_unique<Scene>("Untitled")),
      m_persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

const std::string& SceneManager::activeSceneName() const {
    return m_active->name();
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    return {m_active.get(), m_persistent.get()};
}

void SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    // A second request before the end of the frame overwrites the first, so the last one wins.
    m_pendingName = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->m_scene = name;
    m_async.push_back(op);
    return op;
}

void SceneManager::EndOfFrame() {
    if (!m_pendingName.empty()) {
        // Cleared before switching, so a LoadScene made by a hook or builder during Switch is kept
        // for the next call.
        std::string name = std::exchange(m_pendingName, {});
        Switch(name);
    }
    if (m_async.empty()) return;
    auto op = m_async.front();
    // Progress goes 0.3, 0.6, 0.9 over three calls, and the fourth switches the scene.
    if (op->m_progress < 0.9f) {
        op->m_progress = std::min(0.9f, op->m_progress + ASYNC_PROGRESS_STEP);
        return;
    }
    // Removed first, so code run by Switch no longer sees it as the current operation; the local
    // `op` keeps it alive.
    m_async.pop_front();
    Switch(op->m_scene);
    op->m_progress = 1.0f;
    op->m_done = true;
    // Raised after sceneLoaded, with progress and isDone already final.
    op->completed.Invoke(*op);
}

void SceneManager::Switch(const std::string& name) {
    // Every root of the old scene goes now, with OnDisable/OnDestroy, before the new one is built.
    // A root a destroy hook leaves behind in the old scene goes too, instead of living on in an
    // unloaded scene.
    Scene* old = m_active.get();
    m_engine.DestroyRootsNow([old](const SceneObject* o) { return o->scene() == old; });
    m_engine.ReleaseDestroyed();
    m_active->m_loaded = false;
    // Kept rather than freed, so a Scene pointer held from before the switch stays valid and
    // reports isLoaded() as false.
    m_retired.push_back(std::move(m_active));
    m_active = std::make_unique<Scene>(name);
    {
        // The inner block closes this scope before sceneLoaded is raised, so listeners find the
        // new objects awake.
        Engine::ConstructionScope scope(m_engine);
        // The name was checked when the load was requested and entries are not removed, so at()
        // finds it. A builder that fails does not stop the switch: the new scene stays active with
        // what was built.
        GuardedCall("building scene '" + name + "'", [&] { Registry().at(name)(*m_active); });
    }
    log::Debug("Scene loaded: " + name);
    sceneLoaded.Invoke(*m_active);
}

}  // namespace engine
