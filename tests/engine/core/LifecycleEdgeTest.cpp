// Lifecycle, frame-task, scene-switch, template and asset-path edge cases: hooks that destroy,
// spawn, reactivate or stop things while the engine is destroying, switching scenes, building a
// template or resuming tasks.

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/TaskScheduler.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_trace;

class Ticker : public Component {
public:
    explicit Ticker(std::string id = "t") : id(std::move(id)) {}
    std::string id;
    void Awake() override { g_trace.push_back(id + ".Awake"); }
    void OnEnable() override { g_trace.push_back(id + ".OnEnable"); }
    void Start() override { g_trace.push_back(id + ".Start"); }
    void Update() override { g_trace.push_back(id + ".Update"); }
    void OnDisable() override { g_trace.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(id + ".OnDestroy"); }
};

// On destroy, hangs a new child (with an Update) under its own dying object.
class SpawnsChildOnDestroy : public Component {
public:
    void OnDestroy() override {
        SceneObject* child = Engine::Get().CreateObject("late child", transform());
        child->AddComponent<Ticker>("late");
    }
};

// On destroy, adds a component with an Update to its own dying object.
class AddsComponentOnDestroy : public Component {
public:
    void OnDestroy() override { gameObject()->AddComponent<Ticker>("added"); }
};

class Host : public Component {};

class LifecycleEdgeTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_trace.clear();
    }
};

}  // namespace

// Whatever a dying object's OnDestroy hangs on it goes with it: no object is left pointing at a
// released parent, and no released component stays in the per-frame lists.
TEST_F(LifecycleEdgeTest, WhatOnDestroyHangsOnADyingObjectGoesWithIt) {
    SceneObject* a = E().CreateObject("a");
    a->AddComponent<SpawnsChildOnDestroy>();
    SceneObject* b = E().CreateObject("b");
    b->AddComponent<AddsComponentOnDestroy>();
    Frame();
    E().Destroy(a);
    E().Destroy(b);
    Frame();
    Frames(2);  // would touch the released parent / component
    EXPECT_EQ(E().Find("late child"), nullptr);
    for (auto& o : E().objects()) EXPECT_NE(o->name(), "late child");
    // The late child woke, so it also gets its destroy hooks; the added component never updates.
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "late.OnDestroy"), 1);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "added.Update"), 0);
}

namespace {

Task StopsItself(Component* self, TaskHandle* handle, int* steps) {
    ++*steps;
    co_await NextFrame{};
    self->StopTask(*handle);
    ++*steps;  // the rest of this step still runs
    co_await NextFrame{};
    ++*steps;  // never reached
}

Task ChildStopsRoot(Component* self, TaskHandle* handle, int* steps) {
    co_await WaitSeconds{0.05f};
    self->StopTask(*handle);
    ++*steps;
}
Task RootOfStoppingChild(Component* self, TaskHandle* handle, int* steps) {
    co_await ChildStopsRoot(self, handle, steps);
    ++*steps;  // the child returns into its (stopped) parent within the same step
    co_await NextFrame{};
    ++*steps;  // never reached
}

Task CountFrames(int* frames) {
    for (;;) {
        co_await NextFrame{};
        ++*frames;
    }
}
// Starts a task on another component from inside a task: it runs at once up to its first wait
// and is first resumed in the next frame, not again in the frame that started it.
Task StartsAnother(Component* other, int* frames) {
    co_await NextFrame{};
    other->StartTask(CountFrames(frames));
}

Task WaitsInChild(int* reached) {
    co_await WaitSeconds{1.0f};
    ++*reached;
}
Task RootWaitingOnChild(int* reached) {
    co_await WaitsInChild(reached);
    ++*reached;
}

Task ThrowsAfterAWait() {
    co_await NextFrame{};
    throw std::runtime_error("task failed");
}

}  // namespace

TEST_F(LifecycleEdgeTest, TasksStoppedFromInsideThemselvesOrTheirChild) {
    auto* host = E().CreateObject("host")->AddComponent<Host>();
    TaskHandle self = 0, viaChild = 0;
    int selfSteps = 0, childSteps = 0;
    self = host->StartTask(StopsItself(host, &self, &selfSteps));
    viaChild = host->StartTask(RootOfStoppingChild(host, &viaChild, &childSteps));
    Frames(10);
    EXPECT_EQ(selfSteps, 2);
    EXPECT_EQ(childSteps, 2);
    EXPECT_FALSE(E().tasks().IsRunning(self));
    EXPECT_FALSE(E().tasks().IsRunning(viaChild));
    EXPECT_EQ(E().tasks().count(), 0u);
}

