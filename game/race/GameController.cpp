/*
 * Takes a race from set-up to finish with one start-up task, a per-frame update and a state event.
 * OnEnable settles the profile, publishes the instance and starts InitRide, whose steps build on
 * each other: the track gives the bot plan, the chosen car gives the collision limits, and the
 * car's position decides which planned bots appear at once. After that Update works from the live
 * car and moves bots from the plan list to the spawned list as the car nears them. Input and the
 * finish go through SetState, whose event brings the music changes and the step to the next track.
 */
#include "game/race/GameController.h"

#include <algorithm>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/audio/GameAudio.h"
#include "game/data/DB.h"
#include "game/race/ObstaclePattern.h"
#include "game/race/RaceProfile.h"
#include "game/race/RoadHolder.h"
#include "game/race/UserDataRaceProfile.h"
#include "game/ui/InputPanel.h"

namespace game {

DI_REGISTER_DEPENDENCIES(GameController);

namespace {

// The instance, and the track of the last speed purchase, for as long as their engine lasts.
engine::ClassWide<GameController*> s_instance([](GameController*& instance) {
    instance = nullptr;
    GameController::lastSpeedUpgradeTrackNum = 0;
});

GameController*& InstanceSlot() {
    return *s_instance;
}

float Lerp(float a, float b, float t) {
    // t is clamped, so the result stays between a and b even when the caller's fraction runs past
    // 0 or 1.
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// A null object gives a null component, so callers can pass a failed spawn straight in and test
// the result once.
template <class T>
T* FindOn(engine::SceneObject* o) {
    return o ? o->GetComponent<T>() : nullptr;
}

// Stands in when the scene is opened without the game manager's profile (a designer opening the
// race scene on its own): track 1, nothing unlocked but the first car, and nothing saved.
class UnsavedRaceProfile final : public RaceProfile {
public:
    int currentTrack() const override { return m_track; }
    void SetCurrentTrack(int track) override { m_track = track; }
    int zombiesCounter() const override { return m_zombies; }
    void SetZombiesCounter(int value) override { m_zombies = value; }
    void SaveUserDataLocalAndOnCloud() override {}
    int LastSelectedCarId() const override { return 0; }
    // With no car unlocked, SpawnPlayerCar falls through to the first car of the design data.
    bool IsCarUnlocked(int) const override { return false; }
    std::optional<Rgba> GetLastSelectedCorColorForCar(int) const override { return std::nullopt; }
    void ReportTrackScore(int) override {}

private:
    int m_track = 1;
    int m_zombies = 0;
};

// The cast from void* is valid only for a pointer that was an engine::Component* when it was
// passed. That is why callers dynamic_cast their interface pointer first; a null from that cast is
// ignored here.
void SetComponentEnabled(void* component, bool enabled) {
    if (auto* c = static_cast<engine::Component*>(component)) c->SetEnabled(enabled);
}

}  // namespace

int GameController::lastSpeedUpgradeTrackNum = 0;

GameController* GameController::Instance() {
    return InstanceSlot();
}

const JSONDataHolder* GameController::Design() const {
    return dbManager ? dbManager->dataHolder() : nullptr;
}

IRaceCar* GameController::playerCar() const {
    return FindOn<IRaceCar>(m_carInstance.Get());
}

// A reference that resolves to null fails the cast and is left out, so positions in the result
// need not match those in m_carBotInstances.
std::vector<IRaceBot*> GameController::carBotInstances() const {
    std::vector<IRaceBot*> out;
    for (const auto& c : m_carBotInstances)
        if (auto* bot = dynamic_cast<IRaceBot*>(c.Get())) out.push_back(bot);
    return out;
}

void GameController::OnEnable() {
    // Has to come first: the design data and the profile below are both reached through the
    // injected managers.
    DI::DependencyInjector::MakeDependenciesInjected(this);
    // Opened on its own (without the start scene), nothing has read the design file yet.
    if (dbManager && !dbManager->initialized()) dbManager->LoadDictionariesFromResources();
    // A profile set beforehand wins. Otherwise m_ownProfile owns the adapter and profile is just a
    // pointer into it, so the two must be replaced together.
    if (!profile && gdManager && gdManager->userDataController()) {
        m_ownProfile = std::make_unique<UserDataRaceProfile>(*gdManager->userDataController());
        profile = m_ownProfile.get();
    }
    if (!profile) {
        engine::log::Error("GameController: no player profile; the race runs on track 1 and saves nothing");
        m_ownProfile = std::make_unique<UnsavedRaceProfile>();
        profile = m_ownProfile.get();
    }
    m_rideInitComplete = false;
    // Published before InitRide is started, so that what the ride spawns can already find the
    // controller through Instance().
    InstanceSlot() = this;
    m_botColors = {{0, 0, 1, 1},
                   {0, 0, 0, 1},
                   {0, 1, 1, 1},
                   {0, 1, 0, 1},
                   {1, 0, 0, 1},
                   {1, 1, 1, 1},
                   {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}};
    StartTask(InitRide());
    InputPanel::onGettingInputChange().AddUnique(this, &GameController::OnGettingInputChange);
    onGameStateChanged.AddUnique(this, &GameController::OnGameStateChanged);
    currentCollisionsToLoose = 0;
}

// Disabling leaves the instance and both event subscriptions in place; OnDestroy removes them.
void GameController::OnDisable() {}

void GameController::OnDestroy() {
    // Clears the slot only if it still holds this controller, because a newer one may have been
    // enabled before this one is destroyed.
    if (InstanceSlot() == this) InstanceSlot() = nullptr;
    InputPanel::onGettingInputChange().Remove(this, &GameController::OnGettingInputChange);
    onGameStateChanged.Remove(this, &GameController::OnGameStateChanged);
}

void GameController::SetState(GameState newState) {
    if (newState == m_currentState) return;
    // Stored before the event, so listeners that ask currentState() see the new state. As a
    // repeated state has already returned, a second OnPlayerFinished in a row cannot advance the
    // track number again.
    m_currentState = newState;
    onGameStateChanged.Invoke(newState);
}

void GameController::OnGettingInputChange(bool gettingInput) {
    // Input counts as the start signal just in Prestart; touches while racing or after the finish
    // leave the state alone.
    if (gettingInput && m_currentState == GameState::Prestart) SetState(GameState::Racing);
}

engine::Task GameController::InitRide() {
    // Every later step reads m_track, so the track must be complete first. This is the task's one
    // suspension point; the rest of the set-up runs through without yielding.
    co_await LoadOrGenerateCurrentPatternSequence();
    const JSONDataHolder* data = Design();
    const TrackBotsSettings* bots = nullptr;
    if (data)
        for (const auto& b : data->trackBotsSettings)
            if (b.id == m_track.botSettingsId) {
                bots = &b;
                break;
            }
    PlanBots(bots);
    SpawnPlayerCar();
    LoadCollisionThresholds();
    SpawnRoadAndFirstPattern();
    // Needs the car's position, so it follows SpawnPlayerCar; without a car it leaves the plan
    // untouched.
    SpawnDueBots();
    m_totalTrackFinishZPos =
        m_track.generatedTrack.empty() ? -1.0f : m_track.generatedTrack.back().endPositionZ;
    // Set before the event, so a listener that checks RideInitComplete() already gets true.
    m_rideInitComplete = true;
    onRaceLoadingFinished.Invoke(m_track);
}

void GameController::PlanBots(const TrackBotsSettings* settings) {
    m_botsToSpawn.clear();
    const int count = m_track.botsCount;
    // From here on settings may be null only when count is zero or less, and then the loop that
    // dereferences it does not run.
    if (count > 0 && !settings) {
        engine::log::Errorf("InitRide: no bot settings \"{}\"; the race runs without bots",
                            m_track.botSettingsId);
        return;
    }
    // Positions are stored as fractions of the track, so a missing length becomes 1 to keep the
    // divisions valid.
    const float length = m_track.trackLength > 0.0f ? m_track.trackLength : 1.0f;
    const float spawnZ = spawnCarRoadMarker ? spawnCarRoadMarker->position().z : 0.0f;
    for (int i = 0; i < count; ++i) {
        BotSettings b;
        b.botPrefabName = "";
        // The first three bots stand 20, 30 and 40 m past the spawn marker. With the marker at 0
        // and a 1000 m track their parts are 0.02, 0.03 and 0.04.
        if (i < 3) {
            b.spawnBotPositionTrackPart = (spawnZ + 20.0f + 10.0f * static_cast<float>(i)) / length;
        } else {
            // The rest spread out from 15 m past the third bot, which the loop has already stored
            // at index 2, towards maxTrackPartToSpawn. With 10 bots, number 5 lands halfway, then
            // moves by up to maxSpawnBotNoiseMeters either way.
            const float bot2 = m_botsToSpawn[2].spawnBotPositionTrackPart;
            const float r =
                engine::Random::Range(-settings->maxSpawnBotNoiseMeters, settings->maxSpawnBotNoiseMeters);
            b.spawnBotPositionTrackPart = Lerp(bot2 + 15.0f / length, settings->maxTrackPartToSpawn,
                                               static_cast<float>(i) / static_cast<float>(count)) +
                                          r / length;
        }
        // The speed share goes from minSpeedCoef at index 0 towards maxSpeedCoef. With 4 bots the
        // fractions are 0, 0.25, 0.5 and 0.75, so the last bot stops short of the maximum.
        b.botMaxSpeedPartOfPlayerSpeed = Lerp(settings->minSpeedCoef, settings->maxSpeedCoef,
                                              static_cast<float>(i) / static_cast<float>(count));
        m_botsToSpawn.push_back(b);
    }
}

void GameController::SpawnPlayerCar() {
    const JSONDataHolder* data = Design();
    if (!data || data->cars.empty()) {
        engine::log::Error("InitRide: the design data has no cars; the race has no player car");
        return;
    }
    // The car is chosen in three steps: the last selected one if it is unlocked, else the first
    // unlocked one in design order, else the first in the list. If car 4 is selected but locked
    // and cars 0 and 2 are unlocked, whichever of those two is listed first is used.
    const CarMeta* meta = nullptr;
    if (profile) {
        for (const auto& c : data->cars)
            if (c.id == profile->LastSelectedCarId()) {
                meta = &c;
                break;
            }
        if (meta && !profile->IsCarUnlocked(meta->id)) meta = nullptr;
        if (!meta)
            for (const auto& c : data->cars)
                if (profile->IsCarUnlocked(c.id)) {
                    meta = &c;
                    break;
                }
    }
    if (!meta) meta = &data->cars.front();
    // Points into the design data's car list, not to a copy, so it is valid only while that list
    // is not rebuilt.
    m_playerCarMeta = meta;

    if (m_carInstance) engine::Engine::Get().Destroy(m_carInstance.Get());
    const glm::vec3 pos = spawnCarRoadMarker ? spawnCarRoadMarker->position() : glm::vec3(0.0f);
    const glm::quat rot = spawnCarRoadMarker ? spawnCarRoadMarker->rotation() : glm::quat(1, 0, 0, 0);
    engine::SceneObject* car = nullptr;
    if (engine::Resources::HasTemplate(meta->prefabPath))
        car = engine::Resources::Instantiate(engine::Resources::Load(meta->prefabPath), pos, rot);
    if (!car) {
        // Without its template the race still runs (the road and the camera need a car to follow).
        engine::log::Errorf("InitRide: the car template \"{}\" is missing", meta->prefabPath);
        car = engine::Engine::Get().CreateObject(meta->prefabPath);
        car->transform()->SetPositionAndRotation(pos, rot);
    }
    m_carInstance = car;
    // Bots are spawned from the same car templates, so an object may carry both the player and the
    // bot component. Here the bot side is switched off; SpawnBot does the reverse.
    SetComponentEnabled(dynamic_cast<engine::Component*>(FindOn<IRaceBot>(car)), false);
    if (IRaceCar* c = playerCar(); c && profile) {
        if (auto color = profile->GetLastSelectedCorColorForCar(meta->id)) c->ApplyColor(*color);
    }
}

// The chosen entry is the one just before the first entry whose maxTrackNum reaches the track
// number. When already the first entry reaches it, or none does, it is the last entry.
const CollisionsToLooseHolder* GameController::SelectCollisionsToLoose(
    const std::vector<CollisionsToLooseHolder>& list, int trackNum) {
    if (list.empty()) return nullptr;
    const CollisionsToLooseHolder* chosen = &list.back();
    // With limits 5, 10 and 20, track 7 gets the entry for 5 and track 12 the entry for 10, while
    // tracks 3 and 25 both get the entry for 20. The walk stops at the first match, so the list is
    // expected in ascending order.
    for (const auto& entry : list) {
        if (entry.maxTrackNum >= trackNum) break;
        chosen = &entry;
    }
    return chosen;
}

void GameController::LoadCollisionThresholds() {
    // These defaults stand when there is no car record or its list is empty.
    CollisionsToLoose = 5;
    CollisionsToStartLoosing = 3;
    if (!m_playerCarMeta) return;
    if (const auto* entry = SelectCollisionsToLoose(m_playerCarMeta->collisionsToLoose, m_track.trackNum)) {
        CollisionsToLoose = entry->collisionsToLoose;
        CollisionsToStartLoosing = entry->collisionsToStartLoosing;
    }
}

void GameController::SpawnRoadAndFirstPattern() {
    roadsPrefs.clear();
    if (engine::Resources::HasTemplate(ROAD_PREF_PATH))
        roadsPrefs.push_back(engine::Resources::Load(ROAD_PREF_PATH));
    else
        engine::log::Errorf("InitRide: the road template \"{}\" is missing", ROAD_PREF_PATH);
    if (!roadsPrefs.empty()) {
        engine::SceneObject* road = engine::Resources::Instantiate(roadsPrefs.front());
        if (auto* holder = FindOn<RoadHolder>(road)) {
            if (spawnFirstRoadMarker) holder->SetPositionToMarker(*spawnFirstRoadMarker);
            // Later segments add their predecessor's length to its start value, so this zero is
            // the base of the whole running sum.
            holder->SetTrackLengthAtStart(0.0f);
            m_roadsInstances.emplace_back(holder);
        }
    }
    // Lay the road as far ahead as streaming keeps it, so the player looks down a whole road while
    // waiting for the start (streaming itself only runs during the race).
    const float spawnZ = spawnCarRoadMarker ? spawnCarRoadMarker->position().z : 0.0f;
    // The limit of 64 ends the loop even if new segments do not move the end marker forward.
    // SpawnNewRoadSegment empties roadsPrefs when the template has no RoadHolder, which also stops
    // it.
    for (int guard = 0; guard < 64 && !m_roadsInstances.empty(); ++guard) {
        RoadHolder* last = m_roadsInstances.back().Get();
        if (!last || !last->endPointMarker ||
            last->endPointMarker->position().z >= spawnZ + DISTANCE_TO_SPAWN_ROAD_FORWARD ||
            roadsPrefs.empty())
            break;
        SpawnNewRoadSegment(*last);
    }
    // UpdateObstacles continues from the last live pattern and does nothing when there is none, so
    // the first one has to be placed here.
    if (!m_track.generatedTrack.empty()) SpawnNewObstaclesPattern(0);
}

void GameController::Update() {
    engine::SceneObject* car = m_carInstance.Get();
    if (!car) return;
    // Goes first because it may shift the world back; patterns and bots placed later in the frame
    // then use the new shift. The road and pattern updates return by themselves outside Racing,
    // while bot spawning and ranking also run before the start.
    UpdateRoads(*car->transform());
    UpdateObstacles(*car->transform());
    if (m_currentState == GameState::Racing) RetirePatterns();
    SpawnDueBots();
    std::erase_if(m_carBotInstances, [](const engine::Ref<engine::Component>& c) { return !c; });
    UpdatePlaces();
}

void GameController::SpawnDueBots() {
    engine::SceneObject* car = m_carInstance.Get();
    if (!car || m_botsToSpawn.empty()) return;
    const float playerZ = car->transform()->position().z;
    std::vector<BotSettings> remaining;
    for (const auto& b : m_botsToSpawn) {
        // Placements are absolute; the world shift moves the live world back.
        const float spawnZ = b.spawnBotPositionTrackPart * m_track.trackLength - m_worldShift;
        // On a 20000 m track a bot at part 0.6 belongs at 12000 m. After one world shift that is z
        // 2000, and it spawns once the player passes 1850. Bots not yet due keep their order,
        // which IncreaseCollisionsToLoose relies on through their index.
        if (playerZ + DISTANCE_FROM_PLAYER_TO_SPAWN_BOTS > spawnZ)
            SpawnBot(b, spawnZ);
        else
            remaining.push_back(b);
    }
    m_botsToSpawn = std::move(remaining);
}

void GameController::SpawnBot(const BotSettings& settings, float z) {
    const JSONDataHolder* data = Design();
    std::string path = settings.botPrefabName;
    // Settings without a template name get a random car from the design data.
    if (path.empty() && data && !data->cars.empty())
        path = data->cars[static_cast<std::size_t>(
                              engine::Random::Range(0, static_cast<int>(data->cars.size())))]
                   .prefabPath;
    const glm::vec3 pos(engine::Random::Range(-10.0f, 10.0f), 0.0f, z);
    const glm::quat rot = spawnCarRoadMarker ? spawnCarRoadMarker->rotation() : glm::quat(1, 0, 0, 0);
    engine::SceneObject* bot = nullptr;
    if (!path.empty() && engine::Resources::HasTemplate(path))
        bot = engine::Resources::Instantiate(engine::Resources::Load(path), pos, rot);
    // A null bot gives a null component, so a missing template and a template without a bot
    // component end in the same branch.
    IRaceBot* carBot = FindOn<IRaceBot>(bot);
    if (!carBot) {
        engine::log::Errorf("Bot spawn: the car template \"{}\" is missing or has no bot component", path);
        if (bot) engine::Engine::Get().Destroy(bot);
        return;
    }
    SetComponentEnabled(dynamic_cast<engine::Component*>(FindOn<IRaceCar>(bot)), false);
    carBot->SetupbotSettings(settings);
    // A bot that appears mid-race enters at full speed, as if it had been driving all along; those
    // placed before the start do not get this.
    if (m_currentState == GameState::Racing) carBot->SetCurrentSpeedToMax();
    m_carBotInstances.emplace_back(dynamic_cast<engine::Component*>(carBot));
}

void GameController::UpdatePlaces() {
    // Ranks on every third frame and stops at the finish, so the places last given out stay as
    // they were.
    if (engine::Time::frameCount() % 3 != 0 || m_currentState == GameState::RaceFinished) return;
    std::vector<IPlacableCar*> cars;
    for (IRaceBot* b : carBotInstances()) cars.push_back(b);
    if (IRaceCar* p = playerCar()) cars.push_back(p);
    // Counted before the finished cars are removed below, since they still take up the places in
    // front.
    const int finished = static_cast<int>(
        std::count_if(cars.begin(), cars.end(), [](IPlacableCar* c) { return c->Finished(); }));
    std::erase_if(cars, [](IPlacableCar* c) { return c->Finished(); });
    std::sort(cars.begin(), cars.end(),
              [](IPlacableCar* a, IPlacableCar* b) { return a->ZPosition() > b->ZPosition(); });
    // Bots not yet spawned wait further up the track, so they count as ahead. With one car
    // finished and two bots unspawned, the leader of the live cars gets place 1 + 1 + 2 = 4.
    const int unspawned = static_cast<int>(m_botsToSpawn.size());
    for (std::size_t k = 0; k < cars.size(); ++k)
        cars[k]->SetPlace(static_cast<int>(k) + 1 + finished + unspawned);
}

float GameController::GetBonusCoinsFrom(RaceCoinsSource source) const {
    const JSONDataHolder* data = Design();
    if (!data) return 0.0f;
    float bonus = 0.0f;
    switch (source) {
        case RaceCoinsSource::Coin:
            bonus = data->bonusSettings.coinCoinsBonus;
            break;
        case RaceCoinsSource::Zombie:
            bonus = data->bonusSettings.zombieCoinsBonus;
            break;
        case RaceCoinsSource::Turn360:
            bonus = data->bonusSettings.turn360CoinsBonus;
            break;
    }
    const IRaceCar* car = playerCar();
    // Without a player car the plain bonus applies. A bonus of 2 with a multiplier of 1.5 gives 3
    // coins.
    return bonus * (car ? car->CoinsUpgradeMultiplier() : 1.0f);
}

void GameController::AddRaceCoinsFrom(RaceCoinsSource source) {
    // Read once, so the total and the per-source sum grow by the same amount, at the multiplier
    // valid at this moment.
    const float v = GetBonusCoinsFrom(source);
    CoinsReachedDuringRace += v;
    switch (source) {
        case RaceCoinsSource::Coin:
            ++collectedCoinsCount;
            collectedCoinsCoinsValue += v;
            break;
        case RaceCoinsSource::Zombie:
            ++collectedZombiesCount;
            collectedZombiesCoinsValue += v;
            break;
        case RaceCoinsSource::Turn360:
            ++collectedTurn360Count;
            collectedTurn360CoinsValue += v;
            break;
    }
}

void GameController::IncreaseCollisionsToLoose() {
    // With the default limits of 3 and 5, the first two collisions are just counted, the third and
    // fourth push the planned bots ahead, and from the fifth on every call applies the stronger
    // step below.
    const int c = ++currentCollisionsToLoose;
    const int n = static_cast<int>(m_botsToSpawn.size());
    if (c < CollisionsToLoose) {
        if (c >= CollisionsToStartLoosing)
            for (int i = 0; i < n; ++i) {
                auto& b = m_botsToSpawn[static_cast<std::size_t>(i)];
                b.botMaxSpeedPartOfPlayerSpeed =
                    std::clamp(b.botMaxSpeedPartOfPlayerSpeed + 0.05f, 0.0f, 1.03f);
                // The upper bound drops by 0.03 per index, so bots pushed towards the finish do
                // not pile up on one spot. The bot at index 2 is capped at 0.92: from 0.90 it
                // moves to 0.92, not to 0.95.
                b.spawnBotPositionTrackPart = std::clamp(b.spawnBotPositionTrackPart + 0.05f, 0.0f,
                                                         0.98f - 0.03f * static_cast<float>(i));
            }
        return;
    }
    if (n > 0) {
        for (int i = 0; i < n; ++i) {
            auto& b = m_botsToSpawn[static_cast<std::size_t>(i)];
            const float upper = 1.05f;
            // The bot's present speed is the lower bound, so this step does not slow it unless it
            // was above 1.05. The min keeps lower from exceeding upper, which std::clamp requires.
            const float lower = std::min(b.botMaxSpeedPartOfPlayerSpeed, upper);
            // With 4 bots planned the targets are 0.90, 0.93, 0.96 and 0.99, so later entries in
            // the list are faster.
            b.botMaxSpeedPartOfPlayerSpeed =
                std::clamp(1.02f - 0.03f * static_cast<float>(n - i), lower, upper);
            // The first bot keeps its place and later ones move further. With 4 bots, index 2 goes
            // halfway to 0.93, so from 0.5 it lands at 0.715.
            b.spawnBotPositionTrackPart =
                std::clamp(Lerp(b.spawnBotPositionTrackPart, 0.99f - 0.03f * static_cast<float>(i),
                                static_cast<float>(i) / static_cast<float>(n)),
                           0.0f, 0.999f);
        }
        return;
    }
    // Reached when no bot is left in the plan, so the limit now acts on the cars already on the
    // road.
    std::vector<IRaceBot*> bots = carBotInstances();
    const IRaceCar* car = playerCar();
    if (bots.empty() || !car) return;
    std::sort(bots.begin(), bots.end(),
              [](IRaceBot* a, IRaceBot* b) { return a->ZPosition() > b->ZPosition(); });
    // For the three leading bots, front one first: at a player base speed of 100 they get 103, 98
    // and 94, and bots further back keep theirs. A later collision sorts again, so the factors go
    // to whoever leads by then.
    const float factors[] = {1.03f, 0.98f, 0.94f};
    for (std::size_t i = 0; i < bots.size() && i < 3; ++i)
        bots[i]->SetMaxSpeed(car->BaseMaxSpeed() * factors[i]);
}

void GameController::OnGameStateChanged(GameState state) {
    // The garage's music plays until the first touch starts the race; the engine falls silent at
    // the finish (the finish sound itself comes from the car's trigger).
    IGameAudio& audio = GameAudio();
    if (state == GameState::Prestart) audio.PlayMusic(MusicId::Garage);
    if (state == GameState::Racing) audio.PlayMusic(MusicId::Race);
    if (state == GameState::RaceFinished) audio.StopEngineTone();
    if (state != GameState::RaceFinished || !profile) return;
    const JSONDataHolder* data = Design();
    const IRaceCar* car = playerCar();
    // Ranking has stopped by now, because SetState stores RaceFinished before raising the event,
    // so this reads the place from the last ranking before the finish.
    const bool firstPlace = car && car->Place() == 1;
    const bool counterFull =
        data && profile->zombiesCounter() >= data->bonusSettings.zombiesCountToBonusLevel;
    // With neither condition met the stored track number stays, so the next race is on the same
    // track.
    if (!firstPlace && !counterFull) return;
    profile->SetCurrentTrack(profile->currentTrack() + 1);
    // Reads the number back after the increase: finishing track 7 stores 8 and reports 8.
    profile->ReportTrackScore(profile->currentTrack());
}

}  // namespace game
