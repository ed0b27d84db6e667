#pragma once
// GameController: runs one race on the garage-and-race scene. Behind the loading screen its frame
// task InitRide gets the track (loaded, hand-made or generated), plans the bots, spawns the
// player's car, lays the first road segment and pattern and spawns the bots near the start. The
// first touch starts the race; every frame the controller then streams roads and patterns around
// the car, spawns the bots the player comes near and ranks the cars. It counts the race coins by
// source, strengthens the bots after too many collisions and, at the finish, advances the track
// number after a first place or a full zombie counter.
//
// One per scene; the next race is a new scene with a new controller. Other components reach it
// through Instance().

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/data/DB.h"
#include "game/data/DesignRecords.h"
#include "game/race/GameState.h"
#include "game/race/RaceCars.h"
#include "game/race/RaceProfile.h"

namespace game {

class DB;
class ObstaclePattern;
class RoadHolder;

class GameController : public engine::Component {
public:
    enum class RaceCoinsSource : int { Coin = 0, Zombie = 1, Turn360 = 2 };

    static constexpr const char* CURRENT_TRACK_GENERATED_DATA_KEY = "currentTrackGeneratedData";
    static constexpr const char* ROAD_PREF_PATH = "Roads/GravemarchMod";

    static constexpr const char* LAYER_NAME_OBSTACLE = "Obstacles";
    static constexpr const char* LAYER_NAME_BOT = "Bot";
    static constexpr const char* LAYER_NAME_BOT_WITHOUT_COLLISIONS = "BotWithoutCollisions";
    static constexpr const char* LAYER_NAME_PLAYER_NON_COLLIDE = "PlayerNonCollide";
    static constexpr const char* LAYER_NAME_TEXTURE_RENDERS = "TextureRenders";

    // Metres.
    static constexpr float DISTANCE_FROM_PLAYER_TO_SPAWN_BOTS = 150.0f;
    static constexpr float DISTANCE_TO_HIDE_ROAD_BEHIND = 300.0f;
    static constexpr float DISTANCE_TO_SPAWN_ROAD_FORWARD = 350.0f;
    static constexpr float DISTANCE_TO_REPLACE_TO_BACK = 10000.0f;
    static constexpr float DISTANCE_TO_HIDE_OBSTACLE_PATTERN_BEHIND = 100.0f;
    static constexpr float DISTANCE_TO_SPAWN_OBSTACLE_PATTERN_FORWARD = 200.0f;
    static constexpr float DISTANCE_AFTER_OBSTACLE_PATTERN = 40.0f;

    static auto DependencyFields() {
        return DI::Dependencies<GameController>()
            .Field("gdManager", &GameController::gdManager)
            .Field("dbManager", &GameController::dbManager);
    }

    // The live controller, or nullptr.
    static GameController* Instance();
    // Track number on which the garage's speed bonus was taken; lives as long as the run.
    static int lastSpeedUpgradeTrackNum;

    // --- Scene settings ---
    engine::Ref<engine::Transform> spawnCarRoadMarker;    // the player's spawn; its z starts the track
    engine::Ref<engine::Transform> spawnFirstRoadMarker;  // where the first road segment goes
    engine::Template finalObstaclePatternPref;            // same template as ".../PatternFinal"
    // Budgets of pattern streaming, per 1/60 s of game time (ObstaclePattern::FrameBudget): placed
    // objects of a pattern layout built once the pattern is spawned, and objects of patterns left
    // behind destroyed. 0 or less does a whole pattern in one frame.
    int layoutObjectsPerFrame = 2;
    int retiredObjectsPerFrame = 24;
    // The player's profile; when unset at enable, the game manager's profile is used.
    RaceProfile* profile = nullptr;
    GDManager* gdManager = nullptr;  // injected; its profile is the race's when `profile` is unset
    DB* dbManager = nullptr;         // injected

    // --- State ---
    GameState currentState() const { return m_currentState; }
    // Stores a different state and raises onGameStateChanged; the same state does nothing.
    void SetState(GameState newState);
    engine::Event<GameState> onGameStateChanged;
    // Raised once, at the end of InitRide, with the track.
    engine::Event<const GeneratedTrackData&> onRaceLoadingFinished;
    bool RideInitComplete() const { return m_rideInitComplete; }

