#pragma once
// Scenes: built by registered builder functions. Loading a scene replaces every object that is not
// marked to survive scene loads (Engine::DontDestroyOnLoad). A load takes effect at the end of the
// frame; a background load spreads over a few frames and reports progress 0..1.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class SceneObject;
class Engine;

class Scene {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }
    bool isLoaded() const { return m_loaded; }
    // The active root objects of this scene, in creation order (inactive ones too).
    std::vector<SceneObject*> GetRootGameObjects() const;

private:
    friend class SceneManager;
    friend class Engine;
    std::string m_name;
    bool m_loaded = true;
};

// A background scene load. progress rises towards 0.9 while loading and is 1 once the scene is
// active (isDone).
class AsyncOperation {
public:
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    const std::string& sceneName() const { return m_scene; }
    Event<AsyncOperation&> completed;

private:
    friend class SceneManager;
    std::string m_scene;
    float m_progress = 0.0f;
    bool m_done = false;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // Process-wide registry of scene builders (game content registers them at start-up).
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Replaces the loaded scene at the end of this frame. An unregistered name is logged and ignored.
    void LoadScene(const std::string& name);
    // Loads over the next frames; returns nullptr (logged) for an unregistered name.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    Scene* GetActiveScene() const { return m_active.get(); }
    const std::string& activeSceneName() const;
    // The scene of the objects that survive scene loads.
    Scene* persistentScene() const { return m_persistent.get(); }
    // Every loaded scene: the active one and the persistent one.
    std::vector<Scene*> loadedScenes() const;

    // The background load in progress (the oldest one queued), or nullptr.
    AsyncOperation* currentAsyncOperation() const {
        return m_async.empty() ? nullptr : m_async.front().get();
    }

    // Raised after a scene was built and its objects woke up.
    Event<Scene&> sceneLoaded;

    // Engine internals: the end-of-frame step that advances background loads and switches scenes.
    void EndOfFrame();
    bool HasPendingSwitch() const { return !m_pendingName.empty() || !m_async.empty(); }

private:
    void Switch(const std::string& name);

    Engine& m_engine;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    std::vector<std::unique_ptr<Scene>> m_retired;  // unloaded scenes kept until teardown
    std::string m_pendingName;
    std::deque<std::shared_ptr<AsyncOperation>> m_async;
};

}  // namespace engine
