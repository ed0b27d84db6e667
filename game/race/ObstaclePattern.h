#pragma once
// ObstaclePattern: the component on every obstacle pattern template. Its two child markers give
// the pattern's extent along z; the race places an instance so that its start marker lies at the
// placement's start, and then spreads coins and zombies over it, one object per frame, as
// children of the pattern (they go with it).

#include <vector>
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

#include "game/data/GeneratedTrackData.h"
#include "game/race/PatternLayout.h"

namespace game {

class ObstaclePattern : public engine::Component {
public:
    static constexpr const char* COIN_PREF_PATH = "Obstacles/Coin";
    static constexpr const char* ZOMBIE_PREF_PATH = "Obstacles/SA_Zombie_Robber";
    // Coins stand up on the road, tilted towards the chase camera (degrees about x).
    static constexpr float COIN_X_ANGLE = 49.62f;
    // Spawned objects land within this distance of the road centre, metres.
    static constexpr float SPAWN_HALF_WIDTH = 12.0f;

    engine::Ref<engine::Transform> startMarker, endMarker;  // set in the template
    int zombiesCountMin = 20, zombiesCountMax = 50;
    int coinsCountMin = 10, coinsCountMax = 20;
    bool resizable = false;  // stretched to its placement's length when placed

    int patterntIndexInTrack = -1;  // index of the placement this instance realises
    PatternPosHolder patternData;

    // Straight-line distance between the markers' world positions, metres (0 without markers).
    float GetLength() const;
    // Remembers the placement, moves the pattern so that its start marker lies at
    // (x of the template, 0, startPositionZ) and, when resizable, stretches it to the placement's
    // end and derives the counts from the new length.
    void SetPatternInstanceData(int index, const PatternPosHolder& data);
    // Starts the coin pass, then the zombie pass, one object per frame.
    void SpawnAdditionalObjects();
    // Builds the placed objects of the pattern's layout under it, nearest the start first, the
    // first ones at once and the rest over the next frames, so that no frame builds a whole
    // pattern: `perSixtieth` objects per 1/60 s of game time (see FrameBudget).
    void BuildLayoutObjects(std::vector<PatternObject> objects, int perSixtieth);
    // A budget of `perSixtieth` per 1/60 s of game time for the current frame: `perSixtieth` at 60
    // frames a second or faster, proportionally more on a longer frame, so that the work goes at
    // the same pace in game time whatever the frame rate.
    static int FrameBudget(int perSixtieth);

    // Objects spawned into this pattern so far (both passes).
    int spawnedObjects() const { return m_spawned; }
    bool spawningFinished() const { return m_spawningFinished; }
    // False while placed objects of the layout are still to be built.
    bool layoutBuilt() const { return m_layoutBuilt; }

private:
    engine::Task SpawnPasses();
    engine::Task SpawnObjects(engine::Template pref, int count, glm::quat rotation);
    engine::Task BuildObjectsOverFrames(std::vector<PatternObject> objects, int perSixtieth);

    int m_spawned = 0;
    bool m_spawningFinished = false;
    bool m_layoutBuilt = true;
};

}  // namespace game