TEST_F(LifecycleEdgeTest, ATaskStartedFromATaskResumesFromTheNextFrame) {
    auto* a = E().CreateObject("a")->AddComponent<Host>();
    auto* b = E().CreateObject("b")->AddComponent<Host>();
    int frames = 0;
    a->StartTask(StartsAnother(b, &frames));
    Frame();  // starts the counter, which waits
    EXPECT_EQ(frames, 0);
    Frame();
    EXPECT_EQ(frames, 1);
    Frames(3);
    EXPECT_EQ(frames, 4);
}

// The owner goes while its task waits inside a child: the task and its child frames are released
// with it, and neither resumes.
TEST_F(LifecycleEdgeTest, OwnerDestroyedWhileItsTaskWaitsInAChild) {
    SceneObject* o = E().CreateObject("o");
    auto* keep = o->AddComponent<Host>();
    auto* owner = o->AddComponent<Host>();
    int byComponent = 0, byObject = 0;
    owner->StartTask(RootWaitingOnChild(&byComponent));
    SceneObject* other = E().CreateObject("other");
    other->AddComponent<Host>()->StartTask(RootWaitingOnChild(&byObject));
    Frame();
    E().Destroy(owner);
    E().Destroy(other);
    Frame();
    Frames(120);
    EXPECT_EQ(byComponent, 0);
    EXPECT_EQ(byObject, 0);
    EXPECT_EQ(E().tasks().count(), 0u);
    EXPECT_EQ(o->GetComponent<Host>(), keep);
}

TEST_F(LifecycleEdgeTest, AFailingTaskEndsAloneAndIsLogged) {
    auto* host = E().CreateObject("host")->AddComponent<Host>();
    int frames = 0;
    TaskHandle failing = host->StartTask(ThrowsAfterAWait());
    host->StartTask(CountFrames(&frames));
    host->StartTask([]() -> Task {
        co_await WaitUntil{[]() -> bool { throw std::runtime_error("predicate failed"); }};
    }());
    Frames(3);
    EXPECT_FALSE(E().tasks().IsRunning(failing));
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(E().tasks().count(), 1u);
}

namespace {

// Turns its own object back on from OnDisable (a "cannot be switched off" widget).
class ReactivatesOnDisable : public Component {
public:
    void OnDisable() override {
        g_trace.push_back("keeper.OnDisable");
        gameObject()->SetActive(true);
    }
    void OnEnable() override { g_trace.push_back("keeper.OnEnable"); }
};

}  // namespace

// A hook that turns the object back on in the middle of its deactivation leaves every component
// in step with the object: enabled and active components are live (OnEnable ran, no OnDisable
// pending), so they keep updating.
TEST_F(LifecycleEdgeTest, ReactivatedFromOnDisableLeavesComponentsLive) {
    SceneObject* o = E().CreateObject("o");
    o->AddComponent<ReactivatesOnDisable>();
    auto* t = o->AddComponent<Ticker>("t");
    Frame();
    g_trace.clear();
    o->SetActive(false);
    EXPECT_TRUE(o->activeInHierarchy());
    g_trace.clear();
    Frame();
    EXPECT_TRUE(t->isActiveAndEnabled());
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "t.Update"), 1);
}

namespace {

// On destroy, leaves a new root object behind (a wreck effect), as a dying object might.
class LeavesWreck : public Component {
public:
    void OnDestroy() override { Engine::Get().CreateObject("wreck")->AddComponent<Ticker>("wreck"); }
};

// Holds a Ref to an object of the level and counts frames with a task.
class Survivor : public Component {
public:
    Ref<SceneObject> watched;
    int frames = 0;
    void Start() override { StartTask(CountFrames(&frames)); }
};

}  // namespace

