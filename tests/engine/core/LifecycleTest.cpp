/*
 * Runs an engine one frame at a time and checks which hooks, system phases and tasks run, in what
 * order and how often. Recorder, PhaseSystem and TaskOwner append to the shared g_trace, so calls
 * from different objects form one sequence to compare with the expected list. Outside template
 * building, Awake and OnEnable run as soon as an active object gets a component, while Start and
 * the per-frame hooks wait for Frame(), so tests clear the trace between stages. Systems are owned
 * by the tests and must be removed from the engine before they are freed.
 */
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/TaskScheduler.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_trace;

// Overrides the update, late update, fixed update and GUI hooks; the exact mask expected in
// ComponentsWithoutFrameHooksAreNotListed depends on that.
class Recorder : public Component {
public:
    explicit Recorder(std::string id = "r") : id(std::move(id)) {}
    std::string id;
    void Awake() override { g_trace.push_back(id + ".Awake"); }
    void OnEnable() override { g_trace.push_back(id + ".OnEnable"); }
    void Start() override { g_trace.push_back(id + ".Start"); }
    void Update() override { g_trace.push_back(id + ".Update"); }
    void LateUpdate() override { g_trace.push_back(id + ".LateUpdate"); }
    void FixedUpdate() override { g_trace.push_back(id + ".FixedUpdate"); }
    void OnGUI() override { g_trace.push_back(id + ".OnGUI"); }
    void OnDisable() override { g_trace.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(id + ".OnDestroy"); }
};

class Silent : public Component {};

class PhaseSystem : public EngineSystem {
public:
    void OnInput() override { g_trace.push_back("sys.Input"); }
    void OnPhysicsStep(float) override { g_trace.push_back("sys.Physics"); }
    void OnVisibility() override { g_trace.push_back("sys.Visibility"); }
    void OnRender() override { g_trace.push_back("sys.Render"); }
    void OnEndOfFrame() override { g_trace.push_back("sys.EndOfFrame"); }
};

class TaskOwner : public Component {
public:
    // Each task runs at once up to its first wait, and both wait before they record, so the frame
    // that starts them shows no task entry.
    void Start() override {
        StartTask(Frames());
        StartTask(Fixed());
    }
    Task Frames() {
        for (;;) {
            co_await NextFrame{};
            g_trace.push_back("task.Frame");
        }
    }
    Task Fixed() {
        for (;;) {
            co_await WaitForFixedUpdate{};
            g_trace.push_back("task.Fixed");
        }
    }
};

class LifecycleTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_trace.clear();
    }
};

}  // namespace

TEST_F(LifecycleTest, FrameOrderMatchesTheDesign) {
    PhaseSystem sys;
    E().AddSystem(&sys);
    auto* o = E().CreateObject("o");
    o->AddComponent<Recorder>("c");
    o->AddComponent<TaskOwner>();
    Frame(0.02);  // first frame: one fixed step, then Start, then the per-frame hooks
    Frame(0.02);
    E().RemoveSystem(&sys);
    // Frame 1 has a physics step but no c.FixedUpdate, since c has not started yet. In frame 2
    // task.Fixed falls between FixedUpdate and the physics step, and task.Frame between Update and
    // LateUpdate.
    const std::vector<std::string> expected = {
        "c.Awake", "c.OnEnable",
        // frame 1: new components get their first FixedUpdate in the next frame
        "sys.Input", "sys.Physics", "c.Start", "c.Update", "c.LateUpdate", "sys.Visibility", "sys.Render",
        "c.OnGUI", "sys.EndOfFrame",
        // frame 2: the tasks started in frame 1 resume
        "sys.Input", "c.FixedUpdate", "task.Fixed", "sys.Physics", "c.Update", "task.Frame", "c.LateUpdate",
        "sys.Visibility", "sys.Render", "c.OnGUI", "sys.EndOfFrame"};
    EXPECT_EQ(g_trace, expected);
}

