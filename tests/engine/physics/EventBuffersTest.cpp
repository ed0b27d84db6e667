// Delivering trigger and collision events reuses the world's buffers: once a race is under way, a
// step with events allocates nothing on the heap.
//
// This file replaces the global operator new of the physics test program with one that counts
// while a count is open (and otherwise just allocates).

#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

// Every form that allocates without an alignment of its own is replaced, so that each block is
// freed by the same allocator that gave it (the sanitizers check that).
namespace {
void* Allocate(std::size_t size) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

using namespace engine;

namespace {

// Hears the events without allocating itself.
class Tally : public Component {
public:
    int enters = 0, exits = 0, hits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
    void OnCollisionEnter(const Collision&) override { ++hits; }
};

class EventBuffersTest : public physics_test::PhysicsFixture {};

TEST_F(EventBuffersTest, StepsWithEventsAllocateNothingOnceWarm) {
    SceneObject* car = E().CreateObject("car");
    car->AddComponent<Rigidbody>()->SetIsKinematic(true);
    car->AddComponent<BoxCollider>(glm::vec3(2, 1, 4));
    auto* tally = car->AddComponent<Tally>();
    // A row of coins with a listener each, and a bot parked at the end.
    auto place = [&](const char* name, const glm::vec3& position, const glm::vec3& size, bool trigger) {
        SceneObject* o = E().CreateObject(name);
        o->transform()->SetPosition(position);
        if (!trigger) o->AddComponent<Rigidbody>()->SetIsKinematic(true);
        o->AddComponent<BoxCollider>(size)->SetIsTrigger(trigger);
        o->AddComponent<Tally>();
    };
    for (int i = 0; i < 10; ++i) place("coin", {0, 0, 6.0f + 3.0f * i}, {1, 1, 1}, true);
    place("bot", {0, 0, 40}, {2, 1, 4}, false);
    // There and back once to warm up, then again while counting.
    auto drive = [&] {
        for (int i = 0; i < 90; ++i) {
            car->transform()->Translate({0, 0, 0.5f}, Space::World);
            Step();
        }
        for (int i = 0; i < 90; ++i) {
            car->transform()->Translate({0, 0, -0.5f}, Space::World);
            Step();
        }
    };
    drive();
    const int warmEnters = tally->enters;
    ASSERT_GE(warmEnters, 20);  // each coin twice
    ASSERT_GE(tally->hits, 1);
    g_counting = true;
    g_allocations = 0;
    drive();
    g_counting = false;
    EXPECT_EQ(tally->enters, 2 * warmEnters);
    EXPECT_EQ(g_allocations, 0);
}

}  // namespace
