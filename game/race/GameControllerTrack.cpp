// GameController: choosing, loading and generating the track of the race.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/data/DB.h"
#include "game/data/DataCheck.h"
#include "game/profile/TryCatchPrefs.h"
#include "game/race/GameController.h"
#include "game/race/PatternLibrary.h"
#include "game/race/RaceProfile.h"
#include "game/services/UtilsCommon.h"

namespace game {

namespace {

// A stored or hand-made track beyond these is not something the game ever made.
constexpr std::size_t MAX_TRACK_PLACEMENTS = 1000;
constexpr int MAX_TRACK_BOTS = 64;
// Length of the empty stretch that stands in for a drawn pattern without a template, metres.
constexpr float MISSING_PATTERN_STAND_IN = 60.0f;

// Compares within a centimetre, because a length that has been through storage or arithmetic need
// not equal the design value bit for bit: 500.004 matches 500, 500.02 does not. An empty list
// matches nothing.
bool HasLength(const std::vector<float>& lengths, float length) {
    return std::any_of(lengths.begin(), lengths.end(), [&](float l) { return std::abs(l - length) < 0.01f; });
}

// Returns a pointer into `data`, valid as long as its list is not changed. The first entry wins if
// an id is repeated, and callers have to handle nullptr for an unknown id.
const TrackBotsSettings* FindBots(const JSONDataHolder& data, const std::string& id) {
    for (const auto& b : data.trackBotsSettings)
        if (b.id == id) return &b;
    return nullptr;
}

}  // namespace

// A record is used only when everything streaming and the bots will read from it makes sense:
// a finite, positive length below the world-shift distance, placements in increasing z that end
// with the finish and whose ids all have templates, a sane bot count with its settings.
bool GameController::ValidStoredTrack(const GeneratedTrackData& t, const char* what) const {
    auto reject = [&](const std::string& why) {
        engine::log::Errorf("{} is not used: {}", what, why);
        return false;
    };
    if (!std::isfinite(t.trackLength) || !(t.trackLength > 0.0f) ||
        t.trackLength > DATA_CHECK_MAX_TRACK_LENGTH)
        return reject(
            fmt::format("track length {} is outside 0..{} m", t.trackLength, DATA_CHECK_MAX_TRACK_LENGTH));
    if (t.generatedTrack.empty()) return reject("it has no placements");
    if (t.generatedTrack.size() > MAX_TRACK_PLACEMENTS)
        return reject(fmt::format("{} placements is more than a track can hold", t.generatedTrack.size()));
    if (t.botsCount < 0 || t.botsCount > MAX_TRACK_BOTS)
        return reject(fmt::format("bots count {} is outside 0..{}", t.botsCount, MAX_TRACK_BOTS));
    const JSONDataHolder* data = Design();
    // Settings are looked up only when there are bots, so a record with none, such as that of a
    // bonus race, passes without them.
    if (t.botsCount > 0 && (!data || !FindBots(*data, t.botSettingsId)))
        return reject(fmt::format("bot settings \"{}\" are not in the design data", t.botSettingsId));
    float lastEnd = -1e30f;
    for (const auto& p : t.generatedTrack) {
        // A start may lie up to a centimetre before the previous end, to absorb rounding: after an
        // end at 120.00, a start at 119.995 passes and one at 119.90 is refused. Gaps between
        // placements are allowed.
        if (!std::isfinite(p.startPositionZ) || !std::isfinite(p.endPositionZ) ||
            p.endPositionZ < p.startPositionZ || p.startPositionZ < lastEnd - 0.01f)
            return reject(fmt::format("placement of pattern {} at z {} overlaps or runs backwards",
                                      p.patternId, p.startPositionZ));
        lastEnd = p.endPositionZ;
        if (!engine::Resources::HasTemplate(PatternTypesHolder::GetPatternPrefPathById(p.patternId)))
            return reject(fmt::format("pattern id {} has no template", p.patternId));
    }
    // The end is tested apart from the track length, because generation can put the finish beyond
    // that length when the last pattern leaves too little room.
    if (lastEnd >= DISTANCE_TO_REPLACE_TO_BACK)
        return reject(fmt::format("it ends at z {}, beyond {} m", lastEnd, DISTANCE_TO_REPLACE_TO_BACK));
    if (t.generatedTrack.back().patternId != PatternTypesHolder::FINAL_PATTERN_ID)
        return reject("it does not end with the finish");
    return true;
}

engine::Task GameController::LoadOrGenerateCurrentPatternSequence() {
    const JSONDataHolder* data = Design();
    if (!data || !profile) {
        engine::log::Error("LoadOrGenerateCurrentPatternSequence: no design data or no profile");
        co_return;
    }
    const int currentTrack = profile->currentTrack();
    // Once the counter reaches the threshold, the stored and the hand-made track are both passed
    // over and a new track is drawn from the bonus settings.
    const bool isBonusLevel = profile->zombiesCounter() >= data->bonusSettings.zombiesCountToBonusLevel;

    if (!isBonusLevel) {
        // The stored track of this track number, as long as it still fits the design data.
        if (auto stored = TryCatchPrefs::LoadObject<GeneratedTrackData>(CURRENT_TRACK_GENERATED_DATA_KEY);
            stored && stored->trackNum == currentTrack) {
            const TrackSettings* settings = dbManager ? dbManager->GetTrackSettings(currentTrack) : nullptr;
            // The length of a hand-made track need not be among the drawn lengths, so it is
            // compared on its own; otherwise its stored copy would be refused.
            const bool predefinedLength =
                settings && settings->predefinedTrack &&
                std::abs(settings->predefinedTrack->trackLength - stored->trackLength) < 0.01f;
            // Bonus lengths count as well: a bonus race saves its record under the same key and
            // resets the counter, so a later call for the same track number can meet it here.
            const bool knownLength =
                predefinedLength ||
                HasLength(data->patternsCommonSettings.trackLengths, stored->trackLength) ||
                HasLength(data->patternsBonusSettings.trackLengths, stored->trackLength);
            if (!knownLength)
                engine::log::Errorf(
                    "The stored track is not used: its length {} is no longer in the design data",
                    stored->trackLength);
            else if (ValidStoredTrack(*stored, "The stored track")) {
                m_track = std::move(*stored);
                // The record names its patterns by id only, so their templates are loaded here;
                // generation fills the same map as it draws.
                co_await PreloadObstaclePrefs();
                co_return;
            }
        }
        // A hand-made track for this track number.
        const TrackSettings* settings = dbManager ? dbManager->GetTrackSettings(currentTrack) : nullptr;
        if (settings && settings->predefinedTrack && !settings->predefinedTrack->generatedTrack.empty() &&
            settings->predefinedTrack->trackLength > 0.0f &&
            ValidStoredTrack(*settings->predefinedTrack, "The hand-made track")) {
            m_track = *settings->predefinedTrack;
            TryCatchPrefs::SaveObject(CURRENT_TRACK_GENERATED_DATA_KEY, m_track);
            co_await PreloadObstaclePrefs();
            co_return;
        }
    }

    // Generation set-up.
    m_track = GeneratedTrackData{};
    if (isBonusLevel) profile->SetZombiesCounter(0);
    const PatternsCommonSettings& rules =
        isBonusLevel ? data->patternsBonusSettings : data->patternsCommonSettings;
    m_track.isBonusLevel = isBonusLevel;
    const PatternTypesOrder typesOrder = UtilsCommon::GetRandom(rules.patternTypesOrders);
    std::vector<PatternTypesSequentCounts> matching;
    // One index walks both lists later, so only count lists as long as the chosen order qualify:
    // an order of 3 types is not paired with 2 counts.
    for (const auto& s : rules.patternTypesSequents)
        if (s.typeSequentCounts.size() == typesOrder.typesOrder.size()) matching.push_back(s);
    const PatternTypesSequentCounts typesSequence = UtilsCommon::GetRandom(matching);
    if (typesOrder.typesOrder.empty() || typesSequence.typeSequentCounts.empty() ||
        rules.trackLengths.empty()) {
        // Nothing to draw from: the design check reports this; the race gets a bare finish.
        engine::log::Error("Track generation: the design data has no pattern order, counts or track lengths");
    }
    // k picks both the length and the bot settings, so the two design lists have to run in
    // parallel.
    const int k = engine::Random::Range(0, static_cast<int>(rules.trackLengths.size()));
    std::string botSettingsId = "easyBots";
    try {
        // at() throws when the bot list is shorter than the list of lengths; the default id then
        // stays in place.
        botSettingsId = rules.botsSettingsByTrackLength.at(static_cast<std::size_t>(k));
    } catch (const std::exception& e) {
        engine::log::Exception(e);
    }
    // With no lengths the value is 0, so a pattern starting at z 0 or beyond cannot fit and the
    // first turn of the loop goes straight to the finish.
    m_track.trackLength = rules.trackLengths.empty() ? 0.0f : rules.trackLengths[static_cast<std::size_t>(k)];
    m_track.trackNum = currentTrack;
    m_track.generatedTrack.clear();
    // The z where the next pattern starts. With the marker at z 10 and a first distance of 50, the
    // first pattern starts at 60.
    float currentZ =
        (spawnCarRoadMarker ? spawnCarRoadMarker->position().z : 0.0f) + rules.firstObstaclePatternDistance;
    std::size_t currentPatternTypeIndex = 0;
    int currentPatternSequenceIndex = 0;
    std::map<int, int> usedPatterns;
    const int useLimit = rules.maxSamePatternUse;
    const std::size_t typeCount = typesOrder.typesOrder.size();

    // Pattern loop: one pattern per frame.
    while (true) {
        PatternType currentPatternType = PatternType::Easy;
        if (typeCount > 0 && typesSequence.typeSequentCounts.size() == typeCount) {
            if (currentPatternSequenceIndex < typesSequence.typeSequentCounts[currentPatternTypeIndex]) {
                ++currentPatternSequenceIndex;
            } else {
                currentPatternSequenceIndex = 0;
                currentPatternTypeIndex = (currentPatternTypeIndex + 1) % typeCount;
            }
            currentPatternType = typesOrder.typesOrder[currentPatternTypeIndex];
        }
        const PatternTypesHolder* holder = nullptr;
        for (const auto& h : data->patterns)
            if (h.patternType == currentPatternType) {
                holder = &h;
                break;
            }
        // Ids already drawn maxSamePatternUse times drop out: with a limit of 2, an id drawn twice
        // is not offered a third time.
        std::vector<int> candidates;
        if (holder)
            for (int id : holder->patternIds) {
                auto used = usedPatterns.find(id);
                if (used == usedPatterns.end() || used->second < useLimit) candidates.push_back(id);
            }
        int id = UtilsCommon::GetRandom(candidates);
        // Counted before the template is looked up, so an id without one uses up its limit too.
        usedPatterns[id] += 1;
        engine::Template pref;
        const std::string path = PatternTypesHolder::GetPatternPrefPathById(id);
        if (engine::Resources::HasTemplate(path)) pref = engine::Resources::Load(path);
        float len = 0.0f;
        if (pref) {
            patternsPrefToUseByIds.try_emplace(id, pref);
            len = PatternLibrary::LengthOf(pref);
        } else {
            // A design id without a template: an empty stretch keeps the track going.
            engine::log::Errorf(
                "Track generation: pattern id {} has no template \"{}\"; an empty stretch is used", id, path);
            id = PatternTypesHolder::EMPTY_PATTERN_ID;
            len = MISSING_PATTERN_STAND_IN;
        }

        // On a 500 m track a 60 m pattern starting at 430 ends at 490 and is placed. Starting at
        // 450 it would end at 510, so it is dropped and the finish follows; no shorter pattern is
        // tried.
        const bool fits = currentZ + len < m_track.trackLength;
        if (fits) {
            m_track.generatedTrack.push_back({id, currentZ, currentZ + len});
            if (id == PatternTypesHolder::EMPTY_PATTERN_ID)
                patternsPrefToUseByIds.try_emplace(
                    id, engine::Resources::Load(PatternTypesHolder::GetPatternPrefPathById(id)));
            currentZ += len + DISTANCE_AFTER_OBSTACLE_PATTERN;
        } else {
            // The finish is moved back to end exactly at the track length if there is room. On a
            // 500 m track with a 40 m finish the limit is 460: from 400 an empty pattern covers
            // 400 to 460, from 440 the 20 m stay bare, and from 470 the finish runs from 470 to
            // 510.
            const float finishLength = PatternLibrary::LengthOf(finalObstaclePatternPref);
            const float finishLimit = m_track.trackLength - finishLength;
            float finishStart = currentZ;
            if (currentZ <= finishLimit) {
                if (finishLimit - currentZ > 30.0f) {
                    m_track.generatedTrack.push_back(
                        {PatternTypesHolder::EMPTY_PATTERN_ID, currentZ, finishLimit});
                    patternsPrefToUseByIds.try_emplace(
                        PatternTypesHolder::EMPTY_PATTERN_ID,
                        engine::Resources::Load(PatternTypesHolder::GetPatternPrefPathById(
                            PatternTypesHolder::EMPTY_PATTERN_ID)));
                }
                finishStart = finishLimit;
            }
            m_track.generatedTrack.push_back(
                {PatternTypesHolder::FINAL_PATTERN_ID, finishStart, finishStart + finishLength});
            patternsPrefToUseByIds.try_emplace(PatternTypesHolder::FINAL_PATTERN_ID,
                                               finalObstaclePatternPref);
            co_await engine::NextFrame();
            break;
        }
        co_await engine::NextFrame();
    }

    // Finishing the record.
    const TrackBotsSettings* bots = FindBots(*data, botSettingsId);
    if (isBonusLevel)
        m_track.botsCount = 0;
    else if (bots)
        m_track.botsCount = engine::Random::Range(bots->minBotsCount, bots->maxBotsCount);
    else
        engine::log::Errorf("Track generation: there are no bot settings \"{}\"; the race has no bots",
                            botSettingsId);
    m_track.botSettingsId = botSettingsId;
    // Saved after the last wait of the loop, so a generation stopped halfway leaves the earlier
    // record untouched.
    TryCatchPrefs::SaveObject(CURRENT_TRACK_GENERATED_DATA_KEY, m_track);
    // The profile is saved after the record, and the counter reset made before the loop for a
    // bonus race goes with it.
    profile->SaveUserDataLocalAndOnCloud();
}

// Puts the template of each pattern in m_track into the shared map, with a frame between loads to
// spread the cost. Ids already in the map are skipped without waiting, so 12 placements of 5 new
// patterns take 5 waits, not 12.
engine::Task GameController::PreloadObstaclePrefs() {
    for (std::size_t i = 0; i < m_track.generatedTrack.size(); ++i) {
        const int id = m_track.generatedTrack[i].patternId;
        if (patternsPrefToUseByIds.count(id)) continue;
        patternsPrefToUseByIds[id] = engine::Resources::Load(PatternTypesHolder::GetPatternPrefPathById(id));
        co_await engine::NextFrame();
    }
}

}  // namespace game
