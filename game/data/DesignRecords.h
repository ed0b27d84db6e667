#pragma once
// The records of the design file "DB/dictionaries": every key is the field name letter for letter,
// missing keys keep the defaults written here, unknown keys are ignored. Read-only after loading.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "game/data/CarUpgrade.h"
#include "game/data/GeneratedTrackData.h"

namespace game {

// A colour as the file writes it: floats in 0..1.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};
ZR_JSON_RECORD(Rgba, r, g, b, a)

// One entry of a car's collision limits (how the race picks an entry by track number is the race
// controller's rule).
struct CollisionsToLooseHolder {
    int maxTrackNum = 0;
    int collisionsToStartLoosing = 0;  // from this many obstacle hits on, the bots are strengthened
    int collisionsToLoose = 0;         // at this many, the bots are set to beat the player
};
ZR_JSON_RECORD(CollisionsToLooseHolder, maxTrackNum, collisionsToStartLoosing, collisionsToLoose)

struct CarMeta {
    int id = 0;
    std::string prefabPath;  // resource path of the car's object template
    int guiNum = 0;          // position in the car shop, ascending
    std::string name;        // shown in the shop, not localized
    int gemsCost = 0;
    int adCost = 0;                // total rewarded ads watched that unlock the car
    int firstPlacePointsCost = 0;  // <= 0: cannot be unlocked with points
    int defaultColorId = 0;
    std::vector<CollisionsToLooseHolder> collisionsToLoose;  // ascending maxTrackNum; may be empty
};
ZR_JSON_RECORD(CarMeta, id, prefabPath, guiNum, name, gemsCost, adCost, firstPlacePointsCost, defaultColorId,
               collisionsToLoose)

struct BonusSettings {
    float magnetDuration = 0.0f;        // seconds
    float magnetForAdDuration = 0.0f;   // seconds
    float coinCoinsBonus = 0.0f;        // race coins per coin, before the coin multiplier
    float zombieCoinsBonus = 0.0f;      // race coins per zombie
    float turn360CoinsBonus = 0.0f;     // race coins per 360-degree turn
    float shieldDuration = 0.0f;        // seconds
    float nitroDuration = 0.0f;         // seconds
    float nitroAddMaxSpeed = 0.0f;      // km/h
    float nitroAddAcceleration = 0.0f;  // km/h per second
    int zombiesCountToBonusLevel = 0;
};
ZR_JSON_RECORD(BonusSettings, magnetDuration, magnetForAdDuration, coinCoinsBonus, zombieCoinsBonus,
               turn360CoinsBonus, shieldDuration, nitroDuration, nitroAddMaxSpeed, nitroAddAcceleration,
               zombiesCountToBonusLevel)

// A cycle of pattern types; one is drawn per track.
struct PatternTypesOrder {
    std::vector<PatternType> typesOrder;
};
ZR_JSON_RECORD(PatternTypesOrder, typesOrder)

// Block lengths for a cycle of the same number of types.
struct PatternTypesSequentCounts {
    std::vector<int> typeSequentCounts;
};
ZR_JSON_RECORD(PatternTypesSequentCounts, typeSequentCounts)

// Track-generation rules (one set for ordinary tracks, one for bonus levels).
struct PatternsCommonSettings {
    std::vector<PatternTypesOrder> patternTypesOrders;
    std::vector<PatternTypesSequentCounts> patternTypesSequents;
    std::vector<float> trackLengths;                     // metres; one is drawn per track
    std::vector<std::string> botsSettingsByTrackLength;  // parallel to trackLengths
    float firstObstaclePatternDistance = 0.0f;           // metres from the car's start marker
    int maxSamePatternUse = 0;                           // uses of one pattern id per track
};
ZR_JSON_RECORD(PatternsCommonSettings, patternTypesOrders, patternTypesSequents, trackLengths,
               botsSettingsByTrackLength, firstObstaclePatternDistance, maxSamePatternUse)

// The pattern template ids of one type.
struct PatternTypesHolder {
    static constexpr int FINAL_PATTERN_ID = -10;
    static constexpr int EMPTY_PATTERN_ID = -1;

    PatternType patternType = PatternType::Easy;
    std::vector<int> patternIds;

