// Class-wide state, installed engine systems and the time scale: the one helper for each.

#include "engine/core/ClassWide.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Systems.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

struct Shared {
    int count = 0;
    std::vector<std::string> names;
};
ClassWide<Shared> s_shared;

struct Cache {
    int built = 0;
    int clears = 0;
};
// A cache keeps its own object and is only cleared (as a font cache closes its fonts).
ClassWide<Cache> s_cache([](Cache& c) {
    c.built = 0;
    ++c.clears;
});

using ClassWideTest = testing_support::EngineFixture;

TEST_F(ClassWideTest, StateLastsForAnEngineAndTheNextEngineStartsClean) {
    s_shared->count = 3;
    s_shared->names.push_back("first");
    s_cache->built = 2;
    const int clearsBefore = s_cache->clears;
    Frames(3);
    EXPECT_EQ(s_shared->count, 3);
    EXPECT_EQ(s_shared->names.size(), 1u);

    Shared* before = &*s_shared;
    engine_.reset();
    EXPECT_EQ(&*s_shared, before);  // the same object, never freed
    EXPECT_EQ(s_shared->count, 0);
    EXPECT_TRUE(s_shared->names.empty());
    EXPECT_EQ(s_cache->built, 0);
    EXPECT_EQ(s_cache->clears, clearsBefore + 1);  // the custom reset, once per teardown
    SetUp();
    EXPECT_EQ(s_shared->count, 0);
}

// Counts the frames it takes part in.
class CountingSystem final : public EngineSystem {
public:
    explicit CountingSystem(int tag) : tag(tag) {}
    void OnRender() override { ++renders; }
    int tag;
    int renders = 0;
};

TEST_F(ClassWideTest, InstallingASystemTwiceKeepsTheFirstOne) {
    EXPECT_EQ(FindSystem<CountingSystem>(E()), nullptr);
    CountingSystem& first = InstallSystem<CountingSystem>(E(), 1);
    CountingSystem& again = InstallSystem<CountingSystem>(E(), 2);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.tag, 1);  // the later call's arguments are not used
    EXPECT_EQ(FindSystem<CountingSystem>(E()), &first);
    EXPECT_EQ(CurrentSystem<CountingSystem>(), &first);
    Frames(2);
    EXPECT_EQ(first.renders, 2);  // in the frame once, not once per install
    engine_.reset();
    EXPECT_EQ(CurrentSystem<CountingSystem>(), nullptr);
}

TEST_F(ClassWideTest, TimeScaleIsClampedAndNonFiniteScalesAreRefused) {
    std::vector<std::string> errors;
    log::AddStreamHandler(&errors, [&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    struct Case {
        float asked, kept;
        bool refused;
    };
    const Case cases[] = {
        {0.5f, 0.5f, false},         {-2.0f, 0.0f, false},   {3.0f, 3.0f, false},
        {std::nanf(""), 3.0f, true}, {INFINITY, 3.0f, true}, {-INFINITY, 3.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        errors.clear();
        Time::SetTimeScale(c.asked);
        EXPECT_EQ(E().time().timeScale, c.kept);
        EXPECT_EQ(errors.size(), c.refused ? 1u : 0u);
    }
    log::RemoveStreamHandler(&errors);
    // Game time keeps moving at the kept scale.
    const double before = E().time().time;
    Frame(0.1);
    EXPECT_NEAR(E().time().time - before, 0.3, 1e-6);
}

}  // namespace
}  // namespace engine
