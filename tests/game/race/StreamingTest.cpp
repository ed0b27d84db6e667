// Road and pattern streaming around a moving car, at normal and low frame rates, and the world
// shift.

#include <set>

#include "engine/core/Time.h"
#include "game/content/RaceTemplates.h"
#include "game/race/ObstaclePattern.h"
#include "game/race/PatternLibrary.h"
#include "game/race/RoadHolder.h"
#include "tests/game/race/RaceFixture.h"

namespace race_test {
namespace {

using game::GameState;

class StreamingTest : public RaceFixture {
protected:
    struct Drive {
        std::set<int> spawned;   // placement indices seen alive
        std::vector<int> order;  // in the order they first appeared
        std::size_t maxPatterns = 0;
        std::size_t roadsMin = 1000, roadsMax = 0;  // after the road has settled
        bool gapInRoad = false, roadMissingUnderCar = false, outOfOrder = false;
        bool trackLengthOff = false;  // a segment's track length is not its distance from the first start
        bool builtLate = false;       // the car reached a pattern whose placed objects were still to come
        // Least distances ahead of the car, metres: of a pattern's start when it appears (the first
        // pattern, laid at the set-up, aside), of a bot spawned during the race when it appears, and
        // of the road's end once the road has settled.
        float patternLead = 1e9f, botLead = 1e9f, roadLead = 1e9f;
    };

