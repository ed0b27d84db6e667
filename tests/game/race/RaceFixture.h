/*
 * Builds a complete race in memory and runs it up to the point where a test can take over. SetUp
 * prepares the services, content and design; StartRace then makes a controller and runs frames
 * until its ride is set up. The parts are tied together by ids and paths: the pattern ids and the
 * car path named in TestDesign must match the templates that RegisterTestTemplates adds. The
 * controller works on the fixture's own profile, so a test can set it beforehand and read
 * afterwards what the race reported. A test that wants other rules loads its design again before
 * StartRace.
 */
#pragma once
// A race world for tests: an engine on a manual clock with an in-memory preference store and a
// fake screen, the game's content, a design file given as text, a small hand-made profile and
// a stand-in car template ("Cars/TestCar") that carries both car roles like the real ones.

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/FakeServices.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "game/app/DependencyInjector.h"
#include "game/content/Content.h"
#include "game/content/Layers.h"
#include "game/content/RaceTemplates.h"
#include "game/data/DB.h"
#include "game/race/GameController.h"
#include "game/race/PatternLibrary.h"
#include "game/race/RaceProfile.h"
#include "tests/support/EngineFixture.h"

namespace race_test {

// Keeps everything in public fields, which a test sets before the race and reads after it. Saving
// only counts the calls.
class TestProfile : public game::RaceProfile {
public:
    int track = 1;
    int zombies = 0;
    int zombiesLimit = 1000000;  // the profile keeps the counter within the bonus threshold
    int saves = 0;
    int carId = 1;
    std::vector<int> unlocked{1};
    std::vector<int> reportedScores;

    int currentTrack() const override { return track; }
    void SetCurrentTrack(int t) override { track = t; }
    int zombiesCounter() const override { return zombies; }
    // With a limit of 100, setting 130 stores 100 and setting -5 stores 0. The limit must not be
    // negative, because std::clamp needs its lower bound no greater than its upper.
    void SetZombiesCounter(int v) override { zombies = std::clamp(v, 0, zombiesLimit); }
    void SaveUserDataLocalAndOnCloud() override { ++saves; }
    int LastSelectedCarId() const override { return carId; }
    // Only car 1 is unlocked by default. TestDesign also has a car 2, which stays locked until a
    // test adds its id to the list.
    bool IsCarUnlocked(int id) const override {
        return std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end();
    }
    // Gives the same red for every car and is never empty, so a race with this profile always
    // finds a saved colour.
    std::optional<game::Rgba> GetLastSelectedCorColorForCar(int) const override {
        return game::Rgba{1, 0, 0, 1};
    }
    // What is kept is the track number of each report, in call order, not a score.
    void ReportTrackScore(int trackNum) override { reportedScores.push_back(trackNum); }
};

// Stands in for the car components of a car template: moves at a set speed while racing.
class TestCar : public engine::Component, public game::IRaceCar {
public:
    float speedMps = 0.0f;
    int place = 0;
    bool finished = false;
    game::Rgba painted{};
    void SetPlace(int p) override { place = p; }
    int Place() const override { return place; }
    bool Finished() const override { return finished; }
    // Read from the transform, so a test drives the car simply by moving its object.
    float ZPosition() const override { return transform()->position().z; }
    void ApplyColor(const game::Rgba& c) override { painted = c; }
    float CoinsUpgradeMultiplier() const override { return 2.0f; }
    float BaseMaxSpeed() const override { return 200.0f; }
};

// Records what the controller tells a bot and has no update of its own, so it stays where it is
// put unless something else moves it.
class TestBot : public engine::Component, public game::IRaceBot {
public:
    game::BotSettings settings;
    float maxSpeed = 100.0f;
    bool enteredAtFullSpeed = false;
    int place = 0;
    bool finished = false;
    void SetPlace(int p) override { place = p; }
    int Place() const override { return place; }
    bool Finished() const override { return finished; }
    float ZPosition() const override { return transform()->position().z; }
    void SetupbotSettings(const game::BotSettings& s) override { settings = s; }
    float MaxSpeed() const override { return maxSpeed; }
    void SetMaxSpeed(float v) override { maxSpeed = v; }
    // Only notes the call and is never reset, so it tells whether the bot was ever sent off at
    // full speed, not how fast it is going.
    void SetCurrentSpeedToMax() override { enteredAtFullSpeed = true; }
};

// A design with three pattern types whose ids (501..503) have test layouts of known lengths.
inline std::string TestDesign(const std::string& rules = "", const std::string& extra = "") {
    // The rules argument replaces this whole object, not single keys, so a test that changes one
    // value has to pass all the others too.
    const std::string common = rules.empty() ? R"({"patternTypesOrders":[{"typesOrder":[1,2]}],
        "patternTypesSequents":[{"typeSequentCounts":[1,0]}],"trackLengths":[2000],
        "botsSettingsByTrackLength":["easyBots"],"firstObstaclePatternDistance":80,"maxSamePatternUse":50})"
                                             : rules;
    // The extra text is pasted in just before the closing brace, so it must be empty or start with
    // a comma to keep the JSON valid.
    return R"({"cars":[{"id":1,"prefabPath":"Cars/TestCar","defaultColorId":1,
        "collisionsToLoose":[{"maxTrackNum":5,"collisionsToStartLoosing":2,"collisionsToLoose":4}]},
        {"id":2,"prefabPath":"Cars/TestCar","defaultColorId":1}],
      "bonusSettings":{"coinCoinsBonus":3,"zombieCoinsBonus":2,"turn360CoinsBonus":20,"zombiesCountToBonusLevel":100},
      "patternsCommonSettings":)" +
           common + R"(,
      "patternsBonusSettings":{"patternTypesOrders":[{"typesOrder":[3]}],"patternTypesSequents":[{"typeSequentCounts":[2]}],
        "trackLengths":[1500],"botsSettingsByTrackLength":["easyBots"],"firstObstaclePatternDistance":60,"maxSamePatternUse":50},
      "patterns":[{"patternType":1,"patternIds":[501]},{"patternType":2,"patternIds":[502]},{"patternType":3,"patternIds":[503]}],
      "tracks":[{"minLvl":1,"maxLvl":100000,"settingsId":"regular"}],
      "trackSettings":[{"id":"regular","predefinedTrack":null}],
      "trackBotsSettings":[{"id":"easyBots","minBotsCount":2,"maxBotsCount":3,"minSpeedCoef":0.5,"maxSpeedCoef":0.7,
        "maxTrackPartToSpawn":0.5,"maxSpawnBotNoiseMeters":20}],
      "carColors":[{"id":1,"color":{"r":1,"g":0,"b":0,"a":1}}])" +
           extra + "}";
}

