// GameController: the window of road segments and obstacle patterns around the player's car.

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/data/DB.h"
#include "game/race/GameController.h"
#include "game/race/ObstaclePattern.h"
#include "game/race/PatternLibrary.h"
#include "game/race/RoadHolder.h"

namespace game {

namespace {

// The objects of a hierarchy, its root included.
int ObjectsIn(const engine::Transform& t) {
    int n = 1;
    for (const engine::Transform* c : t.children()) n += ObjectsIn(*c);
    return n;
}

}  // namespace

void GameController::UpdateRoads(engine::Transform& car) {
    if (engine::Time::frameCount() % 3 == 0 || m_currentState != GameState::Racing) return;
    std::erase_if(m_roadsInstances, [](const engine::Ref<RoadHolder>& r) { return !r; });
    if (m_roadsInstances.empty()) return;
    const float carZ = car.position().z;
    RoadHolder* first = m_roadsInstances.front().Get();
    // Recycle: the segment 300 m behind goes to the front (strictly behind, so one exactly at the
    // limit stays).
    if (first->endPointMarker && first->endPointMarker->position().z < carZ - DISTANCE_TO_HIDE_ROAD_BEHIND &&
        m_roadsInstances.size() > 1) {
        RoadHolder* last = m_roadsInstances.back().Get();
        m_roadsInstances.erase(m_roadsInstances.begin());
        if (last->endPointMarker) first->SetPositionToMarker(*last->endPointMarker);
        first->SetTrackLengthAtStart(last->trackLengthAtStart() + last->Length());
        m_roadsInstances.emplace_back(first);
    }
    RoadHolder* last = m_roadsInstances.back().Get();
    if (last->endPointMarker && last->endPointMarker->position().z < carZ + DISTANCE_TO_SPAWN_ROAD_FORWARD)
        SpawnNewRoadSegment(*last);
    if (carZ >= DISTANCE_TO_REPLACE_TO_BACK) ShiftWorld(car);
}

void GameController::SpawnNewRoadSegment(RoadHolder& last) {
    if (roadsPrefs.empty() || !last.endPointMarker) return;
    const engine::Template& pref =
        roadsPrefs[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(roadsPrefs.size())))];
    engine::SceneObject* road = engine::Resources::Instantiate(pref);
    RoadHolder* holder = road ? road->GetComponent<RoadHolder>() : nullptr;
    if (!holder) {
        engine::log::Errorf("Road streaming: the road template \"{}\" has no RoadHolder", pref.path());
        if (road) engine::Engine::Get().Destroy(road);
        roadsPrefs.clear();  // one complaint, not one per frame
        return;
    }
    holder->SetPositionToMarker(*last.endPointMarker);
    holder->SetTrackLengthAtStart(last.trackLengthAtStart() + last.Length());
    m_roadsInstances.emplace_back(holder);
}

// Everything in the world moves back together: the car, the camera, the road, the patterns with
// what was spawned into them and the bots. Placements and bot plans stay in absolute track z and
// are read minus worldShift() from then on, so what is ahead arrives where it always would have.
void GameController::ShiftWorld(engine::Transform& car) {
    const glm::vec3 back(0.0f, 0.0f, -DISTANCE_TO_REPLACE_TO_BACK);
    car.Translate(back, engine::Space::World);
    for (auto& r : m_roadsInstances)
        if (r) r->transform()->Translate(back, engine::Space::World);
    for (auto& p : m_patternInstances)
        if (p) p->transform()->Translate(back, engine::Space::World);
    for (auto& b : m_carBotInstances)
        if (b) b->transform()->Translate(back, engine::Space::World);
    if (engine::Camera* camera = engine::Camera::main())
        camera->transform()->Translate(back, engine::Space::World);
    m_worldShift += DISTANCE_TO_REPLACE_TO_BACK;
    m_totalTrackFinishZPos -= DISTANCE_TO_REPLACE_TO_BACK;
}