    // Moves the car at `speed` m/s with `fps` frames per second (every `hitchEvery`-th frame, when
    // set, a hitch of a third of a second) until it is `beyond` metres past the finish, checking
    // the window every frame.
    Drive DriveToFinish(float speed, double fps, int hitchEvery = 0, float beyond = 150.0f,
                        float settleZ = 400.0f) {
        Drive d;
        controller->SetState(GameState::Racing);
        engine::Transform* car = controller->carInstance()->transform();
        const float roadStart = controller->roadsInstances().front()->startPointMarker->position().z +
                                controller->worldShift() -
                                controller->roadsInstances().front()->trackLengthAtStart();
        std::set<const void*> bots;
        for (auto* b : controller->carBotInstances()) bots.insert(b);
        for (const auto& p : controller->patternInstances()) d.spawned.insert(p->patterntIndexInTrack);
        for (int frame = 0; frame < 100000; ++frame) {
            const double dt = hitchEvery > 0 && frame % hitchEvery == hitchEvery - 1 ? 1.0 / 3.0 : 1.0 / fps;
            car->Translate({0.0f, 0.0f, speed * static_cast<float>(dt)}, engine::Space::World);
            Frame(dt);
            const float z = car->position().z;
            const auto& patterns = controller->patternInstances();
            int last = -1;
            for (const auto& p : patterns) {
                if (!p) continue;
                if (p->patterntIndexInTrack <= last) d.outOfOrder = true;
                if (!p->layoutBuilt() && p->startMarker->position().z <= z) d.builtLate = true;
                last = p->patterntIndexInTrack;
                if (d.spawned.insert(p->patterntIndexInTrack).second) {
                    d.order.push_back(p->patterntIndexInTrack);
                    d.patternLead = std::min(d.patternLead, p->startMarker->position().z - z);
                }
            }
            for (auto* b : controller->carBotInstances())
                if (bots.insert(b).second) d.botLead = std::min(d.botLead, b->ZPosition() - z);
            d.maxPatterns = std::max(d.maxPatterns, patterns.size());
            const auto& roads = controller->roadsInstances();
            for (std::size_t i = 1; i < roads.size(); ++i)
                if (glm::distance(roads[i - 1]->endPointMarker->position(),
                                  roads[i]->startPointMarker->position()) > 0.01f)
                    d.gapInRoad = true;
            if (roads.front()->startPointMarker->position().z > z ||
                roads.back()->endPointMarker->position().z < z)
                d.roadMissingUnderCar = true;
            // The road runs straight along z, so a segment's track length is how far its start
            // lies from the first segment's, whatever the world shift.
            for (const auto& r : roads)
                if (std::abs(r->startPointMarker->position().z + controller->worldShift() - roadStart -
                             r->trackLengthAtStart()) > 0.05f)
                    d.trackLengthOff = true;
            if (z + controller->worldShift() > settleZ) {
                d.roadsMin = std::min(d.roadsMin, roads.size());
                d.roadsMax = std::max(d.roadsMax, roads.size());
                d.roadLead = std::min(d.roadLead, roads.back()->endPointMarker->position().z - z);
            }
            if (z > controller->TotalTrackFinishZPos() + beyond) break;
        }
        return d;
    }
};

TEST_F(StreamingTest, AFullTrackStreamsInOrderAroundACarAtTopSpeed) {
    // 60 and 15 frames a second, and 15 with a third-of-a-second hitch every seventh frame.
    const std::pair<double, int> rates[] = {{60.0, 0}, {15.0, 0}, {15.0, 7}};
    for (auto [fps, hitchEvery] : rates) {
        SCOPED_TRACE(testing::Message() << fps << " fps, hitch every " << hitchEvery);
        E().services().Get<engine::IPrefsStore>()->DeleteAll();
        StartRace();
        const auto& track = controller->currentTrackGenerationData().generatedTrack;
        const Drive d = DriveToFinish(70.0f, fps, hitchEvery);  // about 250 km/h
        // Every placement once, strictly in track order, the finish last.
        ASSERT_EQ(d.order.size() + 1, track.size());
        for (std::size_t i = 0; i < d.order.size(); ++i) EXPECT_EQ(d.order[i], static_cast<int>(i) + 1);
        EXPECT_FALSE(d.outOfOrder);
        EXPECT_LE(d.maxPatterns, 5u);
        // Each pattern comes in well before the car reaches it (200 m ahead of its end, less what
        // the car drives between two checks), and each bot spawned on the way appears ahead.
        EXPECT_GT(d.patternLead, 150.0f);
        EXPECT_FALSE(d.builtLate);
        EXPECT_GT(d.botLead, 100.0f);
        // The road: contiguous, under the car, a settled pool of 300 m behind to 350 m ahead, and
        // each segment knows its place along the track.
        EXPECT_FALSE(d.gapInRoad);
        EXPECT_FALSE(d.roadMissingUnderCar);
        EXPECT_FALSE(d.trackLengthOff);
        EXPECT_GT(d.roadLead, 300.0f);
        if (hitchEvery == 0) {
            EXPECT_EQ(d.roadsMin, d.roadsMax);
        }
        EXPECT_GE(d.roadsMin, 13u);  // 650 m of 50 m segments
        EXPECT_LE(d.roadsMax, 15u);
        // The bots were all spawned on the way.
        EXPECT_TRUE(controller->botsToSpawn().empty());
        EXPECT_EQ(controller->carBotInstances().size(),
                  static_cast<std::size_t>(controller->currentTrackGenerationData().botsCount));
        engine::Engine::Get().Destroy(controller->gameObject());
        Frame();
    }
}

// Objects in the trees under `t`, `t` included.
int ObjectsIn(const engine::Transform& t) {
    int n = 1;
    for (const engine::Transform* c : t.children()) n += ObjectsIn(*c);
    return n;
}

TEST_F(StreamingTest, APatternIsBuiltAFewPlacedObjectsAFrameAndEndsAsTheWholeTemplate) {
    game::PatternLayout layout;
    layout.name = "PatternMany";
    layout.endMarker = 80.0f;
    for (int i = 0; i < 10; ++i) {
        game::PatternObject cone;
        cone.kind = "cone";
        cone.x = -9.0f + 2.0f * static_cast<float>(i);
        cone.z = 75.0f - 7.0f * static_cast<float>(i);  // listed far to near
        layout.objects.push_back(cone);
    }
    engine::SceneObject* whole = game::BuildPattern(E(), layout);
    engine::SceneObject* staged = game::PatternLibrary::BuildShell(E(), layout);
    auto* pattern = staged->GetComponent<game::ObstaclePattern>();
    pattern->BuildLayoutObjects(layout.objects, 4);
    auto placed = [&] {
        return static_cast<int>(staged->transform()->childCount()) - 2;
    };  // less the markers
    EXPECT_EQ(placed(), 4) << "the first ones at once";
    EXPECT_FALSE(pattern->layoutBuilt());
    // Nearest the start first.
    float nearest = 1e9f;
    for (engine::Transform* c : staged->transform()->children())
        if (c->gameObject()->name() == "cone") nearest = std::min(nearest, c->localPosition().z);
    EXPECT_FLOAT_EQ(nearest, 12.0f);
    Frame();
    EXPECT_EQ(placed(), 8);
    Frame();
    EXPECT_EQ(placed(), 10);
    EXPECT_TRUE(pattern->layoutBuilt());
    Frames(3);
    EXPECT_EQ(ObjectsIn(*staged->transform()), ObjectsIn(*whole->transform()));
    // At 15 frames a second a frame takes four times as many, so the pattern is built as soon in
    // game time.
    Frame(1.0 / 15.0);
    engine::SceneObject* slow = game::PatternLibrary::BuildShell(E(), layout);
    slow->GetComponent<game::ObstaclePattern>()->BuildLayoutObjects(layout.objects, 2);
    EXPECT_EQ(static_cast<int>(slow->transform()->childCount()) - 2, 8);
    Frame(1.0 / 15.0);
    EXPECT_TRUE(slow->GetComponent<game::ObstaclePattern>()->layoutBuilt());
}

TEST_F(StreamingTest, APatternLeftBehindIsTakenApartOverFramesAndGoesWhole) {
    StartRace();
    controller->SetState(GameState::Racing);
    engine::Transform* car = controller->carInstance()->transform();
    engine::Ref<game::ObstaclePattern> first = controller->patternInstances().front();
    // Fill the pattern as coins and zombies would, then leave it behind.
    for (int i = 0; i < 30; ++i)
        engine::Resources::Instantiate(engine::Resources::Load(game::ObstaclePattern::ZOMBIE_PREF_PATH))
            ->transform()
            ->SetParent(first->transform(), true);
    engine::Ref<engine::SceneObject> root = first->gameObject();
    car->SetPosition({0.0f, 0.0f, first->endMarker->position().z + 101.0f});
    int frames = 0;
    while (!controller->patternInstances().empty() && controller->patternInstances().front() == first &&
           frames < 10) {
        Frame();
        ++frames;
    }
    ASSERT_NE(controller->patternInstances().empty() ? nullptr : controller->patternInstances().front().Get(),
              first.Get());
    int alive = root ? ObjectsIn(*root->transform()) : 0;
    const int total = alive;
    EXPECT_GT(total, 2 * controller->retiredObjectsPerFrame) << "too small to show the spread";
    for (frames = 0; root && frames < 60; ++frames) {
        Frame();
        const int now = root ? ObjectsIn(*root->transform()) : 0;
        EXPECT_LE(alive - now, controller->retiredObjectsPerFrame + 16) << "frame " << frames;
        alive = now;
    }
    EXPECT_FALSE(root) << "still there after 60 frames";
    EXPECT_GT(frames, 1);
    EXPECT_EQ(controller->retiringPatternCount(), 0u);
}

TEST_F(StreamingTest, NothingStreamsOutsideTheRace) {
    StartRace();
    engine::Transform* car = controller->carInstance()->transform();
    const std::size_t roads = controller->roadsInstances().size();
    car->SetPosition({0.0f, 0.0f, 1000.0f});
    Frames(20);  // Prestart
    EXPECT_EQ(controller->roadsInstances().size(), roads);
    EXPECT_EQ(controller->patternInstances().size(), 1u);
    controller->OnPlayerFinished();
    Frames(20);
    EXPECT_EQ(controller->roadsInstances().size(), roads);
    EXPECT_EQ(controller->patternInstances().size(), 1u);
}

TEST_F(StreamingTest, ARoadSegmentExactly300MetresBehindStays) {
    StartRace();
    controller->SetState(GameState::Racing);
    engine::Transform* car = controller->carInstance()->transform();
    // Grow the road ahead first, with the car at the start.
    Frames(60);
    ASSERT_GT(controller->roadsInstances().size(), 5u);
    engine::Transform* firstEnd = controller->roadsInstances().front()->endPointMarker.Get();
    car->SetPosition({0.0f, 0.0f, firstEnd->position().z + 300.0f});
    auto* first = controller->roadsInstances().front().Get();
    Frames(6);
    EXPECT_EQ(controller->roadsInstances().front().Get(), first) << "recycled at exactly 300 m";
    car->SetPosition({0.0f, 0.0f, firstEnd->position().z + 300.5f});
    Frames(6);
    EXPECT_NE(controller->roadsInstances().front().Get(), first);
    // Moved ahead of the car, not destroyed.
    const auto& roads = controller->roadsInstances();
    EXPECT_NE(std::find(roads.begin(), roads.end(), engine::Ref<game::RoadHolder>(first)), roads.end());
    EXPECT_GT(first->startPointMarker->position().z, car->position().z);
}

TEST_F(StreamingTest, ResizablePatternCountsFollowItsLength) {
    struct Case {
        float length;
        int zombiesMin, zombiesMax, coinsMin, coinsMax;
    };
    const Case cases[] = {{95.0f, 4, 9, 2, 4}, {30.0f, 1, 3, 0, 1}, {40.0f, 2, 4, 1, 2}};
    for (const auto& c : cases) {
        engine::SceneObject* o =
            engine::Resources::Instantiate(engine::Resources::Load("Obstacles/Patterns/PatternEmpty"));
        auto* p = o->GetComponent<game::ObstaclePattern>();
        ASSERT_TRUE(p && p->resizable);
        p->SetPatternInstanceData(3, {-1, 500.0f, 500.0f + c.length});
        EXPECT_FLOAT_EQ(p->GetLength(), c.length);
        EXPECT_FLOAT_EQ(p->startMarker->position().z, 500.0f);
        EXPECT_EQ(p->zombiesCountMin, c.zombiesMin);
        EXPECT_EQ(p->zombiesCountMax, c.zombiesMax);
        EXPECT_EQ(p->coinsCountMin, c.coinsMin);
        EXPECT_EQ(p->coinsCountMax, c.coinsMax);
        // Spawned one per frame, as children inside the pattern's stretch and the road's width.
        p->SpawnAdditionalObjects();
        Frames(c.zombiesMax + c.coinsMax + 2);
        EXPECT_TRUE(p->spawningFinished());
        EXPECT_GE(p->spawnedObjects(), c.zombiesMin + c.coinsMin);
        EXPECT_LT(p->spawnedObjects(), c.zombiesMax + c.coinsMax - 1);
        for (engine::Transform* child : p->transform()->children()) {
            if (!child->gameObject()->CompareTag("Coin") && !child->gameObject()->CompareTag("Zombie"))
                continue;
            EXPECT_GE(child->position().z, 500.0f);
            EXPECT_LE(child->position().z, 500.0f + c.length);
            EXPECT_LE(std::abs(child->position().x), 12.0f);
        }
        E().Destroy(o);
        Frame();
    }
}

TEST_F(StreamingTest, EqualCountBoundsSpawnExactlyThatMany) {
    engine::SceneObject* o =
        engine::Resources::Instantiate(engine::Resources::Load("Obstacles/Patterns/Pattern000"));
    auto* p = o->GetComponent<game::ObstaclePattern>();
    p->coinsCountMin = p->coinsCountMax = 3;
    p->zombiesCountMin = p->zombiesCountMax = 0;
    p->SetPatternInstanceData(0, {0, 100.0f, 180.0f});
    p->SpawnAdditionalObjects();
    EXPECT_EQ(p->spawnedObjects(), 1) << "the first at once";
    Frame();
    EXPECT_EQ(p->spawnedObjects(), 2) << "then one object per frame";
    Frames(5);
    EXPECT_EQ(p->spawnedObjects(), 3);
}

TEST_F(StreamingTest, TheWorldShiftKeepsTheRaceWhereItWas) {
    LoadDesign(TestDesign(
        R"({"patternTypesOrders":[{"typesOrder":[1,2]}],"patternTypesSequents":[{"typeSequentCounts":[1,0]}],
        "trackLengths":[10600],"botsSettingsByTrackLength":["easyBots"],"firstObstaclePatternDistance":80,"maxSamePatternUse":500})"));
    StartRace();
    controller->SetState(GameState::Racing);
    engine::Transform* car = controller->carInstance()->transform();
    const float finish = controller->TotalTrackFinishZPos();
    // Race up to just before the shift, then across it.
    const Drive before = [&] {
        Drive d;
        while (car->position().z < 9990.0f) {
            car->Translate({0.0f, 0.0f, 70.0f / 60.0f}, engine::Space::World);
            Frame();
        }
        return d;
    }();
    (void)before;
    auto relative = [&] {
        std::vector<float> out;
        for (const auto& p : controller->patternInstances())
            out.push_back(p->startMarker->position().z - car->position().z);
        for (const auto& r : controller->roadsInstances())
            out.push_back(r->startPointMarker->position().z - car->position().z);
        return out;
    };
    while (controller->worldShift() == 0.0f) {
        const auto rel = relative();
        car->Translate({0.0f, 0.0f, 70.0f / 60.0f}, engine::Space::World);
        Frame();
        if (controller->worldShift() != 0.0f) {
            // The frame of the shift: the same picture around the car, 10 km further back.
            EXPECT_LT(car->position().z, 100.0f);
            const auto after = relative();
            ASSERT_EQ(after.size(), rel.size());
            for (std::size_t i = 0; i < rel.size(); ++i) EXPECT_NEAR(after[i], rel[i] - 70.0f / 60.0f, 0.05f);
        }
    }
    EXPECT_FLOAT_EQ(controller->TotalTrackFinishZPos(), finish - 10000.0f);
    // The rest of the track still comes in order and at its place, and the race can be finished.
    const Drive d = DriveToFinish(70.0f, 60.0);
    EXPECT_FALSE(d.outOfOrder);
    EXPECT_FALSE(d.gapInRoad);
    EXPECT_FALSE(d.trackLengthOff);
    const auto& track = controller->currentTrackGenerationData().generatedTrack;
    EXPECT_TRUE(d.spawned.count(static_cast<int>(track.size()) - 1));
    for (const auto& p : controller->patternInstances())
        EXPECT_NEAR(p->startMarker->position().z + 10000.0f,
                    track[static_cast<std::size_t>(p->patterntIndexInTrack)].startPositionZ, 0.05f);
}

}  // namespace
}  // namespace race_test
