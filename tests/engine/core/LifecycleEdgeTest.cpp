// Lifecycle and frame-task edge cases: hooks that destroy, spawn or stop things while the engine
// is in the middle of destroying, switching scenes or resuming tasks.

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