void GameController::UpdateObstacles(engine::Transform& car) {
    if (engine::Time::frameCount() % 4 == 0 || m_currentState != GameState::Racing) return;
    std::erase_if(m_patternInstances, [](const engine::Ref<ObstaclePattern>& p) { return !p; });
    if (m_patternInstances.empty()) return;
    const float carZ = car.position().z;
    ObstaclePattern* first = m_patternInstances.front().Get();
    if (first->endMarker &&
        first->endMarker->position().z < carZ - DISTANCE_TO_HIDE_OBSTACLE_PATTERN_BEHIND) {
        m_patternInstances.erase(m_patternInstances.begin());
        // Taken apart over the next frames, out of sight behind the car (RetirePatterns).
        first->StopAllTasks();
        m_retiringPatterns.emplace_back(first->gameObject());
        if (m_patternInstances.empty()) return;
    }
    ObstaclePattern* last = m_patternInstances.back().Get();
    const int next = last->patterntIndexInTrack + 1;
    if (last->endMarker &&
        last->endMarker->position().z < carZ + DISTANCE_TO_SPAWN_OBSTACLE_PATTERN_FORWARD && next > 0 &&
        next < static_cast<int>(m_track.generatedTrack.size()))
        SpawnNewObstaclesPattern(next);
}

// A pattern with dozens of coins and zombies in it is hundreds of objects: destroying it in one
// frame makes that frame several times longer than the others. It goes a few of its objects a
// frame instead, 100 m or more behind the car where nobody looks.
std::size_t GameController::retiringPatternCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_retiringPatterns.begin(), m_retiringPatterns.end(),
                      [](const engine::Ref<engine::SceneObject>& o) { return o; }));
}

void GameController::RetirePatterns() {
    std::erase_if(m_retiringPatterns, [](const engine::Ref<engine::SceneObject>& o) { return !o; });
    engine::Engine& e = engine::Engine::Get();
    int budget = retiredObjectsPerFrame > 0 ? ObstaclePattern::FrameBudget(retiredObjectsPerFrame)
                                            : std::numeric_limits<int>::max();
    for (auto& ref : m_retiringPatterns) {
        engine::SceneObject* root = ref.Get();
        if (root->IsDestroyRequested()) continue;
        bool left = false;
        for (engine::Transform* child : root->transform()->children()) {
            engine::SceneObject* o = child->gameObject();
            if (o->IsDestroyRequested()) continue;
            if (budget <= 0) {
                left = true;
                break;
            }
            e.Destroy(o);
            budget -= ObjectsIn(*child);
        }
        if (!left && budget > 0) e.Destroy(root);
        if (budget <= 0) break;
    }
}

void GameController::SpawnNewObstaclesPattern(int index) {
    if (index < 0 || index >= static_cast<int>(m_track.generatedTrack.size())) return;
    PatternPosHolder placement = m_track.generatedTrack[static_cast<std::size_t>(index)];
    placement.startPositionZ -= m_worldShift;
    placement.endPositionZ -= m_worldShift;
    engine::SceneObject* instance = nullptr;
    // A pattern made from a layout is built a few placed objects a frame (it comes in 200 m
    // ahead, seconds before the car gets there), so no frame builds a whole pattern.
    const PatternLayout* staged = nullptr;
    if (auto it = patternsPrefToUseByIds.find(placement.patternId);
        it != patternsPrefToUseByIds.end() && it->second) {
        staged = PatternLibrary::HasObjectBuilder() ? PatternLibrary::Find(it->second.path()) : nullptr;
        instance = staged ? PatternLibrary::BuildShell(engine::Engine::Get(), *staged)
                          : engine::Resources::Instantiate(it->second);
    }
    ObstaclePattern* pattern = instance ? instance->GetComponent<ObstaclePattern>() : nullptr;
    if (!pattern) {
        // Keep the track going with an empty stretch of the placement's length, so the patterns
        // after it still come in order.
        engine::log::Errorf(
            "Pattern streaming: pattern id {} has no usable template; its stretch stays empty",
            placement.patternId);
        if (instance) engine::Engine::Get().Destroy(instance);
        staged = nullptr;
        engine::Engine& e = engine::Engine::Get();
        instance = e.CreateObject("PatternMissing");
        pattern = instance->AddComponent<ObstaclePattern>();
        pattern->startMarker = e.CreateObject("StartMarker", instance->transform())->transform();
        auto* end = e.CreateObject("EndMarker", instance->transform())->transform();
        end->SetLocalPosition({0.0f, 0.0f, placement.endPositionZ - placement.startPositionZ});
        pattern->endMarker = end;
        pattern->coinsCountMin = pattern->coinsCountMax = 0;
        pattern->zombiesCountMin = pattern->zombiesCountMax = 0;
    }
    pattern->SetPatternInstanceData(index, placement);
    if (staged)
        pattern->BuildLayoutObjects(staged->objects, layoutObjectsPerFrame > 0
                                                         ? layoutObjectsPerFrame
                                                         : static_cast<int>(staged->objects.size()));
    pattern->SpawnAdditionalObjects();
    m_patternInstances.emplace_back(pattern);
}

}  // namespace game
