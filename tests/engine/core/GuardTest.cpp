// The guarded call: whatever outside code throws (a std::exception, an int, a string) is logged as
// one exception entry and stops nothing else, whether it comes from a hook, an event handler, a
// frame task, a wait condition or a scene or template builder.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Guard.h"
#include "engine/core/Resources.h"
#include "engine/core/TaskScheduler.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Sends a throw through each way the engine calls outside code and checks two results: the entry
// the log capture received, and that whatever ran beside the thrower carried on. The fixture
// supplies a running engine plus the capture, and its helpers look at exception entries alone.
// Captured entries pile up within a test, so loops clear them before each round. In the hook and
// task tests a plain counting component is the witness: its tally must match the number of frames
// run, whatever was thrown.
class GuardTest : public testing_support::EngineFixture {
protected:
    int Exceptions() const { return log_.Count(LogType::Exception); }
    // Callers pass fragments, such as just the "(in ...)" ending, so the match has to accept part
    // of a message.
    bool Logged(const std::string& text) const { return log_.Has(LogType::Exception, text); }
    testing_support::LogCapture log_;
};

TEST_F(GuardTest, AnythingThrownBecomesOneExceptionEntryWithItsText) {
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas in the table capture nothing; one
        // with a capture would not convert.
        void (*thrower)();
        const char* text;
    };
    // A thrown string supplies its own text, while the int is reported by type alone: 42 appears
    // nowhere in the entry. The label "the test" given to the guarded call comes back as "(in the
    // test)".
    const Case cases[] = {
        {"std::exception", [] { throw std::runtime_error("boom"); }, "Exception: boom (in the test)"},
        {"int", [] { throw 42; }, "Exception: non-standard exception of type int (in the test)"},
        {"C string", [] { throw "plain text"; }, "Exception: plain text (in the test)"},
        {"std::string", [] { throw std::string("a string"); }, "Exception: a string (in the test)"},
    };
    for (const Case& c : cases) {
        log_.entries.clear();
        EXPECT_FALSE(GuardedCall("the test", c.thrower)) << c.name;
        // Must stop the test on failure, since the next lines read entry 0, which an empty list
        // does not have.
        ASSERT_EQ(log_.entries.size(), 1u) << c.name;
        EXPECT_EQ(log_.entries[0].type, LogType::Exception) << c.name;
        EXPECT_EQ(log_.entries[0].message, c.text) << c.name;
    }
    log_.entries.clear();
    EXPECT_TRUE(GuardedCall("the test", [] {}));
    EXPECT_TRUE(log_.entries.empty());
}

// Throws an int from the one hook it is told to, and counts its Updates.
class Thrower : public Component {
public:
    explicit Thrower(std::string hook) : hook(std::move(hook)) {}
    std::string hook;
    int updates = 0;
    void Awake() override { Throw("Awake"); }
    void OnEnable() override { Throw("OnEnable"); }
    void Start() override { Throw("Start"); }
    void Update() override {
        ++updates;
        Throw("Update");
    }
    void LateUpdate() override { Throw("LateUpdate"); }
    void FixedUpdate() override { Throw("FixedUpdate"); }
    void OnGUI() override { Throw("OnGUI"); }
    void OnDisable() override { Throw("OnDisable"); }
    void OnDestroy() override { Throw("OnDestroy"); }

private:
    void Throw(const char* here) const {
        if (hook == here) throw 42;
    }
};