TEST_F(LifecycleTest, ComponentsCreatedDuringAFrameStartInTheNext) {
    struct Spawner : Component {
        bool spawned = false;
        void Update() override {
            if (spawned) return;
            // Without this flag the second frame would spawn another object and add its Awake and
            // OnEnable to the trace.
            spawned = true;
            Engine::Get().CreateObject("late")->AddComponent<Recorder>("late");
        }
    };
    E().CreateObject("spawner")->AddComponent<Spawner>();
    Frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    g_trace.clear();
    Frame();
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate", "late.OnGUI"}));
}

TEST_F(LifecycleTest, ActivityDrivesAwakeEnableDisable) {
    auto* parent = E().CreateObject("parent");
    // Switched off before the child exists, so the child is active by its own flag but not in the
    // hierarchy, and its component's Awake is held back.
    parent->SetActive(false);
    auto* child = E().CreateObject("child", parent->transform());
    auto* rec = child->AddComponent<Recorder>("c");
    EXPECT_TRUE(g_trace.empty()) << "an inactive object does not wake";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_trace.clear();
    // The component's own flag and the parent's activity each give one OnDisable and OnEnable
    // pair, at once and without a frame. Awake is not repeated.
    rec->SetEnabled(false);
    rec->SetEnabled(true);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
    // No frame has run yet, so Start is still owed; it comes in the first frame after the
    // component is enabled again.
    rec->SetEnabled(false);
    g_trace.clear();
    Frame();
    EXPECT_TRUE(g_trace.empty()) << "a disabled component neither starts nor updates";
    rec->SetEnabled(true);
    Frame();
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate", "c.OnGUI"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndNullsRefs) {
    auto* parent = E().CreateObject("parent");
    auto* child = E().CreateObject("child", parent->transform());
    auto* rec = child->AddComponent<Recorder>("c");
    Ref<Recorder> ref(rec);
    Ref<SceneObject> parentRef(parent);
    Frame();
    g_trace.clear();

    // Marks the whole subtree: the child is hidden from Find at once, but Refs to it stay valid
    // until the frame ends. Its component gets no Update in that last frame.
    E().Destroy(parent);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_EQ(E().Find("child"), nullptr) << "but no longer found";
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(parentRef);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}))
        << "destroyed in the frame's end: no Update after OnDestroy is needed, OnDisable comes first";
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    auto* o = E().CreateObject("o");
    auto* rec = o->AddComponent<Recorder>("c");
    Ref<Recorder> ref(rec);
    E().Destroy(rec);
    E().Destroy(o->transform());  // refused and logged
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(o->transform(), nullptr);
}

TEST_F(LifecycleTest, TemplatesWakeAfterTheWholeBuilderRan) {
    struct NeedsSibling : Component {
        bool sawSibling = false;
        void Awake() override { sawSibling = GetComponent<Silent>() != nullptr; }
    };
    Resources::RegisterTemplate("Test/Pair", [](Engine& e) {
        auto* root = e.CreateObject("Pair");
        // Added before Silent on purpose: if Awake ran inside AddComponent, it would find no
        // sibling and sawSibling would stay false.
        root->AddComponent<NeedsSibling>();
        root->AddComponent<Silent>();
        return root;
    });
    auto* copy = Resources::Instantiate(Resources::Load("Test/Pair"), glm::vec3(1, 2, 3));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Pair(Clone)");
    EXPECT_TRUE(copy->GetComponent<NeedsSibling>()->sawSibling);
    EXPECT_EQ(copy->transform()->position(), glm::vec3(1, 2, 3));
    // For an unregistered path the result of Load can still be passed on, and Instantiate returns
    // null.
    EXPECT_EQ(Resources::Instantiate(Resources::Load("Test/Missing")), nullptr);
}

