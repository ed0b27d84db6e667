/*
 * Checks scene switching, component lookup, transform parenting, events, random ranges and text
 * assets. The scene cases request a load and then step frames, since a requested scene does not
 * appear before a frame has run; their content comes from two small scenes registered by the
 * fixture. Destructions are counted in a static member, which survives the objects themselves. The
 * event and random cases need no engine, while the asset cases build a temporary directory tree
 * and remove it afterwards.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Doubles as a component to search for and as a probe for destruction: the count is static because
// the instance is gone by the time a test reads it.
class Marker : public Component {
public:
    int destroyed = 0;
    static inline int destroyCount = 0;
    void OnDestroy() override { ++destroyCount; }
};

class SceneTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The builders capture nothing and reach the engine only when their scene is loaded, so
        // registering them creates no objects yet.
        SceneManager::RegisterScene("TestA", [](Scene&) {
            Engine::Get().CreateObject("a1")->AddComponent<Marker>();
            Engine::Get().CreateObject("a2");
        });
        SceneManager::RegisterScene("TestB", [](Scene&) { Engine::Get().CreateObject("b1"); });
        // Static state outlives a test, so a count left by an earlier one would spoil the exact
        // comparison with 1.
        Marker::destroyCount = 0;
    }
};
}  // namespace

TEST_F(SceneTest, LoadReplacesObjectsButKeepsSurvivors) {
    E().scenes().LoadScene("TestA");
    EXPECT_EQ(E().Find("a1"), nullptr) << "takes effect at the end of the frame";
    Frame();
    ASSERT_NE(E().Find("a1"), nullptr);
    EXPECT_EQ(E().scenes().activeSceneName(), "TestA");
    auto* keeper = E().CreateObject("keeper");
    auto* keptChild = E().CreateObject("keptChild", keeper->transform());
    E().DontDestroyOnLoad(keptChild);  // keeps its root
    std::string loaded;
    // Subscribed after TestA has loaded, so the only name it can record here is that of the second
    // load.
    E().scenes().sceneLoaded.Add(this, [&](Scene& s) { loaded = s.name(); });

    E().scenes().LoadScene("TestB");
    Frame();
    EXPECT_EQ(loaded, "TestB");
    EXPECT_EQ(E().Find("a1"), nullptr);
    // Only a1 carries a Marker, so replacing TestA must destroy exactly one.
    EXPECT_EQ(Marker::destroyCount, 1);
    EXPECT_NE(E().Find("b1"), nullptr);
    EXPECT_NE(E().Find("keeper"), nullptr);
    EXPECT_NE(E().Find("keptChild"), nullptr);
    // The call was made on the child, so finding its root in the persistent scene shows that the
    // whole hierarchy moved.
    EXPECT_EQ(E().Find("keeper")->scene(), E().scenes().persistentScene());
}

TEST_F(SceneTest, BackgroundLoadReportsProgressOverFrames) {
    auto op = E().scenes().LoadSceneAsync("TestA");
    ASSERT_TRUE(op);
    std::vector<float> progress;
    // The cap of 20 frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    while (!op->isDone() && progress.size() < 20) {
        Frame();
        progress.push_back(op->progress());
    }
    // Has to be an assertion, because back() below is undefined on an empty vector.
    ASSERT_GE(progress.size(), 3u) << "spread over several frames";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_NE(E().Find("a1"), nullptr);
    // A name nobody registered yields no operation at all, so the result must be tested before
    // use.
    EXPECT_EQ(E().scenes().LoadSceneAsync("Nope"), nullptr);
}

TEST_F(SceneTest, FindingComponents) {
    auto* root = E().CreateObject("root");
    auto* mid = E().CreateObject("mid", root->transform());
    auto* leaf = E().CreateObject("leaf", mid->transform());
    auto* m = leaf->AddComponent<Marker>();
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
    // The upward search starts at the object itself: leaf finds its own Marker, while neither mid
    // nor root has one.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), m);
    EXPECT_EQ(mid->GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(E().FindObjectOfType<Marker>(), m);
    // Leaf's own flag is untouched, but an inactive parent makes it inactive too; only lookups
    // passing true still see it.
    mid->SetActive(false);
    EXPECT_EQ(E().FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(E().FindObjectOfType<Marker>(true), m);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
    EXPECT_EQ(E().FindObjectsOfType<Marker>(true).size(), 1u);
}

TEST_F(SceneTest, TransformHierarchyKeepsWorldPoseOnRequest) {
    auto* a = E().CreateObject("a");
    auto* b = E().CreateObject("b");
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetEulerAngles({0, 90, 0});
    b->transform()->SetPosition({10, 0, 5});
    // Passing true keeps the world pose, so the local one is recomputed: the offset (0, 0, 5) lies
    // along the parent's local -x, giving (-5, 0, 0).
    b->transform()->SetParent(a->transform(), true);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->transform()->position(), glm::vec3(10, 0, 5), 1e-4f)));
    // Yaw 90 turns +z towards +x: the parent's forward is world +x, so b sits 5 m to its left.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a->transform()->forward(), glm::vec3(1, 0, 0), 1e-5f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->transform()->localPosition(), glm::vec3(-5, 0, 0), 1e-4f)));
    // One unit along local +z is one along world +x, so 10 becomes 11; the inverse below must undo
    // exactly this.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(a->transform()->TransformPoint({0, 0, 1}), glm::vec3(11, 0, 0), 1e-4f)));
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(a->transform()->InverseTransformPoint({11, 0, 0}), glm::vec3(0, 0, 1), 1e-4f)));
    auto* c = E().CreateObject("c");
    c->transform()->SetLocalPosition({1, 2, 3});
    // Passing false keeps the local numbers and lets the world pose change. The sibling index is 1
    // because b is already child 0.
    c->transform()->SetParent(a->transform(), false);
    EXPECT_EQ(c->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 1);
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(a->transform()->GetChild(0), c->transform());
    a->transform()->SetParent(c->transform());  // a cycle: refused
    EXPECT_EQ(a->transform()->parent(), nullptr);
    // Several angle triples can describe one rotation; these are moderate enough to come back in
    // the same form, apart from rounding.
    const glm::vec3 e = engine::QuatToEuler(engine::EulerToQuat({30, 45, 10}));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(e, glm::vec3(30, 45, 10), 1e-3f)));
}

TEST(EventTest, OrderRemovalByOwnerAndSafeInvoke) {
    struct Listener {
        std::vector<int>* log;
        int id;
        // Packs receiver and argument into one number, so id 2 called with 5 logs 205 and a single
        // vector checks both order and values.
        void On(int v) { log->push_back(id * 100 + v); }
    };
    std::vector<int> log;
    Listener a{&log, 1}, b{&log, 2};
    Event<int> ev;
    ev.Add(&a, &Listener::On);
    // The exception must neither leave Invoke nor keep the handlers behind it from running.
    ev.Add(nullptr, [](int) { throw std::runtime_error("listener failed"); });
    ev.Add(&b, &Listener::On);
    ev.AddUnique(&a, &Listener::On);  // moves a's handler to the end, once
    ev.Invoke(5);
    EXPECT_EQ(log, (std::vector<int>{205, 105}));
    ev.Remove(&a, &Listener::On);
    log.clear();
    // Registered after b, so the first call logs 201 before b is removed. The second call finds b
    // gone, and removing it again changes nothing.
    ev.Add(&log, [&](int) { ev.Remove(&b, &Listener::On); });  // removes a later handler mid-call
    ev.Invoke(1);
    ev.Invoke(2);
    EXPECT_EQ(log, (std::vector<int>{201}));
}

TEST(RandomTest, RangesFollowTheirRules) {
    Random::Seed(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer form excludes its upper bound, so 5 is the highest result; the float form
        // below may return either bound.
        int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawLow |= v == 3;
        sawHigh |= v == 5;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        ASSERT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-4f);
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
    }
    // Without this, a generator stuck in the middle of the range would pass the bounds checks.
    EXPECT_TRUE(sawLow && sawHigh);
    // Equal bounds return that value, even though the integer form otherwise excludes the upper
    // one.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    // A span wider than the float range still gives values inside it.
    const float big = std::numeric_limits<float>::max();
    for (int i = 0; i < 100; ++i) {
        // The span big - (-big) overflows to infinity, so scaling a random fraction by it would
        // give infinite or NaN results.
        const float f = Random::Range(-big, big);
        ASSERT_TRUE(std::isfinite(f)) << f;
        ASSERT_LE(std::abs(f), big);
    }
}

// Lays out an assets folder with a file beside it that must stay out of reach. The process id in
// the name keeps test processes running at the same time apart.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("zr_assets_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "DB");
        std::ofstream(root / "assets" / "DB" / "dictionaries.json") << "{\"ok\":1}";
        std::ofstream(root / "secret.txt") << "outside";
        // The link itself lies inside the assets folder but resolves outside it, so comparing the
        // path text alone would not catch it.
        fs::create_symlink(root / "secret.txt", root / "assets" / "link.txt");
        Resources::SetAssetsRoot(root / "assets");
    }
    void TearDown() override {
        // The root is set through a static call and would otherwise still point at the deleted
        // folder in later tests.
        Resources::SetAssetsRoot({});
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(ResourcesTest, TextAssetsAreConfinedToTheAssetsFolder) {
    // The name is given without its extension, and the .json file is still found.
    EXPECT_EQ(Resources::LoadText("DB/dictionaries"), std::optional<std::string>("{\"ok\":1}"));
    for (const char* bad : {"../secret", "../secret.txt", "DB/../../secret.txt", "link", "/etc/passwd", ""})
        EXPECT_EQ(Resources::LoadText(bad), std::nullopt) << bad;
    // A missing file gives the same empty optional as a refused path, so the result alone does not
    // tell them apart.
    EXPECT_EQ(Resources::LoadText("DB/missing", false), std::nullopt);
}