// A scene switch: the survivor's task keeps running and its Ref to a level object reads null;
// the level's tasks end; whatever a level object leaves behind while it goes is not carried into
// the next scene as an orphan of the unloaded one.
TEST_F(LifecycleEdgeTest, SceneSwitchKeepsSurvivorsAndLeavesNothingOfTheOldScene) {
    SceneManager::RegisterScene("EdgeLevel", [](Scene&) {
        SceneObject* car = Engine::Get().CreateObject("car");
        car->AddComponent<LeavesWreck>();
        car->AddComponent<SpawnsChildOnDestroy>();
        car->AddComponent<Host>();
    });
    SceneManager::RegisterScene("EdgeMenu", [](Scene&) { Engine::Get().CreateObject("menu"); });
    E().scenes().LoadScene("EdgeLevel");
    Frame();
    SceneObject* car = E().Find("car");
    ASSERT_NE(car, nullptr);
    int carFrames = 0;
    car->GetComponent<Host>()->StartTask(CountFrames(&carFrames));
    auto* survivor = E().CreateObject("survivor")->AddComponent<Survivor>();
    E().DontDestroyOnLoad(survivor->gameObject());
    survivor->watched = car;
    Frames(2);
    const int before = survivor->frames;

    E().scenes().LoadScene("EdgeMenu");
    Frame();
    Frames(3);
    EXPECT_EQ(E().scenes().activeSceneName(), "EdgeMenu");
    EXPECT_FALSE(survivor->watched);
    EXPECT_EQ(survivor->frames, before + 4);
    EXPECT_EQ(carFrames, 3);  // two frames, then the frame of the switch until its end
    for (auto& o : E().objects()) {
        EXPECT_TRUE(o->scene() == E().scenes().GetActiveScene() ||
                    o->scene() == E().scenes().persistentScene())
            << o->name() << " is left in an unloaded scene";
    }
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "wreck.Update"), 0);
}

namespace fs = std::filesystem;

// The assets folder may be given with a trailing slash or through a link (a packaged build links
// it in); inside it, links that stay inside are followed and links that leave it are refused.
TEST(ResourcesConfinementTest, LinksAndTrailingSlashes) {
    const fs::path root = fs::temp_directory_path() / ("zr_confine_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "real" / "DB");
    fs::create_directories(root / "outside");
    std::ofstream(root / "real" / "DB" / "cars.json") << "[]";
    std::ofstream(root / "outside" / "secret.txt") << "outside";
    fs::create_directory_symlink(root / "outside", root / "real" / "escape");
    fs::create_directory_symlink(root / "real" / "DB", root / "real" / "alias");
    fs::create_directory_symlink(root / "real", root / "linked");
    struct Case {
        fs::path assets;
        const char* path;
        bool found;
    };
    const Case cases[] = {
        {root / "real", "DB/cars", true},          {root / "real/", "DB/cars", true},
        {root / "linked", "DB/cars", true},        {root / "linked/", "DB/cars", true},
        {root / "real", "alias/cars", true},       {root / "real", "escape/secret", false},
        {root / "linked", "escape/secret", false}, {root / "real", "DB//cars", true},
        {root / "real", "./DB/cars", true},        {root / "real", "DB/cars.json/..", false},
    };
    for (const Case& c : cases) {
        Resources::SetAssetsRoot(c.assets);
        EXPECT_EQ(Resources::LoadText(c.path, false).has_value(), c.found) << c.assets << " + " << c.path;
    }
    Resources::SetAssetsRoot({});
    fs::remove_all(root);
}

namespace {

// Spawns a ticker once from the given phase: the fixed step, or a system's input phase.
class FixedSpawner : public Component {
public:
    bool spawned = false;
    void FixedUpdate() override {
        if (!std::exchange(spawned, true)) Engine::Get().CreateObject("fixed")->AddComponent<Ticker>("fixed");
    }
};
class InputSpawner : public EngineSystem {
public:
    bool spawned = false;
    void OnInput() override {
        if (!std::exchange(spawned, true)) Engine::Get().CreateObject("input")->AddComponent<Ticker>("input");
    }
};

}  // namespace

// Objects created before the Start phase of a frame (by input handling, a fixed step or a physics
// callback) also start and update from the next frame on, like those created later in the frame.
TEST_F(LifecycleEdgeTest, ObjectsCreatedBeforeTheStartPhaseStartInTheNextFrame) {
    E().CreateObject("spawner")->AddComponent<FixedSpawner>();
    Frame(0.02);  // the spawner starts; no fixed step for it yet
    InputSpawner input;
    E().AddSystem(&input);
    g_trace.clear();
    Frame(0.02);
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"input.Awake", "input.OnEnable", "fixed.Awake", "fixed.OnEnable"}));
    g_trace.clear();
    Frame(0.02);
    E().RemoveSystem(&input);
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"input.Start", "fixed.Start", "input.Update", "fixed.Update"}));
}