class Counter : public Component {
public:
    int updates = 0, lateUpdates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

// Runs one round per hook, each with a fresh throwing object and a fresh witness beside it.
TEST_F(GuardTest, ANonStandardThrowFromAnyHookIsContained) {
    for (const char* hook : {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "FixedUpdate", "OnGUI",
                             "OnDisable", "OnDestroy"}) {
        log_.entries.clear();
        auto* car = E().CreateObject("car");
        car->AddComponent<Thrower>(hook);
        auto* other = E().CreateObject("other")->AddComponent<Counter>();
        Frames(2, 0.02);  // with a fixed step in each
        // OnDisable and OnDestroy need this request before they can throw, so the log is read only
        // after one more frame.
        E().Destroy(car);
        Frame(0.02);
        // Two frames before the destroy and one after it make 3; a throw that cut a frame short
        // would leave the count lower.
        EXPECT_EQ(other->updates, 3) << hook;
        EXPECT_EQ(other->lateUpdates, 3) << hook;
        // A lower bound, because a hook such as Update can throw again each frame while Awake
        // throws once.
        EXPECT_GE(Exceptions(), 1) << hook;
        EXPECT_TRUE(Logged(std::string("non-standard exception of type int (in ") + hook +
                           " of a component on 'car')"))
            << hook;
        E().Destroy(other->gameObject());
        Frame(0.02);
    }
}

TEST_F(GuardTest, ANonStandardThrowFromAnEventHandlerLeavesTheOtherHandlers) {
    Event<int> changed;
    std::vector<int> seen;
    // The throwing handler is added first, so the second one sees 7 only if the invocation
    // continues past the throw.
    changed.Add(nullptr, [](int) { throw 42; });
    changed.Add(nullptr, [&](int v) { seen.push_back(v); });
    changed.Invoke(7);
    EXPECT_EQ(seen, (std::vector<int>{7}));
    EXPECT_EQ(Exceptions(), 1);
    EXPECT_TRUE(Logged("non-standard exception of type int (in an event handler)"));
}

Task ThrowsAnIntAfterAWait() {
    // Puts the throw after a suspension, so it leaves a resumed coroutine and not the task's
    // opening stretch.
    co_await NextFrame{};
    throw 42;
}
// The condition holds back the first time (inside the task) and throws when the scheduler checks it.
Task WaitsOnAThrowingCondition(int* checks, int* reached) {
    co_await WaitUntil{[checks]() -> bool {
        // The count goes up before the throw: the first check sees 0 and returns false, the second
        // sees 1 and throws, leaving 2. The coroutine keeps only pointers, so both ints must
        // outlive the task.
        if ((*checks)++ > 0) throw 42;
        return false;
    }};
    ++*reached;
}

TEST_F(GuardTest, ANonStandardThrowFromATaskOrItsWaitConditionEndsOnlyThatTask) {
    // The witness also owns both tasks, so its updates show that a failed task does not stop the
    // component that started it.
    auto* host = E().CreateObject("host")->AddComponent<Counter>();
    int checks = 0, reached = 0;
    const TaskHandle thrower = host->StartTask(ThrowsAnIntAfterAWait());
    const TaskHandle waiter = host->StartTask(WaitsOnAThrowingCondition(&checks, &reached));
    Frames(3);
    EXPECT_FALSE(E().tasks().IsRunning(thrower));
    EXPECT_FALSE(E().tasks().IsRunning(waiter));
    EXPECT_EQ(checks, 2);  // never checked again once it threw
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(host->updates, 3);  // the frames went on
    EXPECT_TRUE(Logged("non-standard exception of type int (in a frame task of a component on 'host')"));
    EXPECT_TRUE(
        Logged("non-standard exception of type int (in the wait condition of a frame task of a component on "
               "'host')"));
}

TEST_F(GuardTest, ANonStandardThrowFromASceneOrTemplateBuilderIsContained) {
    SceneManager::RegisterScene("GuardThrowingScene", [](Scene&) {
        // An object is created before the throw, so the builder fails with its work partly done.
        Engine::Get().CreateObject("half-built");
        throw 42;
    });
    // The return type is spelled out because the body has no return statement and would otherwise
    // be deduced as void.
    Resources::RegisterTemplate("Guard/Throwing", [](Engine& e) -> SceneObject* {
        e.CreateObject("part");
        throw 42;
    });
    EXPECT_EQ(Resources::Instantiate(Resources::Load("Guard/Throwing")), nullptr);
    EXPECT_TRUE(Logged("(in building template 'Guard/Throwing')"));
    E().scenes().LoadScene("GuardThrowingScene");
    Frames(2);
    // The scene still becomes the active one although its builder threw.
    EXPECT_EQ(E().scenes().activeSceneName(), "GuardThrowingScene");
    EXPECT_TRUE(Logged("(in building scene 'GuardThrowingScene')"));
}

}  // namespace