    // Resource path of a pattern template: "Obstacles/Patterns/Pattern007", ".../PatternBonus003" for
    // id 1003, ".../PatternEmpty" for -1 and ".../PatternFinal" for -10.
    static std::string GetPatternPrefPathById(int id);
};
ZR_JSON_RECORD(PatternTypesHolder, patternType, patternIds)

// A range of track numbers, both ends included.
struct Tracks {
    int minLvl = 0;
    int maxLvl = 0;
    std::string settingsId;  // id of a TrackSettings entry
};
ZR_JSON_RECORD(Tracks, minLvl, maxLvl, settingsId)

struct TrackSettings {
    std::string id;
    std::optional<GeneratedTrackData> predefinedTrack;  // a hand-made track, used instead of generating
    std::string botSettingsId;                          // kept in the file; the game does not read it
};
// Written by hand for the optional hand-made track: absent or null in the file leaves it absent.
template <class BasicJsonType>
inline void to_json(BasicJsonType& j, const TrackSettings& v) {
    j = BasicJsonType::object();
    j["id"] = v.id;
    if (v.predefinedTrack)
        j["predefinedTrack"] = *v.predefinedTrack;
    else
        j["predefinedTrack"] = nullptr;
    j["botSettingsId"] = v.botSettingsId;
}
template <class BasicJsonType>
inline void from_json(const BasicJsonType& j, TrackSettings& v) {
    if (!j.is_object())
        throw nlohmann::detail::type_error::create(
            302, "type must be object, but is " + std::string(j.type_name()), &j);
    if (auto it = j.find("id"); it != j.end()) it->get_to(v.id);
    if (auto it = j.find("predefinedTrack"); it != j.end() && !it->is_null()) {
        GeneratedTrackData track;
        from_json(*it, track);
        v.predefinedTrack = std::move(track);
    }
    if (auto it = j.find("botSettingsId"); it != j.end()) it->get_to(v.botSettingsId);
}

struct TrackBotsSettings {
    std::string id;
    int minBotsCount = 0;  // bots drawn in [minBotsCount, maxBotsCount)
    int maxBotsCount = 0;
    float minSpeedCoef = 0.0f;  // bots' top speed as a part of the player's base top speed
    float maxSpeedCoef = 0.0f;
    float maxTrackPartToSpawn = 0.0f;      // farthest spawn, as a part of the track length
    float maxSpawnBotNoiseMeters = 20.0f;  // spawn spread, metres either way
};
ZR_JSON_RECORD(TrackBotsSettings, id, minBotsCount, maxBotsCount, minSpeedCoef, maxSpeedCoef,
               maxTrackPartToSpawn, maxSpawnBotNoiseMeters)

struct CarColor {
    int id = 0;
    int adCost = 0;  // rewarded ads to watch to unlock the colour for one car
    Rgba color;      // paint of the car body
};
ZR_JSON_RECORD(CarColor, id, adCost, color)

struct CommonSettings {
    int unlockedByDefaultCarId = 1;
    int afterRaceWatchAdMultiplyer = 3;
    int firstPlaceHardMoneyReward = 30;  // gems
    int lostPlaceHardMoneyReward = 20;   // gems
    int firstPlaceUnlockCarPoints = 0;
    int firstPlaceAdditionalPointsByAdToUnlockCarPoints = 0;
    float noThanksDelayButton = 1.5f;  // seconds
    int assetBundlesVersion = 1;
    std::string androidAssetBundlesURL;
    std::string iosAssetBundlesURL;
    std::string winAssetBundlesURL;
    std::string openFBLinkURL;
    std::string openApplicationInStoreFBURL;
    std::string openApplicationInStoreIOSURL;
    std::string openApplicationInStoreAndroidURL;  // opened by the rate-us panel
    std::string openTermsOfUseURL;
    std::string openPrivacyPoliciesURL;
    float botSpeedDebuffOnPlayerSpeedBuff = 0.0f;  // bots' speed factor on the track of a speed purchase
};
ZR_JSON_RECORD(CommonSettings, unlockedByDefaultCarId, afterRaceWatchAdMultiplyer, firstPlaceHardMoneyReward,
               lostPlaceHardMoneyReward, firstPlaceUnlockCarPoints,
               firstPlaceAdditionalPointsByAdToUnlockCarPoints, noThanksDelayButton, assetBundlesVersion,
               androidAssetBundlesURL, iosAssetBundlesURL, winAssetBundlesURL, openFBLinkURL,
               openApplicationInStoreFBURL, openApplicationInStoreIOSURL, openApplicationInStoreAndroidURL,
               openTermsOfUseURL, openPrivacyPoliciesURL, botSpeedDebuffOnPlayerSpeedBuff)

// Not in the file: the per-bot plan that the race controller derives from TrackBotsSettings.
struct BotSettings {
    float spawnBotPositionTrackPart = 0.0f;  // spawn position as a part of the track length
    std::string botPrefabName;               // empty: a car model is drawn at spawn
    float botMaxSpeedPartOfPlayerSpeed = 0.0f;
    float maxForwardDistance = 200.0f;  // metres
    float maxBackDistance = 200.0f;     // metres
};

// The root of the design file.
struct JSONDataHolder {
    std::vector<CarMeta> cars;
    std::vector<CarUpgrade> carUpgrades;
    BonusSettings bonusSettings;
    PatternsCommonSettings patternsCommonSettings;
    PatternsCommonSettings patternsBonusSettings;
    std::vector<PatternTypesHolder> patterns;
    std::vector<Tracks> tracks;
    std::vector<TrackSettings> trackSettings;
    std::vector<TrackBotsSettings> trackBotsSettings;
    std::vector<CarColor> carColors;
    CommonSettings commonSettings;  // present with its defaults even when the file omits it
};
ZR_JSON_RECORD(JSONDataHolder, cars, carUpgrades, bonusSettings, patternsCommonSettings,
               patternsBonusSettings, patterns, tracks, trackSettings, trackBotsSettings, carColors,
               commonSettings)

}  // namespace game