TEST_F(LifecycleTest, ComponentsWithoutFrameHooksAreNotListed) {
    auto* o = E().CreateObject("o");
    o->AddComponent<Silent>();
    o->AddComponent<Recorder>();
    EXPECT_EQ(o->GetComponent<Silent>()->frameHooks(), 0);
    EXPECT_EQ(o->GetComponent<Recorder>()->frameHooks(),
              Component::HOOK_UPDATE | Component::HOOK_LATE_UPDATE | Component::HOOK_FIXED_UPDATE |
                  Component::HOOK_GUI);
}

TEST_F(LifecycleTest, FailingHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // The throwing object is created first, so b.Update shows that the exception did not cut the
    // update pass short.
    E().CreateObject("a")->AddComponent<Thrower>();
    E().CreateObject("b")->AddComponent<Recorder>("b");
    Frame();
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "b.Update"), g_trace.end());
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeWithACap) {
    struct Counter : Component {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    auto* c = E().CreateObject("o")->AddComponent<Counter>();
    Frame();  // Start
    c->fixed = 0;
    // 0.1 s holds five fixed steps of 0.02 s.
    Frame(0.1);
    EXPECT_EQ(c->fixed, 5);
    Time::SetTimeScale(0.0f);
    Frame(0.1);
    EXPECT_EQ(c->fixed, 5) << "time scale 0 pauses fixed steps";
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6);
    Time::SetTimeScale(1.0f);
    // The frame is cut to 1/3 s, which would still hold 16 steps of 0.02 s, so the step cap
    // applies too: 5 from before plus 8 gives 13. The time scale has to be back at 1, or no step
    // would run.
    Frame(5.0);  // a long hitch counts as maximumDeltaTime and is capped at 8 steps
    EXPECT_EQ(c->fixed, 5 + E().time().maxFixedStepsPerFrame);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6);
}

TEST_F(LifecycleTest, DestroysRequestedFromOnDestroyRunEachHookOnce) {
    // X and Y go in the same frame; X's OnDestroy also destroys a component of Y, which Y's own
    // teardown then handles: that component gets its destroy hooks once.
    struct Chain : Component {
        SceneObject* other = nullptr;
        // Relies on y still existing when this runs, since other is a plain pointer that nothing
        // resets.
        void OnDestroy() override { Engine::Get().Destroy(other->GetComponent<Recorder>()); }
    };
    auto* x = E().CreateObject("x");
    auto* y = E().CreateObject("y");
    y->AddComponent<Recorder>("y");
    x->AddComponent<Chain>()->other = y;
    Frame();
    g_trace.clear();
    E().Destroy(x);
    E().Destroy(y);
    Frame();
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "y.OnDestroy"), 1);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "y.OnDisable"), 1);
    EXPECT_EQ(E().Find("y"), nullptr);
}

TEST_F(LifecycleTest, SystemsRemovedDuringAFrameAreNotCalledAgain) {
    struct Counting : EngineSystem {
        int renders = 0;
        void OnRender() override { ++renders; }
    };
    struct Remover : EngineSystem {
        std::unique_ptr<Counting> victim;
        void OnInput() override {
            if (!victim) return;
            // Unregistering comes before the reset, or the engine would keep a pointer to freed
            // memory. Input runs ahead of rendering, so the victim's OnRender would still be due
            // in this frame.
            Engine::Get().RemoveSystem(victim.get());
            victim.reset();  // freed mid-frame, as a replaced service's system would be
        }
    };
    Remover remover;
    remover.victim = std::make_unique<Counting>();
    Counting late;
    E().AddSystem(remover.victim.get());
    E().AddSystem(&remover);
    Frame();  // ASan would report a call into the freed system
    E().AddSystem(&late);
    Frame();
    // One frame has run since late was added, so one render shows that the system list still works
    // after the removal.
    EXPECT_EQ(late.renders, 1);
    // Both systems are locals, so the engine must drop its pointers before they go out of scope.
    E().RemoveSystem(&remover);
    E().RemoveSystem(&late);
}
