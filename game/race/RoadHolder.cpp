/*
 * Joins road segments end to end at their markers and turns the scenery of every other one, judged
 * by distance along the track.
 */
#include "game/race/RoadHolder.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace game {

void RoadHolder::SetPositionToMarker(const engine::Transform& marker) {
    const glm::vec3 startLocal = startPointMarker ? startPointMarker->localPosition() : glm::vec3(0.0f);
    transform()->SetRotation(marker.rotation());
    transform()->SetPosition(marker.position() - startLocal);
}

float RoadHolder::Length() const {
    if (!startPointMarker || !endPointMarker) return 0.0f;
    return glm::distance(startPointMarker->position(), endPointMarker->position());
}

void RoadHolder::SetTrackLengthAtStart(float metres) {
    m_trackLengthAtStart = metres;
    if (!scenery) return;
    // Which segment along the track this is (rounded, so sums of float lengths do not drift a
    // segment off).
    const float length = Length();
    // With 100 m segments, 299.99 rounds to 3, where truncation would give 2.
    const long index = length > 0.0f ? std::lround(metres / length) : 0;
    const bool turned = index % 2 != 0;
    const float startZ = startPointMarker ? startPointMarker->localPosition().z : 0.0f;
    const float endZ = endPointMarker ? endPointMarker->localPosition().z : startZ;
    // The half turn about the origin sends z to -z; adding start plus end makes it a turn about
    // the middle: between markers 0 and 100, scenery at 30 lands at 70.
    scenery->SetLocalPosition({0.0f, 0.0f, turned ? startZ + endZ : 0.0f});
    scenery->SetLocalEulerAngles({0.0f, turned ? 180.0f : 0.0f, 0.0f});
}

}  // namespace game