    const GeneratedTrackData& currentTrackGenerationData() const { return m_track; }
    float TotalTrackLength() const { return m_track.trackLength; }
    // World z where the finish pattern ends (-1 before the set-up).
    float TotalTrackFinishZPos() const { return m_totalTrackFinishZPos; }

    engine::SceneObject* carInstance() const { return m_carInstance.Get(); }
    IRaceCar* playerCar() const;
    const CarMeta* playerCarMeta() const { return m_playerCarMeta; }
    // Spawned, living bots.
    std::vector<IRaceBot*> carBotInstances() const;
    const std::vector<BotSettings>& botsToSpawn() const { return m_botsToSpawn; }
    const std::vector<glm::vec4>& GetBotsColors() const { return m_botColors; }

    // --- Race coins ---
    float GetBonusCoinsFrom(RaceCoinsSource source) const;
    void AddRaceCoinsFrom(RaceCoinsSource source);
    float CoinsReachedDuringRace = 0.0f;
    int collectedCoinsCount = 0, collectedZombiesCount = 0, collectedTurn360Count = 0;
    float collectedCoinsCoinsValue = 0.0f, collectedZombiesCoinsValue = 0.0f,
          collectedTurn360CoinsValue = 0.0f;
    bool gotMagnetForAd = false;

    // --- Collisions ---
    void IncreaseCollisionsToLoose();
    int currentCollisionsToLoose = 0;
    int CollisionsToStartLoosing = 3;
    int CollisionsToLoose = 5;

    void OnPlayerFinished() { SetState(GameState::RaceFinished); }

    // --- Track (generation and loading) ---
    engine::Task LoadOrGenerateCurrentPatternSequence();
    engine::Task PreloadObstaclePrefs();
    std::map<int, engine::Template> patternsPrefToUseByIds;

    // --- Streaming ---
    void UpdateRoads(engine::Transform& car);
    void UpdateObstacles(engine::Transform& car);
    void SpawnNewRoadSegment(RoadHolder& last);
    void SpawnNewObstaclesPattern(int index);
    std::vector<engine::Template> roadsPrefs;
    const std::vector<engine::Ref<RoadHolder>>& roadsInstances() const { return m_roadsInstances; }
    const std::vector<engine::Ref<ObstaclePattern>>& patternInstances() const { return m_patternInstances; }
    // Patterns left behind that are still being taken apart.
    std::size_t retiringPatternCount() const;
    // Metres the world has been shifted back so far (a multiple of DISTANCE_TO_REPLACE_TO_BACK).
    float worldShift() const { return m_worldShift; }

    // The entry-selection rule of a car's collision limits (see the .cpp); nullptr for an empty list.
    static const CollisionsToLooseHolder* SelectCollisionsToLoose(
        const std::vector<CollisionsToLooseHolder>& list, int trackNum);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Task InitRide();
    void OnGettingInputChange(bool gettingInput);
    void OnGameStateChanged(GameState state);
    void PlanBots(const TrackBotsSettings* settings);
    void SpawnPlayerCar();
    void LoadCollisionThresholds();
    void SpawnRoadAndFirstPattern();
    void SpawnDueBots();
    void SpawnBot(const BotSettings& settings, float z);
    void UpdatePlaces();
    void ShiftWorld(engine::Transform& car);
    void RetirePatterns();
    bool ValidStoredTrack(const GeneratedTrackData& track, const char* what) const;
    const JSONDataHolder* Design() const;

    GameState m_currentState = GameState::Prestart;
    bool m_rideInitComplete = false;
    GeneratedTrackData m_track;
    float m_totalTrackFinishZPos = -1.0f;
    float m_worldShift = 0.0f;
    engine::Ref<engine::SceneObject> m_carInstance;
    const CarMeta* m_playerCarMeta = nullptr;
    std::vector<engine::Ref<engine::Component>> m_carBotInstances;  // the bots' CarBot components
    std::vector<BotSettings> m_botsToSpawn;
    std::vector<engine::Ref<RoadHolder>> m_roadsInstances;
    std::vector<engine::Ref<ObstaclePattern>> m_patternInstances;
    std::vector<engine::Ref<engine::SceneObject>> m_retiringPatterns;  // left behind, going over frames
    std::vector<glm::vec4> m_botColors;
    std::unique_ptr<RaceProfile>
        m_ownProfile;  // the game manager's profile seen by the race, or an unsaved one
};

}  // namespace game
