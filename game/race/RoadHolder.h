#pragma once
// RoadHolder: the component on a road segment template. Consecutive segments join end marker to
// start marker; the race recycles segments from behind the car to the front. Each segment knows
// how far along the track its start point lies, which sets the phase of its roadside scenery.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class RoadHolder : public engine::Component {
public:
    engine::Ref<engine::Transform> startPointMarker, endPointMarker;  // set in the template
    // Roadside scenery (set in the template): every other segment along the track turns it half
    // round about the segment's middle, so the roadside does not repeat every segment.
    engine::Ref<engine::Transform> scenery;

    // Track length at the start point: metres along the track from the first segment's start
    // point to this segment's (0 for the first segment). Not a world z: the world shift leaves it.
    float trackLengthAtStart() const { return m_trackLengthAtStart; }
    // Sets it, and turns the scenery to match the segment's place along the track.
    void SetTrackLengthAtStart(float metres);

    // Takes the marker's world rotation and moves the segment so that its start marker lies on it.
    void SetPositionToMarker(const engine::Transform& marker);
    // Length of the segment between its markers, metres.
    float Length() const;

private:
    float m_trackLengthAtStart = 0.0f;
};

}  // namespace game
