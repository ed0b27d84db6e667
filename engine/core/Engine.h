#pragma once
// Engine: one instance owns the objects, scenes, clock, frame tasks, services and subsystems of a
// run (the game, a test or a benchmark). It runs the frame order, written once here:
//
//   input -> fixed steps (FixedUpdate, tasks waiting for the fixed step, physics step, trigger and
//   collision callbacks) -> Start for new components -> Update -> tasks -> LateUpdate -> visibility
//   -> render -> OnGUI -> end of frame (destroys, scene switch)
//
// Within each of the component phases (Start, FixedUpdate, Update, LateUpdate, OnGUI) components
// run in the written order of their types, executionOrder() (see ExecutionOrder.h): lower orders
// first, components of equal order in creation order. The game fills that table at start-up from
// its one list, so what a component reads in a frame never depends on which object was created
// first. The lists are kept sorted as components come and go; nothing is re-sorted per frame.
//
// Subsystems (input, physics, renderer, UI) plug into that order as EngineSystems.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/ExecutionOrder.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace engine {

class TaskScheduler;

// The phases of a frame, in order.
enum class FramePhase {
    Idle,
    Input,
    FixedUpdate,
    FixedTasks,
    PhysicsStep,
    Start,
    Update,
    Tasks,
    LateUpdate,
    Visibility,
    Render,
    GUI,
    EndOfFrame,
};
const char* FramePhaseName(FramePhase phase);

// A subsystem's share of the frame. Systems run in ascending `order` within each phase.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int order() const { return 0; }
    virtual void OnInput() {}
    // One fixed step of `dt` seconds: step the simulation, then deliver its callbacks.
    virtual void OnPhysicsStep(float /*dt*/) {}
    virtual void OnVisibility() {}
    virtual void OnRender() {}
    // After OnGUI; immediate-mode drawing ends here.
    virtual void OnAfterGUI() {}
    // At the end of the frame, after destroyed objects were released and before a scene switch.
    virtual void OnEndOfFrame() {}
};

struct EngineConfig {
    std::unique_ptr<IClock> clock;      // nullptr: SteadyClock
    std::optional<std::uint32_t> seed;  // nullopt: seeded from entropy
    float fixedDeltaTime = 0.02f;
    int maxFixedStepsPerFrame = 8;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run. There is at most one at a time.
    static Engine& Get();
    static Engine* Current();

    // Runs one frame, its length read from the clock.
    void RunFrame();
    FramePhase phase() const { return m_phase; }

    // The frame clock's record, for reading; the engine alone advances it.
    const TimeState& time() const { return m_time; }
    // The one way to change how fast game time runs: >= 0 (0 pauses game time and fixed steps);
    // a negative scale is taken as 0, and a NaN or infinite one is refused (logged) and ignored.
    void SetTimeScale(float scale);
    IClock& clock() { return *m_clock; }
    double realtimeSinceStartup();
    SceneManager& scenes() { return *m_scenes; }
    TaskScheduler& tasks() { return *m_tasks; }
    Services& services() { return m_services; }
    // The order of component types within each phase (see the top of this file).
    ExecutionOrder& executionOrder() { return m_order; }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // --- Objects ---

