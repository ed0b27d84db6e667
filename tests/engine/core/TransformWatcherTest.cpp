// Transform watchers hear every change of the world pose (their own transform's or an ancestor's)
// and of the object's layer, and either side may go first.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

struct Counting : TransformWatcher {
    int heard = 0;
    void OnWatchedTransformChanged() override { ++heard; }
};

class TransformWatcherTest : public testing_support::EngineFixture {};

TEST_F(TransformWatcherTest, HearsMovesOfItsTransformAndItsAncestorsAndLayerChanges) {
    SceneObject* root = E().CreateObject("root");
    SceneObject* child = E().CreateObject("child", root->transform());
    SceneObject* other = E().CreateObject("other");
    Counting w;
    child->transform()->AddWatcher(&w);
    EXPECT_EQ(w.watched(), child->transform());
    struct Case {
        const char* change;
        std::function<void()> apply;
        int heard;  // calls it adds
    };
    const Case cases[] = {
        {"own move",
         [&] {
             child->transform()->SetLocalPosition({1, 0, 0});
         },
         1},
        {"parent turn",
         [&] {
             root->transform()->SetRotation(EulerToQuat({0, 30, 0}));
         },
         1},
        {"parent scale",
         [&] {
             root->transform()->SetLocalScale({2, 2, 2});
         },
         1},
        {"pose in one call",
         [&] {
             child->transform()->SetPositionAndRotation({0, 1, 0}, glm::quat(1, 0, 0, 0));
         },
         1},
        {"re-parenting", [&] { child->transform()->SetParent(nullptr); }, 1},
        {"layer", [&] { child->SetLayer(5); }, 1},
        {"same layer again", [&] { child->SetLayer(5); }, 0},
        {"the old parent moving",
         [&] {
             root->transform()->SetPosition({0, 0, 9});
         },
         0},
        {"another object",
         [&] {
             other->transform()->SetPosition({3, 0, 0});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const int before = w.heard;
        c.apply();
        EXPECT_EQ(w.heard - before, c.heard);
    }
    child->transform()->RemoveWatcher(&w);
    child->transform()->SetLocalPosition({5, 0, 0});
    EXPECT_EQ(w.watched(), nullptr);
    EXPECT_EQ(w.heard, 6);
}

TEST_F(TransformWatcherTest, EitherTheWatcherOrTheTransformMayGoFirst) {
    SceneObject* a = E().CreateObject("a");
    auto first = std::make_unique<Counting>();
    Counting second, third;
    a->transform()->AddWatcher(first.get());
    a->transform()->AddWatcher(&second);
    a->transform()->AddWatcher(&third);
    first.reset();  // leaves the list without breaking it
    a->transform()->SetPosition({1, 2, 3});
    EXPECT_EQ(second.heard, 1);
    EXPECT_EQ(third.heard, 1);
    // Moving a watcher to another transform takes it off the first.
    SceneObject* b = E().CreateObject("b");
    b->transform()->AddWatcher(&third);
    a->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(third.heard, 1);
    // The object goes: its watchers are let go and may be destroyed later.
    E().Destroy(a);
    Frame();
    EXPECT_EQ(second.watched(), nullptr);
}

}  // namespace
