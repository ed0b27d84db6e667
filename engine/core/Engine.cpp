/*
 * Runs the frame loop and the life of objects and components. RunFrame reads the clock, then goes
 * through its phases in a fixed order, from input and fixed steps to the end of the frame. Hooks
 * may add, disable or destroy things on the way, so additions wait in side queues, removals leave
 * a nullptr in the lists being looped over, and Destroy only marks and queues. EndOfFrame then
 * runs the destroy hooks, and ReleaseDestroyed frees the memory. Engine teardown shares that path.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>
#include <unordered_set>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TaskScheduler.h"

namespace engine {
namespace {

Engine* s_current = nullptr;

// As a local static, the list exists for whoever registers first, even a static initialiser.
// Entries stay after they run: ClassWide registers a slot once per process, so the next engine's
// teardown needs them again.
std::vector<std::function<void()>>& TeardownHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

constexpr int HOOK_SLOT_UPDATE = 0, HOOK_SLOT_LATE = 1, HOOK_SLOT_FIXED = 2, HOOK_SLOT_GUI = 3;

}  // namespace

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Idle:
            return "Idle";
        case FramePhase::Input:
            return "Input";
        case FramePhase::FixedUpdate:
            return "FixedUpdate";
        case FramePhase::FixedTasks:
            return "FixedTasks";
        case FramePhase::PhysicsStep:
            return "PhysicsStep";
        case FramePhase::Start:
            return "Start";
        case FramePhase::Update:
            return "Update";
        case FramePhase::Tasks:
            return "Tasks";
        case FramePhase::LateUpdate:
            return "LateUpdate";
        case FramePhase::Visibility:
            return "Visibility";
        case FramePhase::Render:
            return "Render";
        case FramePhase::GUI:
            return "GUI";
        case FramePhase::EndOfFrame:
            return "EndOfFrame";
    }
    return "?";
}

Engine::Engine(EngineConfig config)
    : m_clock(config.clock ? std::move(config.clock) : std::make_unique<SteadyClock>()) {
    // Thrown before s_current changes, so a failed second construction leaves the first engine in
    // place.
    if (s_current) throw std::logic_error("Only one Engine may exist at a time");
    s_current = this;
    m_time.fixedDeltaTime = config.fixedDeltaTime;
    m_time.maxFixedStepsPerFrame = config.maxFixedStepsPerFrame;
    m_clockStart = m_clock->Now();
    m_lastFrameClock = m_clockStart;
    if (config.seed)
        Random::Seed(*config.seed);
    else
        Random::SeedFromEntropy();
    m_scenes = std::make_unique<SceneManager>(*this);
    m_tasks = std::make_unique<TaskScheduler>(*this);
}

Engine::~Engine() {
    // Every object goes as at the end of a frame: OnDisable, then OnDestroy.
    DestroyRootsNow([](const SceneObject*) { return true; });
    ReleaseDestroyed();
    m_tasks->Clear();
    m_objects.clear();
    m_services.Clear();
    m_systems.clear();
    // Resets come after the objects are gone, because destroy hooks may still read class-wide
    // state. s_current is cleared later still, so Get() works in all of them.
    for (auto& reset : TeardownHooks()) GuardedCall("a reset of class-wide state at engine teardown", reset);
    s_current = nullptr;
}

Engine& Engine::Get() {
    if (!s_current) throw std::logic_error("No Engine exists");
    return *s_current;
}

Engine* Engine::Current() {
    return s_current;
}

void Engine::AddTeardownHook(std::function<void()> reset) {
    TeardownHooks().push_back(std::move(reset));
}

double Engine::realtimeSinceStartup() {
    return m_clock->Now() - m_clockStart;
}

void Engine::AddSystem(EngineSystem* system) {
    if (!system || std::find(m_systems.begin(), m_systems.end(), system) != m_systems.end()) return;
    // Appended now (a system added during a frame joins from the next phase on); sorted by order
    // at the start of the next frame.
    m_systems.push_back(system);
    m_systemsDirty = true;
}

void Engine::RemoveSystem(EngineSystem* system) {
    // Only the slot is cleared: a system removed (and freed) during a frame is never called again,
    // and the phase loops keep their positions. Compacted at the start of the next frame.
    std::replace(m_systems.begin(), m_systems.end(), system, static_cast<EngineSystem*>(nullptr));
    m_systemsDirty = true;
}

void Engine::TidySystems() {
    if (!m_systemsDirty) return;
    // Nulls must go before the sort, whose comparison dereferences both sides. The stable sort
    // keeps systems of equal order() in the sequence they were added.
    std::erase(m_systems, nullptr);
    std::stable_sort(m_systems.begin(), m_systems.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
    m_systemsDirty = false;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::RunFrame() {
    const double now = m_clock->Now();
    // A clock that steps back gives 0, not a negative delta. With a maximumDeltaTime of 0.1, a
    // stall of 2 s counts as 0.1 s, and a timeScale of 0.5 makes deltaTime 0.05.
    const double raw = std::max(0.0, now - m_lastFrameClock);
    m_lastFrameClock = now;
    m_time.unscaledDeltaTime = static_cast<float>(std::min<double>(raw, m_time.maximumDeltaTime));
    m_time.deltaTime = m_time.unscaledDeltaTime * m_time.timeScale;
    m_time.time += m_time.deltaTime;
    m_time.unscaledTime += m_time.unscaledDeltaTime;
    m_time.frameCount++;

    TidySystems();
    // Only components queued before this frame start in it; those queued from here on (by input
    // handling, a fixed step or a physics callback) start in the next, like those created later.
    const std::size_t startsDue = m_startQueue.size();

    SetPhase(FramePhase::Input);
    ForEachSystem([](EngineSystem* s) { s->OnInput(); });

    RunFixedSteps();

    SetPhase(FramePhase::Start);
    // startsDue still fits after input and physics: the queue grows only at its end, and Retire
    // overwrites an entry with nullptr instead of erasing it.
    RunStarts(startsDue);

    SetPhase(FramePhase::Update);
    RunHook(m_updaters, Component::HOOK_UPDATE);

    SetPhase(FramePhase::Tasks);
    m_tasks->ResumeFrame();

    SetPhase(FramePhase::LateUpdate);
    RunHook(m_lateUpdaters, Component::HOOK_LATE_UPDATE);

    SetPhase(FramePhase::Visibility);
    ForEachSystem([](EngineSystem* s) { s->OnVisibility(); });

    SetPhase(FramePhase::Render);
    ForEachSystem([](EngineSystem* s) { s->OnRender(); });

    SetPhase(FramePhase::GUI);
    RunHook(m_guiDrawers, Component::HOOK_GUI);
    ForEachSystem([](EngineSystem* s) { s->OnAfterGUI(); });

    SetPhase(FramePhase::EndOfFrame);
    EndOfFrame();
    SetPhase(FramePhase::Idle);
}

// Turns variable frame time into whole steps. With a step of 0.02 and an empty accumulator, a
// frame of 0.05 runs two steps and keeps 0.01 for the next frame.
void Engine::RunFixedSteps() {
    const float step = m_time.fixedDeltaTime;
    m_time.fixedAccumulator += m_time.deltaTime;
    // With a cap of 5 and a step of 0.02, an accumulator of 0.25 runs five steps, leaving 0.15,
    // which is then cut to 0.02: at most one step carries over.
    int steps = 0;
    const float frameDelta = m_time.deltaTime;
    // The tolerance lets a sum that rounding left just under one step count as a step. The
    // accumulator may then end slightly below zero, which the next frame makes up.
    while (m_time.fixedAccumulator + 1e-7 >= step && steps < m_time.maxFixedStepsPerFrame) {
        m_time.fixedAccumulator -= step;
        m_time.fixedTime += step;
        ++steps;
        m_time.inFixedStep = true;
        // During a step deltaTime holds the step length, so hooks read the same field in either
        // kind of update. The frame's value returns before Start and Update need it.
        m_time.deltaTime = step;
        SetPhase(FramePhase::FixedUpdate);
        RunHook(m_fixedUpdaters, Component::HOOK_FIXED_UPDATE);
        SetPhase(FramePhase::FixedTasks);
        m_tasks->ResumeFixed();
        SetPhase(FramePhase::PhysicsStep);
        ForEachSystem([step](EngineSystem* s) { s->OnPhysicsStep(step); });
        m_time.inFixedStep = false;
        m_time.deltaTime = frameDelta;
    }
    // A frame that needed more steps than the cap drops the rest instead of spiralling.
    if (steps == m_time.maxFixedStepsPerFrame)
        m_time.fixedAccumulator = std::min<double>(m_time.fixedAccumulator, step);
}

void Engine::RunStarts(std::size_t due) {
    if (due == 0) return;
    // The first `due` entries become a private batch and the rest go back: of 5 entries with due
    // 3, the last 2 wait. A Start that enables something pushes to m_startQueue, not to the batch
    // being looped over.
    auto batch = std::exchange(m_startQueue, {});
    m_startQueue.assign(batch.begin() + static_cast<std::ptrdiff_t>(due), batch.end());
    batch.resize(due);
    if (!m_order.empty()) {
        // Start follows the execution order too; within one order, the order of enabling.
        std::erase(batch, nullptr);
        // Looked up here because a component without per-frame hooks got no order when it was
        // attached. The nullptr entries had to go first, since typeid and the comparison both
        // dereference.
        for (Component* c : batch) c->m_executionOrder = m_order.Of(typeid(*c));
        std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            return a->m_executionOrder < b->m_executionOrder;
        });
    }
    for (Component* c : batch) {
        if (!c) continue;
        // Cleared even when Start is then skipped, so that a later enable can queue the component
        // again.
        c->m_startQueued = false;
        if (c->m_started || c->IsDestroyRequested()) continue;
        if (!c->m_enabledCalled) continue;  // disabled before its Start: queued again on enable
        c->m_started = true;
        GuardedCall("Start", c, [c] { c->Start(); });
    }
}

// Leaves the list without nullptr entries, sorted by order and then by creation, with m_hookIndex
// matching the slots. It moves entries, so it must not run while the list is being looped over.
void Engine::PrepareHookList(HookList& list, int slot) {
    const bool reorder = list.orderVersion != m_order.version();
    if (!reorder && list.added.empty() && !list.holes) return;
    auto before = [](const Component* a, const Component* b) {
        if (a->m_executionOrder != b->m_executionOrder) return a->m_executionOrder < b->m_executionOrder;
        return a->m_sequence < b->m_sequence;
    };
    auto& items = list.items;
    const bool compacted = list.holes;
    if (compacted) {
        std::erase(items, nullptr);
        list.holes = false;
    }
    std::size_t firstMoved = 0;  // the first slot whose component moved
    if (reorder) {
        list.orderVersion = m_order.version();
        items.insert(items.end(), list.added.begin(), list.added.end());
        for (Component* c : items) c->m_executionOrder = m_order.Of(typeid(*c));
        std::sort(items.begin(), items.end(), before);
    } else if (!list.added.empty()) {
        std::sort(list.added.begin(), list.added.end(), before);
        const std::size_t old = items.size();
        // Reading back() relies on the nullptr entries having been erased above.
        const bool appendOnly = items.empty() || !before(list.added.front(), items.back());
        items.insert(items.end(), list.added.begin(), list.added.end());
        // An order of 5 joining 0, 0 and 10 is no plain append: the merge puts it in slot 2 and
        // moves the 10 to slot 3. Compaction shifts old entries too, so in both cases firstMoved
        // stays 0 and all indices are rewritten.
        if (appendOnly && !compacted)
            firstMoved = old;  // the usual case: everything new runs after what was there
        else
            std::inplace_merge(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(old), items.end(),
                               before);
    }
    list.added.clear();
    for (std::size_t i = firstMoved; i < items.size(); ++i) items[i]->m_hookIndex[slot] = static_cast<int>(i);
}

void Engine::RunHook(HookList& list, std::uint8_t hook) {
    const int slot = hook == Component::HOOK_UPDATE         ? HOOK_SLOT_UPDATE
                     : hook == Component::HOOK_LATE_UPDATE  ? HOOK_SLOT_LATE
                     : hook == Component::HOOK_FIXED_UPDATE ? HOOK_SLOT_FIXED
                                                            : HOOK_SLOT_GUI;
    PrepareHookList(list, slot);
    // Components added from here on wait in list.added (they have not started yet anyway); a
    // component retired meanwhile leaves a nullptr, so positions hold while the loop runs.
    auto& items = list.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Component* c = items[i];
        // Disabled components stay listed and are passed over here. Fixed steps come before Start
        // within a frame, so a component's first FixedUpdate falls in a later frame than its
        // Start.
        if (!c || !c->m_started || !c->m_enabledCalled || c->IsDestroyRequested()) continue;
        switch (hook) {
            case Component::HOOK_UPDATE:
                GuardedCall("Update", c, [c] { c->Update(); });
                break;
            case Component::HOOK_LATE_UPDATE:
                GuardedCall("LateUpdate", c, [c] { c->LateUpdate(); });
                break;
            case Component::HOOK_FIXED_UPDATE:
                GuardedCall("FixedUpdate", c, [c] { c->FixedUpdate(); });
                break;
            case Component::HOOK_GUI:
                GuardedCall("OnGUI", c, [c] { c->OnGUI(); });
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Objects and lifecycle

SceneObject* Engine::CreateObject(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), std::move(transform)));
    SceneObject* o = owned.get();
    o->m_scene = m_scenes->GetActiveScene();
    // m_objects owns the object; the returned pointer is borrowed and lasts until ReleaseDestroyed
    // erases the entry.
    m_objects.push_back(std::move(owned));
    if (parent) o->m_transform->SetParent(parent, false);
    return o;
}

void Engine::OnComponentAttached(Component* c) {
    c->m_sequence = ++m_nextSequence;
    const auto h = c->m_frameHooks;
    if (h == 0) return;
    c->m_executionOrder = m_order.Of(typeid(*c));
    // Placed by order when its list next runs.
    auto add = [c](HookList& list, int slot) {
        // -1 sends Retire to list.added, as the component has no slot yet.
        c->m_hookIndex[slot] = -1;
        list.added.push_back(c);
    };
    if (h & Component::HOOK_UPDATE) add(m_updaters, HOOK_SLOT_UPDATE);
    if (h & Component::HOOK_LATE_UPDATE) add(m_lateUpdaters, HOOK_SLOT_LATE);
    if (h & Component::HOOK_FIXED_UPDATE) add(m_fixedUpdaters, HOOK_SLOT_FIXED);
    if (h & Component::HOOK_GUI) add(m_guiDrawers, HOOK_SLOT_GUI);
}

// Can be called repeatedly: the flags let Awake run once and OnEnable once per enabling. Awake
// runs even for a disabled component, as only the second half asks for m_enabled.
void Engine::ActivateComponent(Component* c) {
    SceneObject* o = c->m_object;
    if (!o->activeInHierarchy() || c->IsDestroyRequested()) return;
    if (!c->m_awoken) {
        c->m_awoken = true;
        GuardedCall("Awake", c, [c] { c->Awake(); });
    }
    // All of this is checked again because Awake may have disabled the component, deactivated its
    // object or destroyed either.
    if (c->m_enabled && !c->m_enabledCalled && o->activeInHierarchy() && !c->IsDestroyRequested()) {
        c->m_enabledCalled = true;
        GuardedCall("OnEnable", c, [c] { c->OnEnable(); });
        if (!c->m_started) QueueStart(c);
    }
}

void Engine::DeactivateComponent(Component* c) {
    if (!c->m_enabledCalled) return;
    // Cleared first, so an OnDisable that leads back here finds nothing to do. A pending Start
    // entry stays queued and serves again if the component is enabled before its turn.
    c->m_enabledCalled = false;
    GuardedCall("OnDisable", c, [c] { c->OnDisable(); });
}

void Engine::QueueStart(Component* c) {
    if (c->m_startQueued || c->m_started) return;
    c->m_startQueued = true;
    m_startQueue.push_back(c);
}

Engine::ConstructionScope::ConstructionScope(Engine& e) : m_engine(e) {
    ++m_engine.m_constructionDepth;
}

Engine::ConstructionScope::~ConstructionScope() {
    // Only the outermost scope flushes. The depth is already 0 by then, so a scope opened and
    // closed inside an Awake does its own flush there.
    if (--m_engine.m_constructionDepth == 0) m_engine.FlushConstruction();
}

void Engine::FlushConstruction() {
    // Objects in creation order; each object's components in order: Awake, then OnEnable.
    while (!m_constructed.empty()) {
        auto batch = std::exchange(m_constructed, {});
        std::unordered_set<SceneObject*> seen;
        for (auto& ref : batch) {
            SceneObject* o = ref.Get();
            if (!o || !seen.insert(o).second) continue;
            // Indexed because Awake may add components and move the vector's storage. Activity is
            // tested before each one, so an Awake that deactivates the object stops the rest.
            for (std::size_t i = 0; i < o->m_components.size() && o->activeInHierarchy(); ++i)
                ActivateComponent(o->m_components[i].get());
        }
    }
}

void Engine::Destroy(SceneObject* object) {
    if (!object || object->m_destroyRequested) return;
    // The whole subtree is marked at once, so Find and RunHook skip it from here on. Parents are
    // queued before their children, which lets the parent's DestroyNow take them along.
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->m_destroyRequested = true;
        for (auto& c : o->m_components) c->m_destroyRequested = true;
        for (Transform* child : o->m_transform->children()) stack.push_back(child->gameObject());
        // Each one is queued: a child moved out of the subtree before the end of the frame still
        // goes (those still under `object` go with it and are skipped).
        m_destroyObjects.emplace_back(o);
    }
}

void Engine::Destroy(Component* component) {
    if (!component || component->m_destroyRequested) return;
    // DestroyNow walks and detaches the object through its Transform, so the two have to go
    // together.
    if (component == component->m_object->m_transform) {
        log::Error("A Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    component->m_destroyRequested = true;
    m_destroyComponents.push_back(component);
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    SceneObject* root = object->transform()->root()->gameObject();
    root->m_scene = m_scenes->persistentScene();
}

void Engine::MoveToScene(SceneObject* object, Scene* scene) {
    if (!object || !scene) return;
    if (object->parentObject()) {
        log::Error("Only root objects can move between scenes ('" + object->name() + "')");
        return;
    }
    object->m_scene = scene;
}

// Returns the first match in the order of m_objects, or nullptr. Objects marked by Destroy are
// passed over although they still exist.
SceneObject* Engine::Find(std::string_view name) const {
    for (auto& o : m_objects)
        if (o->activeInHierarchy() && !o->IsDestroyRequested() && o->name() == name) return o.get();
    return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    for (auto& o : m_objects)
        if (o->activeInHierarchy() && !o->IsDestroyRequested() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : m_objects)
        if (o->activeInHierarchy() && !o->IsDestroyRequested() && o->tag() == tag) out.push_back(o.get());
    return out;
}

void Engine::RunApplicationQuit() {
    // Indices, because a hook may create objects or components and so move the storage; new
    // objects are reached by the same loop. Disabled components are told too, if Awake ran.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        SceneObject* o = m_objects[i].get();
        for (std::size_t k = 0; k < o->m_components.size(); ++k) {
            Component* c = o->m_components[k].get();
            if (c->m_awoken) GuardedCall("OnApplicationQuit", c, [c] { c->OnApplicationQuit(); });
        }
    }
}

// Cuts the engine's links to a component before it is freed: tasks, per-frame lists and start
// queue. A repeated call finds no entry left to remove.
void Engine::Retire(Component* c) {
    c->StopAllTasks();
    const std::uint8_t h = c->m_frameHooks;
    auto unlist = [c](HookList& list, int slot) {
        const int i = c->m_hookIndex[slot];
        c->m_hookIndex[slot] = -1;
        auto& items = list.items;
        list.holes = true;
        // The slot gets nullptr instead of being erased because RunHook may be looping over items.
        // No hook runs during a loop over list.added, so a plain erase will do there.
        if (i >= 0 && i < static_cast<int>(items.size()) && items[static_cast<size_t>(i)] == c) {
            items[static_cast<size_t>(i)] = nullptr;
        } else if (auto it = std::find(list.added.begin(), list.added.end(), c); it != list.added.end()) {
            list.added.erase(it);
        } else {
            std::replace(items.begin(), items.end(), c, static_cast<Component*>(nullptr));
        }
    };
    if (h & Component::HOOK_UPDATE) unlist(m_updaters, HOOK_SLOT_UPDATE);
    if (h & Component::HOOK_LATE_UPDATE) unlist(m_lateUpdaters, HOOK_SLOT_LATE);
    if (h & Component::HOOK_FIXED_UPDATE) unlist(m_fixedUpdaters, HOOK_SLOT_FIXED);
    if (h & Component::HOOK_GUI) unlist(m_guiDrawers, HOOK_SLOT_GUI);
    if (c->m_startQueued)
        std::replace(m_startQueue.begin(), m_startQueue.end(), c, static_cast<Component*>(nullptr));
}

// Runs the destroy hooks of an object's subtree: first OnDisable everywhere, then OnDestroy.
static void CollectSubtree(SceneObject* o, std::vector<SceneObject*>& out) {
    out.push_back(o);
    for (Transform* child : o->transform()->children()) CollectSubtree(child->gameObject(), out);
}

void Engine::DestroyNow(SceneObject* object) {
    Destroy(object);  // queues it (a no-op when it was requested earlier)
    std::vector<SceneObject*> subtree;
    // A snapshot, as hooks may change the hierarchy while the loops below must keep to the same
    // objects.
    CollectSubtree(object, subtree);
    // Children and components added since the request go too; marking them here lets
    // ReleaseDestroyed tell them from anything a destroy hook hangs on the subtree afterwards.
    for (SceneObject* o : subtree) {
        o->m_destroyRequested = true;
        for (auto& c : o->m_components) c->m_destroyRequested = true;
    }
    // A full pass of OnDisable comes before the first OnDestroy. The inner loops use indices since
    // a hook may add components.
    for (SceneObject* o : subtree)
        for (std::size_t i = 0; i < o->m_components.size(); ++i)
            DeactivateComponent(o->m_components[i].get());
    for (SceneObject* o : subtree)
        for (std::size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_awoken && c != o->m_transform) GuardedCall("OnDestroy", c, [c] { c->OnDestroy(); });
        }
    // Waits until the hooks are done, so tasks started by an OnDestroy are stopped as well.
    for (SceneObject* o : subtree)
        for (auto& c : o->m_components) Retire(c.get());
    // A surviving parent must not keep a child pointer to an object about to be freed. The subtree
    // itself stays joined until ReleaseDestroyed.
    object->m_transform->DetachFromParent();
    m_releasePending.insert(subtree.begin(), subtree.end());
}

void Engine::DestroyRootsNow(const std::function<bool(const SceneObject*)>& which) {
    // Roots are gathered before one is destroyed, since hooks may append to m_objects. Passes
    // repeat until one finds nothing, which catches matching roots spawned by those hooks.
    for (std::vector<SceneObject*> roots;; roots.clear()) {
        for (auto& o : m_objects)
            if (!o->parentObject() && !m_releasePending.contains(o.get()) && which(o.get()))
                roots.push_back(o.get());
        if (roots.empty()) return;
        for (SceneObject* r : roots) DestroyNow(r);
    }
}

void Engine::ReleaseDestroyed() {
    // A destroy hook may hang a new child or component on an object whose hooks already ran (an
    // effect spawned under the dying object). They go with it: a late child gets its own destroy
    // hooks (which may hang more), a late component is taken out of the per-frame lists.
    // Without this the child would keep pointing at its released parent.
    for (bool late = true; late;) {
        // Collected first: DestroyNow inserts into m_releasePending, which must not change while
        // it is being looped over.
        std::vector<SceneObject*> children;
        for (SceneObject* o : m_releasePending) {
            for (Transform* child : o->m_transform->children())
                if (!m_releasePending.contains(child->gameObject())) children.push_back(child->gameObject());
            for (auto& c : o->m_components)
                if (!c->m_destroyRequested) {
                    c->m_destroyRequested = true;
                    Retire(c.get());
                }
        }
        for (SceneObject* child : children) DestroyNow(child);
        late = !children.empty();
    }
    // Frames of stopped tasks go first: their owners are still alive here.
    m_tasks->ReleaseFinished();
    if (m_releasePending.empty()) return;
    // Queue entries go before the objects are freed: the component filter below reads c->m_object,
    // so the components must still be alive.
    std::erase_if(m_destroyObjects,
                  [&](const Ref<SceneObject>& r) { return m_releasePending.contains(r.Get()); });
    // A destroyed object's components might still sit in the destroy-components queue.
    std::erase_if(m_destroyComponents, [&](Component* c) { return m_releasePending.contains(c->m_object); });
    // The memory is freed only here, so pointers between dying objects stay valid throughout their
    // destroy hooks.
    std::erase_if(m_objects,
                  [&](const std::unique_ptr<SceneObject>& p) { return m_releasePending.contains(p.get()); });
    m_releasePending.clear();
}

void Engine::EndOfFrame() {
    // OnDestroy may destroy more; keep going until nothing is pending.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        // Swapped out so that requests made by these hooks land in a fresh queue for the next
        // pass. Components go before objects: one queued here on its own has left its object
        // before DestroyNow walks it.
        auto comps = std::exchange(m_destroyComponents, {});
        for (Component* c : comps) {
            DeactivateComponent(c);
            if (c->m_awoken) GuardedCall("OnDestroy", c, [c] { c->OnDestroy(); });
            Retire(c);
        }
        m_tasks->ReleaseFinished();
        // Erased in a second loop, so components of one batch can still reach each other during
        // the hooks above.
        for (Component* c : comps) {
            auto& list = c->m_object->m_components;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        auto objects = std::exchange(m_destroyObjects, {});
        // References to objects already pending are skipped, such as a child that went with its
        // parent.
        for (auto& ref : objects)
            if (SceneObject* o = ref.Get(); o && !m_releasePending.contains(o)) DestroyNow(o);
    }
    ReleaseDestroyed();
    // Systems are called after the memory is freed, so they must not follow a pointer they kept to
    // an object destroyed this frame.
    ForEachSystem([](EngineSystem* s) { s->OnEndOfFrame(); });
    m_scenes->EndOfFrame();
}

}  // namespace engine
