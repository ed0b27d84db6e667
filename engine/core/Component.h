#pragma once
// Component: behaviour attached to a SceneObject. Override only the hooks you need: per-frame hooks
// (Update, LateUpdate, FixedUpdate, OnGUI) cost nothing for a component type that does not
// override them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Task.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;    // engine/physics
struct Collision;  // engine/physics

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject* gameObject() const { return m_object; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return m_enabled; }
    // Enabling an active object's component runs OnEnable (and queues Start if it never ran);
    // disabling runs OnDisable. Frame tasks keep running while the component is disabled.
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Frame tasks owned by this component; they end when its object is deactivated or destroyed.
    TaskHandle StartTask(Task task);
    void StopTask(TaskHandle handle);
    void StopAllTasks();

    // Shortcuts to the same calls on gameObject().
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // --- Hooks, called by the engine on the main thread. ---

    // Once, when the object is first active in the hierarchy (at once if it is active when the
    // component is added; for templates and scenes after the whole builder has run).
    virtual void Awake() {}
    // Each time the component becomes enabled while its object is active in the hierarchy.
    virtual void OnEnable() {}
    // Once, at the start of the first frame in which the component is enabled and active, before
    // its first Update. Components created during a frame get Start in the next one.
    virtual void Start() {}
    // Every frame after Start, while enabled and active.
    virtual void Update() {}
    // Every frame after all Updates and frame tasks.
    virtual void LateUpdate() {}
    // At every fixed step (0.02 s of game time), before the physics step.
    virtual void FixedUpdate() {}
    // Each time the component stops being enabled and active (also before OnDestroy).
    virtual void OnDisable() {}
    // Once, at the end of the frame in which the component or its object was destroyed, if Awake ran.
    virtual void OnDestroy() {}
    // After a physics step, once when a trigger overlap involving this object begins or ends.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // After a physics step, once when a solid contact involving this object begins or ends.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // When a renderer on this object enters or leaves the view of any camera (after LateUpdate).
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    // After rendering, for immediate-mode UI (see engine/ui/Gui.h).
    virtual void OnGUI() {}
    // When the application quits, before any object is destroyed.
    virtual void OnApplicationQuit() {}

    // Which per-frame hooks the concrete type overrides (set by SceneObject::AddComponent).
    enum FrameHooks : std::uint8_t {
        HOOK_UPDATE = 1,
        HOOK_LATE_UPDATE = 2,
        HOOK_FIXED_UPDATE = 4,
        HOOK_GUI = 8
    };
    std::uint8_t frameHooks() const { return m_frameHooks; }
    // Which physics callbacks the concrete type overrides (set by SceneObject::AddComponent), so
    // that contacts are told only to components that listen. A component attached any other way
    // hears them all.
    enum PhysicsHooks : std::uint8_t {
        HOOK_TRIGGER = 1,    // OnTriggerEnter or OnTriggerExit
        HOOK_COLLISION = 2,  // OnCollisionEnter or OnCollisionExit
    };
    std::uint8_t physicsHooks() const { return m_physicsHooks; }

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    std::uint8_t m_frameHooks = 0;
    std::uint8_t m_physicsHooks = HOOK_TRIGGER | HOOK_COLLISION;
    int m_hookIndex[4] = {-1, -1, -1, -1};  // slots in the engine's per-frame lists
    int m_executionOrder = 0;               // its type's order (Engine::executionOrder)
    std::uint64_t m_sequence = 0;           // creation order among all components
    int m_taskCount = 0;                    // live frame tasks owned by this component
    friend class TaskScheduler;
};

}  // namespace engine