// Each test gets a new fixture object, and with it a new profile, preference store and design;
// only the registered templates are shared between tests.
class RaceFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        game::layers::InstallLayers();  // the game's project settings, as main installs them
        // The controller keeps the generated track under a preference key, so a new store for each
        // test keeps one test's track from reaching the next.
        E().services().Set<engine::IPrefsStore>(std::make_unique<engine::MemoryPrefsStore>());
        E().services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(540, 960));
        game::RegisterGameContent();
        RegisterTestTemplates();
        LoadDesign(TestDesign());
    }

    static void RegisterTestTemplates() {
        // SetUp runs for every test but this flag lasts for the whole process, so the templates
        // are added once. That is why the builders take the engine as an argument: one captured
        // here would belong to the first test only.
        static bool done = false;
        if (done) return;
        done = true;
        const std::pair<int, float> lengths[] = {{501, 100.0f}, {502, 60.0f}, {503, 150.0f}};
        for (auto [id, length] : lengths) {
            const std::string path = game::PatternTypesHolder::GetPatternPrefPathById(id);
            game::PatternLayout layout;
            layout.name = "Pattern" + std::to_string(id);
            layout.endMarker = length;
            // Equal bounds of zero mean no extra zombies or coins are spawned, so a test pattern
            // holds only what a test puts there.
            layout.zombiesCountMin = layout.zombiesCountMax = 0;
            layout.coinsCountMin = layout.coinsCountMax = 0;
            game::PatternLibrary::Add(path, layout);
            // The path is captured by value because the string ends with this pass of the loop,
            // while the builder runs later and looks the layout up by it.
            engine::Resources::RegisterTemplate(path, [path](engine::Engine& e) {
                return game::BuildPattern(e, *game::PatternLibrary::Find(path));
            });
        }
        engine::Resources::RegisterTemplate("Cars/TestCar", [](engine::Engine& e) {
            engine::SceneObject* car = e.CreateObject("TestCar");
            car->AddComponent<TestCar>();
            car->AddComponent<TestBot>();
            return car;
        });
    }

    void LoadDesign(const std::string& text) {
        db = DI::DependencyInjector::Resolve<game::DB>();
        db->FinishLoadDictionaries(text);
        // A failed assertion leaves only this function; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(db->dataHolder()) << "the test design does not parse";
    }

    // A controller on a fresh object, set up like the scene's (spawn at z 0, first road at -60).
    game::GameController* MakeController() {
        // The scope lasts until the function returns, so it covers the creation of the objects as
        // well as the field assignments below.
        engine::Engine::ConstructionScope scope(E());
        engine::SceneObject* o = E().CreateObject("GameController");
        auto* spawn = E().CreateObject("SpawnCarRoadMarker", o->transform())->transform();
        auto* road = E().CreateObject("SpawnFirstRoadMarker", o->transform())->transform();
        road->SetPosition({0.0f, 0.0f, -60.0f});
        auto* gc = o->AddComponent<game::GameController>();
        gc->spawnCarRoadMarker = spawn;
        gc->spawnFirstRoadMarker = road;
        gc->finalObstaclePatternPref = engine::Resources::Load("Obstacles/Patterns/PatternFinal");
        gc->profile = &profile;
        // A second call only redirects this pointer. The earlier controller's object stays in the
        // world until the test destroys it.
        controller = gc;
        return gc;
    }

    // Frames until InitRide has finished (at most `limit`); the number of frames it took.
    int RunUntilReady(int limit = 400) {
        // Needs a controller from MakeController. Returns 0 if the ride is already set up; if the
        // limit runs out, it records a failure and still returns the count.
        int frames = 0;
        while (!controller->RideInitComplete() && frames < limit) {
            Frame();
            ++frames;
        }
        EXPECT_TRUE(controller->RideInitComplete());
        return frames;
    }

    // Stops before the race proper: the ride is set up but the state is not yet Racing, which the
    // test sets itself when it wants the car to run.
    game::GameController* StartRace() {
        MakeController();
        RunUntilReady();
        return controller;
    }

    // Empty when no track has been saved.
    std::string Stored() {
        return E().services().Get<engine::IPrefsStore>()->GetString(
            game::GameController::CURRENT_TRACK_GENERATED_DATA_KEY, "");
    }
    // Writes under the key that Stored reads, so a test can plant a saved track of its own, a
    // malformed one included.
    void Store(const std::string& text) {
        auto* s = E().services().Get<engine::IPrefsStore>();
        s->SetString(game::GameController::CURRENT_TRACK_GENERATED_DATA_KEY, text);
    }

    // Shared by all the controllers made within one test, so its counters carry on from one race
    // to the next.
    TestProfile profile;
    game::DB* db = nullptr;
    game::GameController* controller = nullptr;
};

}  // namespace race_test
