#pragma once
// The track of one race: its length, number, bots and the ordered pattern placements. Stored as JSON
// under "currentTrackGeneratedData" so that retrying a track replays the same layout, and used in the
// design data as a hand-made track (TrackSettings::predefinedTrack).

#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace game {

// Pattern kinds of the generation rules. There is no 0.
enum class PatternType : int { Easy = 1, Hard = 2, Bonus = 3, BonusLevel = 4 };

struct GeneratedTrackData {
    // One placement of a pattern template along the track.
    struct PatternPosHolder {
        // -1 the empty filler, -10 the finish, 1..1000 ordinary patterns, above 1000 bonus patterns.
        int patternId = 0;
        float startPositionZ = 0.0f;  // world z of the pattern's start marker, metres
        float endPositionZ = 0.0f;    // world z of its end marker (for the filler: the end of the gap)
    };

    float trackLength = 0.0f;  // target length, metres along +z; the finish may end a little beyond
    int trackNum = 0;          // the profile's currentTrack when the track was made
    int botsCount = 0;         // 0 on a bonus level
    std::string botSettingsId;
    bool isBonusLevel = false;
    std::vector<PatternPosHolder> generatedTrack;  // in increasing z
};

ZR_JSON_RECORD(GeneratedTrackData::PatternPosHolder, patternId, startPositionZ, endPositionZ)
ZR_JSON_RECORD(GeneratedTrackData, trackLength, trackNum, botsCount, botSettingsId, isBonusLevel,
               generatedTrack)

using PatternPosHolder = GeneratedTrackData::PatternPosHolder;

}  // namespace game
