// The race controller: set-up, bots, ranking, race coins, collisions and the finish.

#include "game/race/ObstaclePattern.h"
#include "game/race/RoadHolder.h"
#include "game/ui/InputPanel.h"
#include "tests/game/race/RaceFixture.h"

namespace race_test {
namespace {

using game::GameController;
using game::GameState;

// A stored track of `bots` bots on a 2000 m track (replayed as it is).
std::string StoredTrack(int bots, int trackNum = 1) {
    // The last pattern ends at 2000, the track length. The finish test passes the profile's track
    // number so that the two agree.
    return R"({"trackLength":2000,"trackNum":)" + std::to_string(trackNum) + R"(,"botsCount":)" +
           std::to_string(bots) +
           R"(,"botSettingsId":"easyBots","isBonusLevel":false,"generatedTrack":[{"patternId":501,"startPositionZ":80,"endPositionZ":180},{"patternId":-10,"startPositionZ":1940,"endPositionZ":2000}]})";
}

class GameControllerTest : public RaceFixture {
protected:
    std::vector<TestBot*> Bots() {
        std::vector<TestBot*> out;
        for (auto* b : controller->carBotInstances()) out.push_back(dynamic_cast<TestBot*>(b));
        return out;
    }
    TestCar* Car() { return dynamic_cast<TestCar*>(controller->playerCar()); }
};

TEST_F(GameControllerTest, SetUpSpawnsTheCarRoadFirstPatternAndTheNearBots) {
    // The track has to be stored before the controller is made, and the listener added before
    // RunUntilReady, or the set-up would use another track and the loading event would pass
    // unheard.
    Store(StoredTrack(2));
    MakeController();
    int loaded = 0;
    controller->onRaceLoadingFinished.Add(nullptr, [&](const game::GeneratedTrackData&) { ++loaded; });
    EXPECT_EQ(GameController::Instance(), controller);
    RunUntilReady();
    Frames(5);
    EXPECT_EQ(loaded, 1);
    ASSERT_TRUE(Car());
    EXPECT_FLOAT_EQ(Car()->painted.r, 1.0f);
    // The player's car has its bot role switched off.
    EXPECT_FALSE(controller->carInstance()->GetComponent<TestBot>()->enabled());
    // The road from its first marker to 350 m ahead of the spawn, laid before the start.
    EXPECT_FLOAT_EQ(controller->roadsInstances().front()->startPointMarker->position().z, -60.0f);
    EXPECT_EQ(controller->roadsInstances().size(), 9u);
    EXPECT_GE(controller->roadsInstances().back()->endPointMarker->position().z, 350.0f);
    ASSERT_EQ(controller->patternInstances().size(), 1u);
    EXPECT_EQ(controller->patternInstances().front()->patterntIndexInTrack, 0);
    EXPECT_FLOAT_EQ(controller->TotalTrackFinishZPos(), 2000.0f);
    // Both bots, 20 and 30 m ahead, across the road, their car role off, not at full speed yet.
    auto bots = Bots();
    ASSERT_EQ(bots.size(), 2u);
    EXPECT_FLOAT_EQ(bots[0]->ZPosition(), 20.0f);
    EXPECT_FLOAT_EQ(bots[1]->ZPosition(), 30.0f);
    for (auto* b : bots) {
        EXPECT_LE(std::abs(b->transform()->position().x), 10.0f);
        EXPECT_FALSE(b->gameObject()->GetComponent<TestCar>()->enabled());
        EXPECT_FALSE(b->enteredAtFullSpeed);
    }
    EXPECT_FLOAT_EQ(bots[0]->settings.botMaxSpeedPartOfPlayerSpeed, 0.5f);
    EXPECT_FLOAT_EQ(bots[1]->settings.botMaxSpeedPartOfPlayerSpeed, 0.6f);
    EXPECT_TRUE(controller->botsToSpawn().empty());
}

TEST_F(GameControllerTest, PlayerCarFallsBackToAnUnlockedCar) {
    profile.carId = 2;  // locked
    profile.unlocked = {1};
    StartRace();
    EXPECT_EQ(controller->playerCarMeta()->id, 1);
    // The old controller has to be gone, which takes a frame, before the next race is set up.
    E().Destroy(controller->gameObject());
    Frame();
    profile.unlocked = {};  // none unlocked: the first car
    StartRace();
    EXPECT_EQ(controller->playerCarMeta()->id, 1);
}

TEST_F(GameControllerTest, UnspawnedBotsCountAheadOfEverySpawnedCar) {
    Store(StoredTrack(5));
    StartRace();
    ASSERT_EQ(Bots().size(), 3u);
    ASSERT_EQ(controller->botsToSpawn().size(), 2u);
    // With three bots behind the player and two still waiting to spawn, the player's place is 1 +
    // 2 = 3.
    for (auto* b : Bots()) b->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    Frames(4);
    EXPECT_EQ(Car()->Place(), 3);
    // A finished bot counts ahead of every unfinished car.
    Bots()[0]->finished = true;
    Bots()[1]->transform()->SetPosition({0.0f, 0.0f, 5.0f});
    Frames(4);
    // Two waiting bots and the finished one, though it stands at -10, come before this bot, so it
    // is 4th and the player 5th.
    EXPECT_EQ(Bots()[1]->Place(), 4);
    EXPECT_EQ(Car()->Place(), 5);
    // A bonus level has no bots: the player leads.
}

TEST_F(GameControllerTest, BonusLevelPlayerIsAlwaysFirstAndAdvances) {
    // A full zombie counter at the start is what makes this a bonus level.
    profile.zombies = 100;
    profile.zombiesLimit = 100;
    StartRace();
    EXPECT_TRUE(Bots().empty());
    controller->SetState(GameState::Racing);
    Frames(4);
    EXPECT_EQ(Car()->Place(), 1);
    controller->OnPlayerFinished();
    EXPECT_EQ(profile.track, 2);
    EXPECT_EQ(profile.reportedScores, std::vector<int>{2});
}

TEST_F(GameControllerTest, CollisionEntrySelection) {
    const std::vector<game::CollisionsToLooseHolder> list = {{5, 1, 11}, {20, 2, 12}, {999, 3, 13}};
    // The entry used is the last one whose limit is below the track: 6 is above 5 and takes the
    // first entry's 11, 21 is above 20 and takes 12. Tracks 1 to 5 are above none and fall back to
    // the last entry, 13, which 1000 gets by passing 999.
    const std::pair<int, int> cases[] = {{1, 13},  {5, 13},   {6, 11},   {20, 11},
                                         {21, 12}, {999, 12}, {1000, 13}};
    for (auto [track, expected] : cases)
        EXPECT_EQ(GameController::SelectCollisionsToLoose(list, track)->collisionsToLoose, expected) << track;
    EXPECT_EQ(GameController::SelectCollisionsToLoose({}, 3), nullptr);
}

TEST_F(GameControllerTest, CollisionsStrengthenThePlannedBotsThenMakeThemUnbeatable) {
    profile.carId = 2;  // no collision list: thresholds 3 and 5
    profile.unlocked = {1, 2};
    Store(StoredTrack(5));
    StartRace();
    EXPECT_EQ(controller->CollisionsToStartLoosing, 3);
    EXPECT_EQ(controller->CollisionsToLoose, 5);
    // A copy, because the controller changes the waiting bots in place and the checks compare with
    // the values before.
    const auto planned = controller->botsToSpawn();
    ASSERT_EQ(planned.size(), 2u);
    controller->IncreaseCollisionsToLoose();
    controller->IncreaseCollisionsToLoose();
    EXPECT_FLOAT_EQ(controller->botsToSpawn()[0].botMaxSpeedPartOfPlayerSpeed,
                    planned[0].botMaxSpeedPartOfPlayerSpeed);
    // Collisions 1 and 2 change nothing. The third and the fourth each add 0.05 to both the speed
    // share and the spawn position, so after the fourth they are 0.10 above the plan.
    for (int c = 3; c <= 4; ++c) {
        controller->IncreaseCollisionsToLoose();
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(controller->botsToSpawn()[i].botMaxSpeedPartOfPlayerSpeed,
                        planned[i].botMaxSpeedPartOfPlayerSpeed + 0.05f * static_cast<float>(c - 2), 1e-5f);
            EXPECT_NEAR(controller->botsToSpawn()[i].spawnBotPositionTrackPart,
                        planned[i].spawnBotPositionTrackPart + 0.05f * static_cast<float>(c - 2), 1e-5f);
        }
    }
    const auto before = controller->botsToSpawn();
    // With n = 2 bots waiting, the speed floor is 1.02 - 0.06 = 0.96 for the first and 1.02 - 0.03
    // = 0.99 for the second.
    controller->IncreaseCollisionsToLoose();  // the fifth
    const auto& after = controller->botsToSpawn();
    // Speed: clamp(1.02 - 0.03 (n - i), its value, 1.05), never lower than before.
    EXPECT_NEAR(after[0].botMaxSpeedPartOfPlayerSpeed,
                std::max(0.96f, before[0].botMaxSpeedPartOfPlayerSpeed), 1e-5f);
    EXPECT_NEAR(after[1].botMaxSpeedPartOfPlayerSpeed,
                std::max(0.99f, before[1].botMaxSpeedPartOfPlayerSpeed), 1e-5f);
    // Position: Lerp(value, 0.99 - 0.03 i, i / n).
    EXPECT_NEAR(after[0].spawnBotPositionTrackPart, before[0].spawnBotPositionTrackPart, 1e-5f);
    // For i = 1 the target is 0.99 - 0.03 = 0.96 and the weight 1/2, so the bot moves halfway to
    // it; for i = 0 the weight is 0 and nothing changes.
    EXPECT_NEAR(after[1].spawnBotPositionTrackPart,
                before[1].spawnBotPositionTrackPart + (0.96f - before[1].spawnBotPositionTrackPart) * 0.5f,
                1e-5f);

