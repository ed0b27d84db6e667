/*
 * Checks the game's shared helpers, from text and number functions to guarded calls, random picks,
 * scene object handling, prefab spawning and a time-driven wave. The pure functions run in a plain
 * test, while the others use a harness fixture because they need an engine, stepped frames or the
 * captured log. Where a helper refuses its input, the tests look for the message it logs as well
 * as any returned value. Effects that wait for a frame, such as destruction or the passing of game
 * time, are read only after Frame or Frames.
 */
#include "game/services/UtilsCommon.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "game/app/Action.h"
#include "tests/game/app/AppHarness.h"

namespace {

using game::UtilsCommon;

class UtilsCommonTest : public apptest::AppHarness {};

TEST(UtilsCommonPure, PlaceStringsAndApproximateEquality) {
    // The suffix depends on the whole number and not on its last digit: only 1, 2 and 3 get their
    // own, so 21 gives "21th" and 0 gives "0th".
    const std::pair<int, const char*> places[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                  {11, "11th"}, {21, "21th"}, {22, "22th"}, {0, "0th"}};
    for (auto [place, text] : places) EXPECT_EQ(UtilsCommon::GetPlaceString(place), text);

    struct Case {
        float a, b, epsilon;
        bool equal;
    };
    // The second row has a difference of exactly 0.5, which floats hold without rounding, so it
    // really tests the strict comparison. The last row differs by 2 with the smaller value first,
    // which would pass as equal if the sign of the difference were not removed.
    const Case cases[] = {{1.0f, 1.0f, 0.001f, true},
                          {1.0f, 1.5f, 0.5f, false},  // a difference equal to epsilon is not equal
                          {1.0f, 1.49f, 0.5f, true},
                          {-1.0f, 1.0f, 1.0f, false}};
    for (const auto& c : cases) EXPECT_EQ(UtilsCommon::IsAproxEqual(c.a, c.b, c.epsilon), c.equal);
}

TEST_F(UtilsCommonTest, SafeCallLogsOneExceptionAndReturns) {
    int calls = 0;
    UtilsCommon::SafeCall(game::Action());  // none: nothing happens
    UtilsCommon::SafeCall([&] {
        ++calls;
        throw std::runtime_error("listener broke");
    });
    UtilsCommon::SafeCall(std::function<void(int)>([&](int v) { calls += v; }), 5);
    // An int is thrown here, so SafeCall must also catch what does not derive from std::exception.
    // The calls add up to 1 + 5 = 6, and the two throws leave two exception entries.
    UtilsCommon::SafeCall([](int) { throw 7; }, 1);
    EXPECT_EQ(calls, 6);
    int exceptions = 0;
    for (const auto& e : logs_) exceptions += e.type == engine::LogType::Exception ? 1 : 0;
    EXPECT_EQ(exceptions, 2);
    EXPECT_TRUE(Logged("listener broke"));
}

TEST_F(UtilsCommonTest, GetRandomOfEmptyListDrawsNothing) {
    engine::Random::Seed(99);
    // This is the first number after seed 99. Getting the same number after reseeding and two
    // empty picks proves that those picks did not advance the generator.
    const float untouched = engine::Random::value();
    engine::Random::Seed(99);
    EXPECT_EQ(UtilsCommon::GetRandom(std::vector<int>{}), 0);
    // A null list is treated like an empty one and yields a default-constructed element.
    EXPECT_EQ(UtilsCommon::GetRandom<std::string>(nullptr), "");
    EXPECT_EQ(engine::Random::value(), untouched);

    const std::vector<int> list{10, 20, 30};
    std::vector<int> seen(3, 0);
    // Values 10, 20 and 30 map to slots 0, 1 and 2, for example 30 / 10 - 1 = 2. About 100 hits
    // per slot are expected, so the bound of 50 is loose, and the fixed seed keeps the run
    // repeatable.
    for (int i = 0; i < 300; ++i) ++seen[static_cast<std::size_t>(UtilsCommon::GetRandom(list) / 10 - 1)];
    for (int n : seen) EXPECT_GT(n, 50);
}

TEST_F(UtilsCommonTest, LayersAndChildren) {
    auto* root = engine_->CreateObject("Root");
    auto* active = engine_->CreateObject("Active", root->transform());
    auto* grandchild = engine_->CreateObject("Grandchild", active->transform());
    auto* hidden = engine_->CreateObject("Hidden", root->transform());
    hidden->SetActive(false);

    // With false as the last argument inactive objects are passed over, so Hidden keeps layer 0
    // while the change still reaches the grandchild.
    UtilsCommon::SetLayerForGO(root, 9, false);
    EXPECT_EQ(root->layer(), 9);
    EXPECT_EQ(grandchild->layer(), 9);
    EXPECT_EQ(hidden->layer(), 0);
    UtilsCommon::SetLayerForGO(root, 12, true);
    EXPECT_EQ(hidden->layer(), 12);
    UtilsCommon::SetLayerForGO(nullptr, 3, true);
    EXPECT_TRUE(Logged("gameObject == null!"));

    // The Refs turn false once their objects are gone, so they can be tested after the frame, when
    // the raw pointers may no longer be used.
    engine::Ref<engine::SceneObject> a(active), h(hidden);
    UtilsCommon::DestroyChilds(root);
    EXPECT_TRUE(a) << "destroyed at the end of the frame";
    Frame();
    EXPECT_FALSE(a);
    EXPECT_FALSE(h);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(UtilsCommonTest, LoadAndSpawnGOPrefab) {
    engine::Resources::RegisterTemplate("Test/Crate",
                                        [](engine::Engine& e) { return e.CreateObject("Crate"); });
    auto* parent = engine_->CreateObject("Parent");
    // The parent is moved so that world and local positions differ: a crate placed at x = 1 in
    // local terms would end up at 11 in the world.
    parent->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    auto* crate = UtilsCommon::LoadAndSpawnGOPrefab("Test/Crate", {1.0f, 2.0f, 3.0f},
                                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent->transform());
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->name(), "Crate(Clone)");
    EXPECT_EQ(crate->transform()->parent(), parent->transform());
    EXPECT_NEAR(crate->transform()->position().x, 1.0f, 1e-5f) << "world position kept";

    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    // An empty name and an unregistered one are refused at different points, each with its own
    // message, and both return null.
    EXPECT_EQ(UtilsCommon::LoadAndSpawnGOPrefab("", {}, identity), nullptr);
    EXPECT_TRUE(Logged("prefabName == null!"));
    EXPECT_EQ(UtilsCommon::LoadAndSpawnGOPrefab("Test/Missing", {}, identity), nullptr);
    EXPECT_TRUE(Logged("Loaded prefab is null!"));
}

TEST_F(UtilsCommonTest, AdReadinessIsAlwaysFalse) {
    EXPECT_FALSE(UtilsCommon::IsAdvertismentReady());
    EXPECT_TRUE(logs_.empty()) << "not an error";
}

TEST_F(UtilsCommonTest, SinusoidFollowsScaledGameTime) {
    // No game time has passed yet, so the sine is 0 and only the offset of 1 remains.
    EXPECT_NEAR(UtilsCommon::GetSinusoidByTime(1.0f, 2.0f, 3.0f, 0.0f), 1.0f, 1e-5f);
    Frames(10, 0.05);  // 0.5 s of game time
    const float t = engine::Time::time();
    // The arguments are offset, amplitude, speed and phase. At t = 0.5 this is 1 + sin(0.5 + 1.5)
    // * 2, about 2.82.
    EXPECT_NEAR(UtilsCommon::GetSinusoidByTime(1.0f, 2.0f, 3.0f, 0.5f),
                1.0f + std::sin(0.5f + t * 3.0f) * 2.0f, 1e-5f);
    // A time scale of 0 stops game time completely, so the values before and after can be compared
    // exactly.
    engine::Time::SetTimeScale(0.0f);
    const float before = UtilsCommon::GetSinusoidByTime(0.0f, 1.0f, 1.0f, 0.0f);
    Frames(10, 0.05);
    EXPECT_EQ(UtilsCommon::GetSinusoidByTime(0.0f, 1.0f, 1.0f, 0.0f), before) << "stands still while paused";
}

}  // namespace