// A template whose builder fails half-way leaves nothing behind: the parts it had already made
// never wake, and they are gone at the end of the frame.
TEST_F(LifecycleEdgeTest, AFailedTemplateBuildLeavesNoHalfBuiltObjects) {
    Resources::RegisterTemplate("Edge/Broken", [](Engine& e) -> SceneObject* {
        SceneObject* root = e.CreateObject("broken");
        root->AddComponent<Ticker>("part");
        e.CreateObject("wheel", root->transform())->AddComponent<Ticker>("wheel");
        throw std::runtime_error("missing material");
    });
    Resources::RegisterTemplate("Edge/Empty", [](Engine& e) -> SceneObject* {
        e.CreateObject("stray")->AddComponent<Ticker>("stray");
        return nullptr;
    });
    EXPECT_EQ(Resources::Instantiate(Resources::Load("Edge/Broken")), nullptr);
    EXPECT_EQ(Resources::Instantiate(Resources::Load("Edge/Empty")), nullptr);
    Frame();
    EXPECT_TRUE(g_trace.empty());
    EXPECT_TRUE(E().objects().empty());
}

// A child taken out of an object whose destroy was requested still goes at the end of the frame
// (with its hooks), instead of staying behind marked as destroyed but never released.
TEST_F(LifecycleEdgeTest, AChildMovedOutOfADyingParentStillGoes) {
    SceneObject* parent = E().CreateObject("parent");
    SceneObject* child = E().CreateObject("child", parent->transform());
    child->AddComponent<Ticker>("child");
    Ref<SceneObject> childRef = child;
    Frame();
    E().Destroy(parent);
    child->transform()->SetParent(nullptr);
    g_trace.clear();
    Frame();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy"}));
    EXPECT_TRUE(E().objects().empty());
}

namespace {

// Destroys its own object from the hook named by `when`, and records every hook it gets.
class SelfDestroyer : public Ticker {
public:
    explicit SelfDestroyer(std::string when) : Ticker("s"), when(std::move(when)) {}
    std::string when;
    void Hit(const char* hook) {
        if (when == hook) Engine::Get().Destroy(gameObject());
    }
    void Awake() override {
        Ticker::Awake();
        Hit("Awake");
    }
    void OnEnable() override {
        Ticker::OnEnable();
        Hit("OnEnable");
    }
    void Start() override {
        Ticker::Start();
        Hit("Start");
    }
    void Update() override {
        Ticker::Update();
        Hit("Update");
    }
    void OnDisable() override {
        Ticker::OnDisable();
        Hit("OnDisable");
    }
};

}  // namespace

// Destroying the own object from any hook: every hook runs at most once, nothing runs after
// OnDestroy, and the object is gone at the end of that frame.
TEST_F(LifecycleEdgeTest, DestroyRequestedFromEachHook) {
    struct Case {
        const char* when;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {"Awake", {"s.Awake", "s.OnDestroy"}},
        {"OnEnable", {"s.Awake", "s.OnEnable", "s.OnDisable", "s.OnDestroy"}},
        {"Start", {"s.Awake", "s.OnEnable", "s.Start", "s.OnDisable", "s.OnDestroy"}},
        {"Update", {"s.Awake", "s.OnEnable", "s.Start", "s.Update", "s.OnDisable", "s.OnDestroy"}},
    };
    for (const Case& c : cases) {
        g_trace.clear();
        Ref<SceneObject> o = E().CreateObject(c.when);
        o->AddComponent<SelfDestroyer>(c.when);
        Frames(3);
        EXPECT_FALSE(o) << c.when;
        EXPECT_EQ(g_trace, c.trace) << c.when;
    }
    // From OnDisable while being switched off: destroyed at the end of that frame.
    g_trace.clear();
    Ref<SceneObject> o = E().CreateObject("OnDisable");
    o->AddComponent<SelfDestroyer>("OnDisable");
    Frame();
    o->SetActive(false);
    Frame();
    EXPECT_FALSE(o);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.Update",
                                                 "s.OnDisable", "s.OnDestroy"}));
}

// Tearing the engine down: a root that a destroy hook leaves behind also gets its destroy hooks.
TEST_F(LifecycleEdgeTest, TeardownRunsTheHooksOfWhatDestroyHooksLeaveBehind) {
    E().CreateObject("car")->AddComponent<LeavesWreck>();
    Frame();
    engine_.reset();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"wreck.Awake", "wreck.OnEnable", "wreck.OnDisable",
                                                 "wreck.OnDestroy"}));
}
