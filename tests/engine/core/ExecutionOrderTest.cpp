// The written execution order: within each component phase, components run by their type's order,
// and in creation order within one order, whatever order they were created in; components that come
// and go mid-run, and a table changed at run time, keep the lists in that order.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_trace;

// Records each per-frame hook as "<id>.<hook>".
class Tracer : public Component {
public:
    explicit Tracer(std::string id) : id(std::move(id)) {}
    std::string id;
    void Start() override { g_trace.push_back(id + ".Start"); }
    void Update() override { g_trace.push_back(id + ".Update"); }
    void LateUpdate() override { g_trace.push_back(id + ".LateUpdate"); }
    void FixedUpdate() override { g_trace.push_back(id + ".FixedUpdate"); }
    void OnGUI() override { g_trace.push_back(id + ".OnGUI"); }
};
// The table names types by class name.
class Early : public Tracer {
    using Tracer::Tracer;
};
class Plain : public Tracer {
    using Tracer::Tracer;
};
class Late : public Tracer {
    using Tracer::Tracer;
};

class ExecutionOrderTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_trace.clear();
        E().executionOrder().Set("Early", -10);
        E().executionOrder().Set("Late", 20);
    }
    template <class T>
    T* Make(const std::string& id) {
        return E().CreateObject(id)->AddComponent<T>(id);
    }
    // The ids that ran `hook`, in the order they ran it.
    std::vector<std::string> Ran(const std::string& hook) const {
        std::vector<std::string> out;
        for (const auto& t : g_trace)
            if (t.size() > hook.size() && t.ends_with("." + hook))
                out.push_back(t.substr(0, t.size() - hook.size() - 1));
        return out;
    }
};

TEST_F(ExecutionOrderTest, EveryComponentPhaseRunsByOrderThenByCreation) {
    Make<Late>("late");
    Make<Plain>("plain1");
    Make<Early>("early1");
    Make<Plain>("plain2");
    Make<Early>("early2");
    const std::vector<std::string> expected = {"early1", "early2", "plain1", "plain2", "late"};
    Frame(0.02);  // Start; the fixed step came before it
    EXPECT_EQ(Ran("Start"), expected);
    g_trace.clear();
    Frame(0.02);  // one fixed step
    for (const char* hook : {"FixedUpdate", "Update", "LateUpdate", "OnGUI"})
        EXPECT_EQ(Ran(hook), expected) << hook;
}

TEST_F(ExecutionOrderTest, ComponentsThatComeAndGoTakeTheirPlaces) {
    Make<Late>("late");
    Plain* plain = Make<Plain>("plain");
    Frame();
    // Added mid-run, before and after the others' orders; one destroyed.
    Make<Early>("early");
    Make<Late>("late2");
    Make<Plain>("plain2");
    E().Destroy(plain);
    Frame();  // Start for the new ones; the destroy takes effect at the end
    g_trace.clear();
    Frame();
    EXPECT_EQ(Ran("Update"), (std::vector<std::string>{"early", "plain2", "late", "late2"}));
    // A component added during an Update runs from the next frame on, in its place.
    struct Spawner : Component {
        void Update() override {
            if (!spawned) gameObject()->AddComponent<Early>("spawned");
            spawned = true;
        }
        bool spawned = false;
    };
    E().CreateObject("spawner")->AddComponent<Spawner>();
    Frames(3);
    g_trace.clear();
    Frame();
    EXPECT_EQ(Ran("Update"), (std::vector<std::string>{"early", "spawned", "plain2", "late", "late2"}));
}

TEST_F(ExecutionOrderTest, ATableChangedAtRunTimeReordersFromTheNextPhase) {
    Make<Early>("early");
    Make<Plain>("plain");
    Make<Late>("late");
    Frame();
    E().executionOrder().Set("Late", -20);
    E().executionOrder().Set("Early", 0);  // back to the default: creation order with Plain
    g_trace.clear();
    Frame();
    EXPECT_EQ(Ran("Update"), (std::vector<std::string>{"late", "early", "plain"}));
    EXPECT_EQ(E().executionOrder().Of("Early"), 0);
    EXPECT_EQ(E().executionOrder().Of("Late"), -20);
    EXPECT_EQ(E().executionOrder().Of("Unlisted"), 0);
}

}  // namespace
