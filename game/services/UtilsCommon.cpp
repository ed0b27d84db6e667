/*
 * Small stateless helpers for the rest of the game: text and number formatting, a time-driven
 * wave, and work on scene objects such as setting layers, clearing children and spawning
 * templates. The scene helpers log an error and return on a null object or unknown template
 * instead of throwing.
 */
#include "game/services/UtilsCommon.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace game {

// To be called from inside a catch block, where there is a current exception to describe.
void UtilsCommon::LogCurrentException() {
    engine::log::Exception(engine::CurrentExceptionText());
}

std::string UtilsCommon::GetPlaceString(int place) {
    switch (place) {
        case 1:
            return "1st";
        case 2:
            return "2nd";
        case 3:
            return "3rd";
        default:
            return engine::Format("{0}th", place);
    }
}

// The comparison is strict: a difference of exactly epsilon is not equal, and an epsilon of 0
// never matches.
bool UtilsCommon::IsAproxEqual(float a, float b, float epsilon) {
    return std::fabs(a - b) < epsilon;
}

// Swings between zeroShift - yScale and zeroShift + yScale, so 1 and 0.5 give 0.5 to 1.5. xScale
// is in radians per second of game time, one full wave taking 2π / xScale seconds.
float UtilsCommon::GetSinusoidByTime(float zeroShift, float yScale, float xScale, float phase) {
    return zeroShift + std::sin(phase + engine::Time::time() * xScale) * yScale;
}

namespace {
void SetLayerRecursive(engine::SceneObject* o, int layer, bool includeInactive) {
    for (engine::Transform* child : o->transform()->children()) {
        engine::SceneObject* c = child->gameObject();
        // Skipping an inactive child skips its whole subtree too, as nothing below it can be
        // active in the hierarchy.
        if (!includeInactive && !c->activeInHierarchy()) continue;
        c->SetLayer(layer);
        SetLayerRecursive(c, layer, includeInactive);
    }
}
}  // namespace

void UtilsCommon::SetLayerForGO(engine::SceneObject* gameObject, int layer, bool includeInactive) {
    if (!gameObject) {
        engine::log::Error("gameObject == null!");
        return;
    }
    // The root gets the layer even when it is inactive; includeInactive governs only its
    // descendants.
    gameObject->SetLayer(layer);
    SetLayerRecursive(gameObject, layer, includeInactive);
}

void UtilsCommon::DestroyChilds(engine::SceneObject* gameObject) {
    if (!gameObject) {
        engine::log::Error("gameObject == null!");
        return;
    }
    // Gathered first, so that destroying does not disturb the child list while it is being walked.
    // Children are then destroyed last to first.
    std::vector<engine::SceneObject*> children;
    for (engine::Transform* child : gameObject->transform()->children())
        children.push_back(child->gameObject());
    for (auto it = children.rbegin(); it != children.rend(); ++it) engine::Engine::Get().Destroy(*it);
}

engine::SceneObject* UtilsCommon::LoadAndSpawnGOPrefab(const std::string& prefabName,
                                                       const glm::vec3& position, const glm::quat& rotation,
                                                       engine::Transform* parent) {
    if (prefabName.empty()) {
        engine::log::Error("prefabName == null!");
        return nullptr;
    }
    // Tested before Load, so an unknown name ends here with a null result.
    if (!engine::Resources::HasTemplate(prefabName)) {
        engine::log::Error("Loaded prefab is null!");
        return nullptr;
    }
    engine::SceneObject* instance =
        engine::Resources::Instantiate(engine::Resources::Load(prefabName), position, rotation, parent);
    if (!instance) engine::log::Error("Loaded prefab is null!");
    return instance;
}

bool UtilsCommon::IsAdvertismentReady() {
    return false;
}

}  // namespace game