    // Once every bot is out, the leaders get the player's base top speed (200) times 1.03, 0.98, 0.94.
    controller->SetState(GameState::Racing);
    // Near the end of the 2000 m track both waiting bots have come due, so a few frames spawn
    // them.
    controller->carInstance()->transform()->SetPosition({0.0f, 0.0f, 1990.0f});
    Frames(3);
    ASSERT_TRUE(controller->botsToSpawn().empty());
    auto bots = Bots();
    ASSERT_EQ(bots.size(), 5u);
    EXPECT_TRUE(bots[4]->enteredAtFullSpeed);
    // Leadership goes by position, so the bots are spread with the last in front: 200 x 1.03 = 206
    // for bots[4], then 196 and 188 for the next two. bots[1] is fourth and gets no such boost.
    for (std::size_t i = 0; i < bots.size(); ++i)
        bots[i]->transform()->SetPosition({0.0f, 0.0f, 100.0f * static_cast<float>(i)});
    controller->IncreaseCollisionsToLoose();
    EXPECT_FLOAT_EQ(bots[4]->maxSpeed, 206.0f);
    EXPECT_FLOAT_EQ(bots[3]->maxSpeed, 196.0f);
    EXPECT_FLOAT_EQ(bots[2]->maxSpeed, 188.0f);
    EXPECT_FLOAT_EQ(bots[1]->maxSpeed, 100.0f);
}

TEST_F(GameControllerTest, RaceCoinsBySource) {
    StartRace();
    using S = GameController::RaceCoinsSource;
    controller->AddRaceCoinsFrom(S::Coin);
    controller->AddRaceCoinsFrom(S::Coin);
    controller->AddRaceCoinsFrom(S::Zombie);
    controller->AddRaceCoinsFrom(S::Turn360);
    // Design bonuses 3, 2 and 20, times the car's coin multiplier 2.
    EXPECT_EQ(controller->collectedCoinsCount, 2);
    EXPECT_FLOAT_EQ(controller->collectedCoinsCoinsValue, 12.0f);
    EXPECT_EQ(controller->collectedZombiesCount, 1);
    EXPECT_FLOAT_EQ(controller->collectedZombiesCoinsValue, 4.0f);
    EXPECT_EQ(controller->collectedTurn360Count, 1);
    EXPECT_FLOAT_EQ(controller->collectedTurn360CoinsValue, 40.0f);
    // The total is 12 for two coins (2 x 3 x 2), 4 for the zombie (2 x 2) and 40 for the turn (20
    // x 2).
    EXPECT_FLOAT_EQ(controller->CoinsReachedDuringRace, 56.0f);
}

TEST_F(GameControllerTest, TheFirstTouchStartsTheRaceAndNothingElseChangesTheState) {
    StartRace();
    std::vector<GameState> events;
    controller->onGameStateChanged.Add(nullptr, [&](GameState s) { events.push_back(s); });
    auto& input = game::InputPanel::onGettingInputChange();
    // The event tells whether a finger is down; a release before the first touch must not start
    // the race.
    input.Invoke(false);
    EXPECT_EQ(controller->currentState(), GameState::Prestart);
    input.Invoke(true);
    EXPECT_EQ(controller->currentState(), GameState::Racing);
    input.Invoke(false);
    input.Invoke(true);
    // Setting the state it already has raises no event, which is why the list below holds two
    // entries despite the repeated calls.
    controller->SetState(GameState::Racing);
    controller->OnPlayerFinished();
    input.Invoke(true);
    EXPECT_EQ(controller->currentState(), GameState::RaceFinished);
    EXPECT_EQ(events, (std::vector<GameState>{GameState::Racing, GameState::RaceFinished}));
}

TEST_F(GameControllerTest, TheFinishAdvancesTheTrackAfterAWinOrAFullZombieCounter) {
    struct Case {
        int place, zombies;
        bool advances;
    };
    const Case cases[] = {{1, 0, true}, {2, 0, false}, {3, 99, false}, {2, 100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place * 1000 + c.zombies);
        profile.track = 3;
        // The counter starts at 0 and is filled after StartRace, because a full one at set-up
        // would give a bonus level instead of a normal race.
        profile.zombies = 0;
        profile.reportedScores.clear();
        Store(StoredTrack(0, 3));
        StartRace();
        controller->SetState(GameState::Racing);
        profile.zombies = c.zombies;
        // The place is written right before the finish with no frame in between, since the ranking
        // would overwrite it; with no bots on this track it would put the player first.
        Car()->place = c.place;
        controller->OnPlayerFinished();
        EXPECT_EQ(profile.track, c.advances ? 4 : 3);
        EXPECT_EQ(profile.reportedScores.size(), c.advances ? 1u : 0u);
        EXPECT_EQ(profile.saves, 0) << "the results screen saves";
        // Destroying the controller and running a frame clears Instance, so the next row sets up a
        // new race.
        E().Destroy(controller->gameObject());
        Frame();
        EXPECT_EQ(GameController::Instance(), nullptr);
    }
}

}  // namespace
}  // namespace race_test
