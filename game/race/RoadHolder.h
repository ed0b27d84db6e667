#pragma once
// RoadHolder: the component on a road segment template. Consecutive segments join end marker to
// start marker; the race recycles segments from behind the car to the front.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class RoadHolder : public engine::Component {
public:
    engine::Ref<engine::Transform> startPointMarker, endPointMarker;  // set in the template

    // Takes the marker's world rotation and moves the segment so that its start marker lies on it.
    void SetPositionToMarker(const engine::Transform& marker);
    // Length of the segment between its markers, metres.
    float Length() const;
};

}  // namespace game
