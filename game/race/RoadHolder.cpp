#include "game/race/RoadHolder.h"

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

}  // namespace game
