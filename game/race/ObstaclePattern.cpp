/*
 * Places an obstacle pattern on the track and fills it over several frames. SetPatternInstanceData
 * has to run before SpawnAdditionalObjects, because it moves the markers and, for a resizable
 * pattern, sets the counts that the coin and zombie passes draw from. Layout objects are built by
 * a separate task with a budget per frame, and each of the two tasks raises its own flag when it
 * is done.
 */
#include "game/race/ObstaclePattern.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/race/PatternLibrary.h"

namespace game {

float ObstaclePattern::GetLength() const {
    if (!startMarker || !endMarker) return 0.0f;
    return glm::distance(startMarker->position(), endMarker->position());
}

void ObstaclePattern::SetPatternInstanceData(int index, const PatternPosHolder& data) {
    patterntIndexInTrack = index;
    patternData = data;
    const float startLocalZ = startMarker ? startMarker->localPosition().z : 0.0f;
    // With the start marker at local z -5 and a placement at 200, the pattern goes to 205, which
    // puts the marker at 200. This holds for a pattern without rotation or scale.
    transform()->SetPosition(glm::vec3(0.0f, 0.0f, data.startPositionZ - startLocalZ));
    if (!resizable || !endMarker) return;
    glm::vec3 end = endMarker->position();
    end.z = data.endPositionZ;
    endMarker->SetPosition(end);
    // A length of 100 m gives bounds of 5 and 10 for zombies and 2 and 5 for coins; fractions are
    // cut off.
    const float length = GetLength();
    zombiesCountMin = static_cast<int>(length / 20.0f);
    zombiesCountMax = static_cast<int>(length / 10.0f);
    coinsCountMin = static_cast<int>(length / 40.0f);
    coinsCountMax = static_cast<int>(length / 20.0f);
}

int ObstaclePattern::FrameBudget(int perSixtieth) {
    // With 2 per sixtieth, a frame of 1/40 s gives ceil(2.99) = 3, and one of 1/120 s is held at
    // 2.
    const float frames = engine::Time::deltaTime() * 60.0f;
    // The hundredth keeps a frame of exactly 1/60 s (give or take the float) at `perSixtieth`.
    return std::max(perSixtieth,
                    static_cast<int>(std::ceil(static_cast<float>(perSixtieth) * frames - 0.01f)));
}

void ObstaclePattern::BuildLayoutObjects(std::vector<PatternObject> objects, int perSixtieth) {
    if (objects.empty()) return;
    std::stable_sort(objects.begin(), objects.end(),
                     [](const PatternObject& a, const PatternObject& b) { return a.z < b.z; });
    // Cleared before the task starts, because a short list may be finished in the task's first
    // run, which sets the flag again.
    m_layoutBuilt = false;
    StartTask(BuildObjectsOverFrames(std::move(objects), std::max(1, perSixtieth)));
}

engine::Task ObstaclePattern::BuildObjectsOverFrames(std::vector<PatternObject> objects, int perSixtieth) {
    std::size_t next = 0;
    while (next < objects.size()) {
        const int budget = FrameBudget(perSixtieth);
        for (int k = 0; k < budget && next < objects.size(); ++k, ++next)
            PatternLibrary::BuildObject(engine::Engine::Get(), *gameObject(), objects[next]);
        if (next < objects.size()) co_await engine::NextFrame();
    }
    m_layoutBuilt = true;
}

void ObstaclePattern::SpawnAdditionalObjects() {
    StartTask(SpawnPasses());
}

engine::Task ObstaclePattern::SpawnPasses() {
    m_spawningFinished = false;
    const int coins = engine::Random::Range(coinsCountMin, coinsCountMax);
    co_await SpawnObjects(engine::Resources::Load(COIN_PREF_PATH), coins,
                          glm::angleAxis(glm::radians(COIN_X_ANGLE), glm::vec3(1, 0, 0)));
    const int zombies = engine::Random::Range(zombiesCountMin, zombiesCountMax);
    const float yaw = engine::Random::Range(0.0f, 259.0f);
    co_await SpawnObjects(engine::Resources::Load(ZOMBIE_PREF_PATH), zombies,
                          glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    m_spawningFinished = true;
}

engine::Task ObstaclePattern::SpawnObjects(engine::Template pref, int count, glm::quat rotation) {
    for (int i = 0; i < count; ++i) {
        // The markers are read again for each object, because the pattern may be moved between
        // frames. Without an end marker everything lands at the z of the start.
        const float startZ = startMarker ? startMarker->position().z : transform()->position().z;
        const float endZ = endMarker ? endMarker->position().z : startZ;
        const float x = engine::Random::Range(-SPAWN_HALF_WIDTH, SPAWN_HALF_WIDTH);
        const float z = engine::Random::Range(std::min(startZ, endZ), std::max(startZ, endZ));
        if (engine::SceneObject* o = engine::Resources::Instantiate(pref, glm::vec3(x, 0.0f, z), rotation)) {
            o->transform()->SetParent(transform(), true);
            ++m_spawned;
        }
        co_await engine::NextFrame();
    }
}

}  // namespace game
