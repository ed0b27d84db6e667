// Obstacles and pickups: composite hit reactions, knock-away and removal, the swing stopping after
// a knock-away, coins flying into the car and paying once, the magnet following the car, the chase
// camera's follow.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/content/CarTemplates.h"
#include "game/race/Car.h"
#include "game/race/Coin.h"
#include "game/race/FollowTarget.h"
#include "game/race/HitEffect.h"
#include "game/race/HittableObstacle.h"
#include "game/race/PatternProps.h"
#include "tests/game/race/CarRaceFixture.h"

namespace {

using game::GameController;
using game::GameState;
using game::HittableObstacle;

// The parts are built by hand, and a hit is judged by its physical outcome: Released reads the
// body, the collider and the layer back from the object, not a flag on the obstacle.
class ObstacleTest : public race_test::CarRaceFixture {
protected:
    // A knock-away part: a kinematic body with a trigger box, like the pattern content.
    HittableObstacle* Part(const char* name, engine::Transform* parent = nullptr) {
        engine::SceneObject* o = E().CreateObject(name, parent);
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetIsTrigger(true);
        auto* hit = o->AddComponent<HittableObstacle>();
        // The obstacle gets the same body and collider that Released later looks up, so the hit
        // and the check concern the same two components.
        hit->rigidbodies.emplace_back(body);
        hit->colliders.emplace_back(c);
        return hit;
    }
    // Counts as knocked away only when all three have changed: the body is dynamic, the collider
    // is solid and the layer is PlayerNonCollide. The object must have both a Rigidbody and a
    // Collider, as Part makes it.
    static bool Released(HittableObstacle* h) {
        auto* body = h->GetComponent<engine::Rigidbody>();
        return !body->isKinematic() && !h->GetComponent<engine::Collider>()->isTrigger() &&
               h->gameObject()->layer() == engine::layers::NameToLayer("PlayerNonCollide");
    }
};

TEST_F(ObstacleTest, AHitOnAChildOfACompositeMakesEveryChildReactButNotTheParent) {
    HittableObstacle* parent = Part("Parent");
    HittableObstacle* left = Part("Left", parent->transform());
    HittableObstacle* right = Part("Right", parent->transform());
    for (auto* child : {left, right}) {
        // The links go both ways. The hit lands on left, which has no direct link to right, so
        // right can react only by way of the parent.
        child->parent = parent;
        parent->children.emplace_back(child);
    }
    Frame();
    // No frame runs between the hit and the checks, so the release and the new velocity must be in
    // place when the call returns.
    left->OnHitByPlayer(180.0f, glm::vec3(0.0f));
    EXPECT_TRUE(Released(left));
    EXPECT_TRUE(Released(right));
    EXPECT_FALSE(Released(parent));
    // Knocked on ahead at 80-90 % of the car's speed, turning.
    const float vz = left->GetComponent<engine::Rigidbody>()->velocity().z;
    // 180 km/h is 50 m/s, so the part must leave at 40 to 45 m/s; the 0.01 absorbs rounding.
    EXPECT_GE(vz, 180.0f / 3.6f * 0.8f - 0.01f);
    EXPECT_LE(vz, 180.0f / 3.6f * 0.9f + 0.01f);
}

TEST_F(ObstacleTest, ADestroyObstacleGoesAtOnceAndItsHitEffectLivesFiveSeconds) {
    HittableObstacle* crate = Part("Crate");
    crate->hitType = HittableObstacle::HitType::Destroy;
    crate->fxOnHitPrefab = engine::Template(game::FX_HIT_SPARKS);
    // Taken while the crate still exists: the Ref turns false when the object goes, whereas the
    // plain crate pointer must not be used after the next frame.
    engine::Ref<engine::SceneObject> obj = crate->gameObject();
    Frame();
    crate->OnHitByPlayer(100.0f, glm::vec3(0.0f));
    Frame();
    EXPECT_FALSE(obj);
    engine::SceneObject* fx = E().Find("HitSparks(Clone)");
    ASSERT_NE(fx, nullptr);
    engine::Ref<engine::SceneObject> fxRef = fx;
    // Counting 60 frames to the second, this stops about 4 s into the effect's life and the next
    // run about 6 s in, a second clear of the limit on either side.
    Frames(60 * 4);
    EXPECT_TRUE(fxRef) << "gone before 5 s";
    Frames(60 * 2);
    EXPECT_FALSE(fxRef) << "still there after 5 s";
}

TEST_F(ObstacleTest, AnOscillatorSwingsWithinItsLimitAndStopsOnceKnockedAway) {
    HittableObstacle* cart = Part("SawCart");
    cart->transform()->SetPosition({6.0f, 0.0f, 40.0f});
    auto* osc = cart->gameObject()->AddComponent<game::Oscilator>();
    osc->speedX = 3.0f;
    osc->xLimit = 2.0f;
    Frame();
    // Moved to the road centre at start, then one frame's swing.
    EXPECT_NEAR(cart->transform()->position().x, 3.0f * static_cast<float>(FRAME), 1e-4f);
    float lo = 0.0f, hi = 0.0f;
    // Centre to one limit, across to the other and back is 8 m, or 2.7 s at a steady 3 m/s, so 300
    // frames, about 5 s, reach both sides. The 2.1 bound leaves room for one step past the limit,
    // 0.05 m at 60 frames a second.
    for (int i = 0; i < 300; ++i) {
        Frame();
        lo = std::min(lo, cart->transform()->position().x);
        hi = std::max(hi, cart->transform()->position().x);
    }
    EXPECT_LT(lo, -1.9f);
    EXPECT_GT(hi, 1.9f);
    EXPECT_LT(hi, 2.1f);
    cart->OnHitByPlayer(150.0f, glm::vec3(0.0f));
    cart->GetComponent<engine::Rigidbody>()->SetIsKinematic(
        true);  // hold it still: only the swing could move it
    const float x = cart->transform()->position().x;
    Frames(30);
    EXPECT_FLOAT_EQ(cart->transform()->position().x, x);
}

class CoinTest : public ObstacleTest {
protected:
    // The car comes from the controller, so the race has to be set up first. Here it is the car's
    // scene object; tests that need the Car component look it up.
    void SetUp() override {
        ObstacleTest::SetUp();
        StartRace();
        controller->SetState(GameState::Racing);
        car = controller->carInstance();
    }
    engine::SceneObject* SpawnCoin(glm::vec3 at) {
        return engine::Resources::Instantiate(engine::Resources::Load("Obstacles/Coin"), at);
    }
    engine::SceneObject* car = nullptr;
};

TEST_F(CoinTest, ACollectedCoinIsGoneWithinHalfASecondAtAnySpeed) {
    // Speeds of the car running away from the coin, m/s.
    for (float speed : {0.0f, 30.0f, 90.0f, 400.0f}) {
        // Each pass starts from the origin again, since the one before may have driven the car far
        // off: 400 m/s is nearly 7 m a frame.
        car->transform()->SetPosition({0.0f, 0.0f, 0.0f});
        engine::Ref<engine::SceneObject> coin = SpawnCoin({8.0f, 0.0f, 5.0f});
        Frame();
        ASSERT_TRUE(game::Coin::Collect(*coin));
        int frames = 0;
        // The Ref ends the loop once the coin is destroyed; the cap of 120 makes a coin that never
        // arrives fail the test instead of hanging it.
        while (coin && frames < 120) {
            // The car moves before the frame, so the coin has to chase a target that has already
            // moved on.
            car->transform()->Translate({0.0f, 0.0f, speed * static_cast<float>(FRAME)},
                                        engine::Space::World);
            Frame();
            ++frames;
        }
        EXPECT_FALSE(coin) << "at " << speed << " m/s";
        // Half a second is 30 frames at 60 a second, with two to spare.
        EXPECT_LE(frames, 32) << "at " << speed << " m/s";
    }
}

TEST_F(CoinTest, ACoinPaysOnceWhenTheMagnetAndTheCarBothTouchIt) {
    engine::SceneObject* coin = SpawnCoin({3.0f, 0.0f, 30.0f});
    auto* magnetObj = engine::Resources::Instantiate(engine::Resources::Load("Race/MagnetTrigger"));
    ASSERT_NE(magnetObj, nullptr);
    Frame();
    auto* coinCollider = coin->GetComponent<engine::Collider>();
    auto* magnet = magnetObj->GetComponent<game::Magnet>();
    auto* carComp = car->GetComponent<game::Car>();
    ASSERT_TRUE(coinCollider && magnet && carComp);
    // The triggers are called by hand with no frame in between, as if all three contacts fell in
    // one step. A guard that took effect only a frame later would let the coin pay more than once.
    magnet->OnTriggerEnter(*coinCollider);
    carComp->OnTriggerEnter(*coinCollider);
    magnet->OnTriggerEnter(*coinCollider);
    EXPECT_EQ(controller->collectedCoinsCount, 1);
    // The amount is compared with the controller's own price for one coin, so the test holds
    // whatever bonus the design sets.
    EXPECT_FLOAT_EQ(controller->CoinsReachedDuringRace,
                    controller->GetBonusCoinsFrom(GameController::RaceCoinsSource::Coin));
}

TEST_F(CoinTest, TheMagnetFollowsTheCar) {
    auto* magnetObj = engine::Resources::Instantiate(engine::Resources::Load("Race/MagnetTrigger"));
    car->transform()->SetPosition({4.0f, 0.0f, 120.0f});
    Frame();
    // Exact equality: the magnet sits on the car with no offset and no easing, and is there within
    // one frame of the car's move.
    EXPECT_EQ(magnetObj->transform()->position(), car->transform()->position());
}

TEST_F(CoinTest, TheChaseCameraKeepsItsHeightAndEasesXWithinTheBand) {
    engine::SceneObject* cam = E().CreateObject("Cam");
    cam->transform()->SetPosition({0.0f, 5.0f, 0.0f});
    auto* follow = cam->AddComponent<game::FollowTarget>();
    follow->deltaPos = {0.0f, 6.0f, -10.0f};
    Frame();
    car->transform()->SetPosition({12.0f, 8.0f, 100.0f});  // far right, mid-jump
    // Called directly with its own time step, so the easing can be worked out by hand. In z the
    // camera lands at 100 - 10 = 90, while in y neither the car's 8 nor the offset's 6 is used.
    follow->Follow(0.1f);
    const glm::vec3 p = cam->transform()->position();
    EXPECT_FLOAT_EQ(p.y, 5.0f);
    EXPECT_FLOAT_EQ(p.z, 90.0f);
    EXPECT_NEAR(p.x, 3.0f * 0.3f, 1e-4f) << "towards the clamp of 3 m at 0.1 s x 3 per second";
    // Closing three tenths of the gap each call gives 0.9, 1.53, 1.97 and so on, so after a
    // hundred calls x rests on the clamp of 3, not on the car's 12.
    for (int i = 0; i < 100; ++i) follow->Follow(0.1f);
    EXPECT_NEAR(cam->transform()->position().x, 3.0f, 1e-3f);
}

}  // namespace