    // A new active object in the active scene, or under `parent` (local pose identity). A derived
    // transform (RectTransform) can be given.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr,
                              std::unique_ptr<Transform> transform = nullptr);
    // At the end of the frame: OnDisable, then OnDestroy, then the object (and its children) or the
    // component is released and every Ref to it reads null. The transform cannot be destroyed alone.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Keeps a root object (and its children) through scene loads; a child's root is kept.
    void DontDestroyOnLoad(SceneObject* object);
    // Moves a root object to another loaded scene.
    void MoveToScene(SceneObject* object, Scene* scene);

    // Every live object, in creation order (destroy-requested ones included until the frame ends).
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return m_objects; }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : m_objects) {
            if (o->IsDestroyRequested() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components()) {
                auto* t = dynamic_cast<T*>(c.get());
                if (t && !c->IsDestroyRequested() && (includeInactive || c->enabled())) return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : m_objects) {
            if (o->IsDestroyRequested() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components()) {
                auto* t = dynamic_cast<T*>(c.get());
                if (t && !c->IsDestroyRequested() && (includeInactive || c->enabled())) out.push_back(t);
            }
        }
        return out;
    }
    // The first active object with that name, or with that tag.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;

    // While a construction scope is open, Awake and OnEnable of new objects wait until the
    // outermost scope closes, so a builder can add all components before any of them wakes.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Engine& e);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Engine& m_engine;
    };

    // --- Application ---
    void RequestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }
    // Runs OnApplicationQuit on every component (the app loop calls it once before exit).
    void RunApplicationQuit();

    // A reset that runs when an engine is torn down, so the next engine (the next test) starts
    // clean. Class-wide state lives in a ClassWide slot (engine/core/ClassWide.h), which registers
    // its reset here; nothing else calls this.
    static void AddTeardownHook(std::function<void()> reset);

    // --- Internals used by SceneObject, Component and the scheduler ---
    void OnComponentAttached(Component* c);
    void ActivateComponent(Component* c);    // the object became active: Awake, OnEnable
    void DeactivateComponent(Component* c);  // OnDisable
    void QueueStart(Component* c);
    bool constructing() const { return m_constructionDepth > 0; }

private:
    friend class SceneManager;
    friend class SceneObject;
    void RunFixedSteps();
    // Start for the first `due` queued components (those queued before the frame began).
    void RunStarts(std::size_t due);
    // The components of one per-frame hook, in execution order.
    struct HookList {
        std::vector<Component*> items;  // sorted by (order, creation); nullptr marks a retired one
        std::vector<Component*> added;  // attached since the list was last prepared
        bool holes = false;             // items holds nullptr slots
        std::uint64_t orderVersion = 0;
    };
    // Drops retired slots and merges the components added since the last run into their places
    // (a full sort only after the order table changed).
    void PrepareHookList(HookList& list, int slot);
    void RunHook(HookList& list, std::uint8_t hook);
    void EndOfFrame();
    // Runs the destroy hooks of an object's subtree at once; the objects are released (and their
    // Refs read null) by the next ReleaseDestroyed, in one pass for the whole frame.
    void DestroyNow(SceneObject* object);
    // DestroyNow for every root object `which` picks, again for roots a destroy hook leaves behind
    // (a wreck effect), until none is left. The caller releases them with ReleaseDestroyed.
    void DestroyRootsNow(const std::function<bool(const SceneObject*)>& which);
    void ReleaseDestroyed();
    void FlushConstruction();
    void Retire(Component* c);
    void SetPhase(FramePhase p) { m_phase = p; }
    void TidySystems();
    template <class F>
    void ForEachSystem(F&& f) {
        for (std::size_t i = 0; i < m_systems.size(); ++i)
            if (EngineSystem* s = m_systems[i]) f(s);
    }

    TimeState m_time;
    std::unique_ptr<IClock> m_clock;
    double m_clockStart = 0.0;
    double m_lastFrameClock = 0.0;
    FramePhase m_phase = FramePhase::Idle;
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<TaskScheduler> m_tasks;
    Services m_services;
    std::vector<EngineSystem*> m_systems;  // nullptr marks a system removed during this frame
    bool m_systemsDirty = false;

    std::vector<std::unique_ptr<SceneObject>> m_objects;
    HookList m_updaters, m_lateUpdaters, m_fixedUpdaters, m_guiDrawers;
    ExecutionOrder m_order;
    std::uint64_t m_nextSequence = 0;  // creation order of components
    std::vector<Component*> m_startQueue;
    std::vector<Ref<SceneObject>> m_destroyObjects;
    std::vector<Component*> m_destroyComponents;
    std::unordered_set<SceneObject*> m_releasePending;
    int m_constructionDepth = 0;
    std::vector<Ref<SceneObject>> m_constructed;
    bool m_quitRequested = false;
};

}  // namespace engine
