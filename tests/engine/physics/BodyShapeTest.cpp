// A body with one collider at its origin uses that collider's shape as it is; a compound is built
// only for several colliders or one placed off the origin. Both kinds must meet the world alike.

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::Body;

namespace {

class BodyShapeTest : public physics_test::PhysicsFixture {
protected:
    // A car whose 2 x 1 x 4 box sits at world (0, 0, z) in one of the ways a template may build it.
    enum class Build { OnTheBody, OffsetByCenter, OnAChild, WithASecondBox };
    SceneObject* Car(Build how, float z, bool kinematic) {
        SceneObject* o = E().CreateObject("car");
        o->transform()->SetPosition({0, 0, z});
        o->AddComponent<Rigidbody>()->SetIsKinematic(kinematic);
        const glm::vec3 size(2, 1, 4);
        switch (how) {
            case Build::OnTheBody:
                o->AddComponent<BoxCollider>(size);
                break;
            case Build::OffsetByCenter:
                o->transform()->SetPosition({0, -0.25f, z});
                o->AddComponent<BoxCollider>(size)->SetCenter({0, 0.25f, 0});
                break;
            case Build::OnAChild: {
                SceneObject* child = E().CreateObject("car body", o->transform());
                child->AddComponent<BoxCollider>(size);
                break;
            }
            case Build::WithASecondBox:
                o->AddComponent<BoxCollider>(size);
                o->AddComponent<BoxCollider>(glm::vec3(1, 0.5f, 2));  // inside the first
                break;
        }
        o->AddComponent<physics_test::Recorder>();
        return o;
    }
};

TEST_F(BodyShapeTest, OnlySeveralCollidersOrAnOffsetNeedACompound) {
    struct Case {
        Build how;
        int compounds;
    };
    for (const Case& c : {Case{Build::OnTheBody, 0}, Case{Build::OffsetByCenter, 1}, Case{Build::OnAChild, 1},
                          Case{Build::WithASecondBox, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.how));
        SceneObject* car = Car(c.how, 0, true);
        EXPECT_EQ(World().compoundBodyCount(), c.compounds);
        E().Destroy(car);
        Step();
    }
    // The choice follows run-time edits of the collider.
    SceneObject* car = Car(Build::OnTheBody, 0, true);
    auto* box = car->GetComponent<BoxCollider>();
    box->SetCenter({0, 0.5f, 0});
    EXPECT_EQ(World().compoundBodyCount(), 1);
    box->SetCenter({0, 0, 0});
    EXPECT_EQ(World().compoundBodyCount(), 0);
    auto* extra = car->AddComponent<SphereCollider>(0.5f);
    EXPECT_EQ(World().compoundBodyCount(), 1);
    extra->SetEnabled(false);
    EXPECT_EQ(World().compoundBodyCount(), 0);
}

TEST_F(BodyShapeTest, EveryBuildMeetsTriggersAndSolidsOnTheSameSteps) {
    // A kinematic car drives through a row of pickups and into a dynamic crate; the record of
    // which step each event came on is the same for every way of building the car.
    auto run = [&](Build how) {
        std::vector<std::string> log;
        auto* car = Car(how, 0, true);
        for (int i = 0; i < 4; ++i)
            Box("coin" + std::to_string(i), {0.8f * (i % 2), 0.2f, 4.0f + 2.5f * i}, {0.6f, 0.6f, 0.6f},
                Body::None, true);
        Physics::SetGravity({0, 0, 0});
        auto* crate = Box("crate", {0.5f, 0, 18}, {1, 1, 1}, Body::Dynamic);
        for (int step = 0; step < 50; ++step) {
            car->transform()->Translate({0, 0, 0.4f}, Space::World);
            Step();
            for (const std::string& e : Rec(car).events) log.push_back(std::to_string(step) + " " + e);
            Rec(car).events.clear();
        }
        const float crateZ = crate->transform()->position().z;
        for (const auto& o : E().objects()) E().Destroy(o.get());
        Step();
        return std::make_pair(log, crateZ);
    };
    const auto plain = run(Build::OnTheBody);
    ASSERT_GE(plain.first.size(), 9u);  // 4 enters, 4 exits and the crate
    EXPECT_GT(plain.second, 19.0f);     // pushed along
    for (Build how : {Build::OffsetByCenter, Build::OnAChild}) {
        SCOPED_TRACE(static_cast<int>(how));
        const auto other = run(how);
        EXPECT_EQ(other.first, plain.first);
        EXPECT_NEAR(other.second, plain.second, 1e-3f);
    }
}

TEST_F(BodyShapeTest, APlainAndACompoundWreckFallAndTumbleAlike) {
    // Same box, same throw: one as the body's own collider, one on a child at the body's origin.
    Physics::SetGravity({0, -9.81f, 0});
    Box("road", {0, -1, 0}, {40, 1, 200});
    SceneObject* wrecks[2] = {Car(Build::OnTheBody, 0, false), Car(Build::OnAChild, 0, false)};
    wrecks[1]->transform()->SetPosition({10, 0, 0});
    EXPECT_EQ(World().compoundBodyCount(), 1);
    for (SceneObject* w : wrecks) {
        auto* rb = w->GetComponent<Rigidbody>();
        rb->SetVelocity({0, 6, 12});
        rb->SetAngularVelocity({1.5f, 0.3f, -0.7f});
    }
    for (int i = 0; i < 60; ++i) {
        Step();
        const glm::vec3 a = wrecks[0]->transform()->position();
        const glm::vec3 b = wrecks[1]->transform()->position() - glm::vec3(10, 0, 0);
        ASSERT_NEAR(glm::distance(a, b), 0.0f, 2e-3f) << "step " << i;
    }
    EXPECT_EQ(Rec(wrecks[0]).events, Rec(wrecks[1]).events);
    EXPECT_FALSE(Rec(wrecks[0]).events.empty());  // it landed on the road
}

}  // namespace
