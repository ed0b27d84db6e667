/*
 * Looks for mistakes in the design data and describes them as lines of text, carrying on after a
 * problem so that one run shows as many as it can. Checker walks the parsed root record; its
 * checks append to one shared list, from which Run drops the repeats. CheckDesignText puts the
 * parser in front of that, and CheckPatternFolder compares the pattern ids in the data with the
 * layout files on disk. RunDataCheck joins both passes for a console run: it prints what they
 * found and returns 0 only when there is nothing to report.
 */
#include "game/data/DataCheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Format.h"
#include "engine/core/Resources.h"
#include "game/data/DB.h"
#include "game/race/PatternLayout.h"

namespace game {

namespace {

// Together with DATA_CHECK_MIN_PATTERN_LENGTH this makes the shortest step from one placement to
// the next, from which CheckCapacity works out how many patterns a track can hold.
constexpr float PATTERN_GAP = 40.0f;  // metres after every placed pattern

// Keeps only a reference to the data, so the record must outlive the checker. A problem found by
// one check does not stop the next, so each check has to cope with values that another one
// rejects, such as empty lists or lengths out of range.
class Checker {
public:
    explicit Checker(const JSONDataHolder& d) : data(d) {}

    // Meant for one call per object: problems is not cleared and its strings are moved out. The
    // order of the checks only decides the order of the report.
    std::vector<std::string> Run() {
        CheckCars();
        CheckColors();
        CheckUpgrades();
        CheckBonusSettings();
        CheckRules("patternsCommonSettings", data.patternsCommonSettings);
        CheckRules("patternsBonusSettings", data.patternsBonusSettings);
        CheckPatternHolders();
        CheckTracks();
        CheckBots();
        // One line per problem, however many rules lead to it.
        std::vector<std::string> unique;
        // The set only answers whether a line was seen before; the vector keeps the lines in the
        // order they were found. insert copies the line, so moving it afterwards leaves the set
        // intact.
        std::set<std::string> seen;
        for (auto& p : problems)
            if (seen.insert(p).second) unique.push_back(std::move(p));
        return unique;
    }

private:
    void Problem(std::string line) { problems.push_back(std::move(line)); }

    // Keys are turned into text, so number ids and string ids share one implementation. The report
    // comes when a count reaches exactly 2, so an id used three times still gives one line.
    template <class T, class Key>
    void CheckUnique(const std::vector<T>& list, const char* what, Key key) {
        std::map<std::string, int> seen;
        for (const auto& item : list) {
            std::ostringstream s;
            s << key(item);
            if (++seen[s.str()] == 2)
                Problem(std::string(what) + ": id " + s.str() + " is used more than once");
        }
    }

    bool ColorExists(int id) const {
        return std::any_of(data.carColors.begin(), data.carColors.end(),
                           [&](const CarColor& c) { return c.id == id; });
    }
    bool BotsExist(const std::string& id) const {
        return std::any_of(data.trackBotsSettings.begin(), data.trackBotsSettings.end(),
                           [&](const TrackBotsSettings& b) { return b.id == id; });
    }
    // The first holder of the type, or nullptr when there is none, which callers must test before
    // they read patternIds.
    const PatternTypesHolder* Holder(PatternType type) const {
        for (const auto& h : data.patterns)
            if (h.patternType == type) return &h;
        return nullptr;
    }

    void CheckCars() {
        if (data.cars.empty()) Problem("cars: the list is empty");
        CheckUnique(data.cars, "cars", [](const CarMeta& c) { return c.id; });
        for (const auto& car : data.cars) {
            const std::string name = "cars: car " + std::to_string(car.id);
            if (car.prefabPath.empty()) Problem(name + " has no prefabPath");
            if (car.gemsCost < 0)
                Problem(name + " has the negative gemsCost " + std::to_string(car.gemsCost));
            if (car.adCost < 0) Problem(name + " has the negative adCost " + std::to_string(car.adCost));
            if (!ColorExists(car.defaultColorId))
                Problem(name + " has defaultColorId " + std::to_string(car.defaultColorId) +
                        ", which names no carColors entry");
            // Starts at 1 because each entry is compared with the one before it; a list of none or
            // one passes. Equal neighbours pass too: 5, 10, 10 is accepted, while 5, 3 is
            // reported.
            for (std::size_t i = 1; i < car.collisionsToLoose.size(); ++i) {
                if (car.collisionsToLoose[i].maxTrackNum < car.collisionsToLoose[i - 1].maxTrackNum)
                    Problem(name + ": collisionsToLoose is not in ascending maxTrackNum");
            }
        }
        const int defaultCar = data.commonSettings.unlockedByDefaultCarId;
        // none_of is true for an empty list, so data without cars gets this line as well as the
        // one about the empty list.
        if (std::none_of(data.cars.begin(), data.cars.end(),
                         [&](const CarMeta& c) { return c.id == defaultCar; }))
            Problem("commonSettings: unlockedByDefaultCarId " + std::to_string(defaultCar) + " names no car");
    }

    void CheckColors() {
        if (data.carColors.empty()) Problem("carColors: the list is empty; at least one colour is needed");
        CheckUnique(data.carColors, "carColors", [](const CarColor& c) { return c.id; });
        for (const auto& c : data.carColors) {
            const std::pair<const char*, float> parts[] = {
                {"r", c.color.r}, {"g", c.color.g}, {"b", c.color.b}, {"a", c.color.a}};
            // The test asks for "not inside the range" instead of "below or above", because NaN
            // fails both comparisons and would otherwise slip through.
            for (auto [part, v] : parts)
                if (!(v >= 0.0f && v <= 1.0f))
                    Problem("carColors: colour " + std::to_string(c.id) + " has " + part + " " + Num(v) +
                            ", outside 0..1");
        }
    }

    void CheckUpgrades() {
        // DB::GetCarUpgrade returns the first curve of a type and nullptr when there is none, so
        // each known type should occur exactly once: a second curve would never be read through
        // it.
        for (UpgradeType type : {UpgradeType::Speed, UpgradeType::Coins, UpgradeType::StartBoost}) {
            const int typeNum = static_cast<int>(type);
            const auto count = std::count_if(data.carUpgrades.begin(), data.carUpgrades.end(),
                                             [&](const CarUpgrade& u) { return u.type == type; });
            if (count == 0) Problem("carUpgrades: no curve of type " + std::to_string(typeNum));
            if (count > 1) Problem("carUpgrades: more than one curve of type " + std::to_string(typeNum));
        }
        for (const auto& u : data.carUpgrades) {
            const int typeNum = static_cast<int>(u.type);
            // The type is read as a plain number and can lie outside the enum. Such a curve gets
            // this one line and its values are not looked at further.
            if (typeNum < 0 || typeNum > 2) {
                Problem("carUpgrades: a curve has the unknown type " + std::to_string(typeNum) +
                        " (0 top speed, 1 coins, 2 start boost)");
                continue;
            }
            const std::string name = "carUpgrades: curve of type " + std::to_string(typeNum);
            if (u.minLvlCoinPrice < 0 || u.maxLvlCoinPrice < 0)
                Problem(name + " has a negative coin price (minLvlCoinPrice " +
                        std::to_string(u.minLvlCoinPrice) + ", maxLvlCoinPrice " +
                        std::to_string(u.maxLvlCoinPrice) + ")");
            // With a single level CarUpgrade::Interpolate has no span and goes straight to the
            // maxLvl value, so the minLvl values would have no effect.
            if (u.maxLvl < 2)
                Problem(name + " has maxLvl " + std::to_string(u.maxLvl) + "; at least 2 is needed");
            // Interpolate clamps its result to minVal..maxVal and so relies on the pair being in
            // order. With 50 and 10 swapped round, the halfway value 30 lies below minVal and
            // would come out as 50. Equal ends are fine and give a flat curve.
            auto pair = [&](const char* what, int minVal, int maxVal) {
                if (minVal > maxVal)
                    Problem(name + ": minLvl" + what + " " + std::to_string(minVal) + " is above maxLvl" +
                            what + " " + std::to_string(maxVal));
            };
            pair("CoinPrice", u.minLvlCoinPrice, u.maxLvlCoinPrice);
            pair("AddTopSpeedValue", u.minLvlAddTopSpeedValue, u.maxLvlAddTopSpeedValue);
            pair("AddAccelerationValue", u.minLvlAddAccelerationValue, u.maxLvlAddAccelerationValue);
            pair("MultiplyCoinsValue", u.minLvlMultiplyCoinsValue, u.maxLvlMultiplyCoinsValue);
            pair("GuiValue", u.minLvlGuiValue, u.maxLvlGuiValue);
            // A trial run with the number 1. In the game GetGuiValueForLvl catches the same
            // failure and shows the plain number, so a bad format is easy to overlook there.
            try {
                (void)engine::Format(u.guiValueFormat, 1);
            } catch (const std::exception& e) {
                Problem(name + ": guiValueFormat \"" + u.guiValueFormat +
                        "\" cannot be applied: " + e.what());
            }
        }
    }

    void CheckBonusSettings() {
        const auto& b = data.bonusSettings;
        if (b.zombiesCountToBonusLevel <= 0)
            Problem("bonusSettings: zombiesCountToBonusLevel must be above 0");
        const std::pair<const char*, float> durations[] = {{"magnetDuration", b.magnetDuration},
                                                           {"magnetForAdDuration", b.magnetForAdDuration},
                                                           {"shieldDuration", b.shieldDuration},
                                                           {"nitroDuration", b.nitroDuration}};
        // Zero is accepted as a duration. The negated comparison also reports NaN.
        for (auto [field, v] : durations)
            if (!(v >= 0.0f))
                Problem(std::string("bonusSettings: ") + field + " is " + Num(v) +
                        "; a duration cannot be negative");
    }

    // Runs once for the ordinary rules and once for the bonus rules; name starts each line, so
    // that the reader can tell which of the two is meant.
    void CheckRules(const std::string& name, const PatternsCommonSettings& rules) {
        if (rules.patternTypesOrders.empty()) Problem(name + ": patternTypesOrders is empty");
        if (rules.trackLengths.empty()) Problem(name + ": trackLengths is empty");
        if (rules.maxSamePatternUse <= 0) Problem(name + ": maxSamePatternUse must be above 0");
        // Only a shortage is a problem. Surplus entries are accepted, but the ids in them must
        // still exist.
        if (rules.botsSettingsByTrackLength.size() < rules.trackLengths.size())
            Problem(name + ": botsSettingsByTrackLength has fewer entries than trackLengths");
        for (const auto& id : rules.botsSettingsByTrackLength) {
            if (!BotsExist(id))
                Problem(name + ": botsSettingsByTrackLength names \"" + id +
                        "\", which is no trackBotsSettings id");
        }
        for (float length : rules.trackLengths) {
            if (!(length > 0.0f))
                Problem(name + ": trackLengths holds " + Num(length) + "; lengths must be above 0");
            // The limit itself is already too long: a length must be strictly below it.
            if (length >= DATA_CHECK_MAX_TRACK_LENGTH)
                Problem(name + ": trackLengths holds " + Num(length) + "; tracks must stay below " +
                        Num(DATA_CHECK_MAX_TRACK_LENGTH) + " m");
        }
        for (std::size_t o = 0; o < rules.patternTypesOrders.size(); ++o) {
            const auto& order = rules.patternTypesOrders[o].typesOrder;
            const std::string orderName = name + ": patternTypesOrders[" + std::to_string(o) + "]";
            if (order.empty()) {
                Problem(orderName + " is empty");
                continue;
            }
            // Count lists are matched to a type order by size alone: an order of three types needs
            // at least one list with three counts. CheckCapacity then pairs the two by position.
            const bool hasCounts =
                std::any_of(rules.patternTypesSequents.begin(), rules.patternTypesSequents.end(),
                            [&](const PatternTypesSequentCounts& s) {
                                return s.typeSequentCounts.size() == order.size();
                            });
            if (!hasCounts)
                Problem(orderName + " has " + std::to_string(order.size()) +
                        " types, but no patternTypesSequents entry has that many counts");
            // The number comes from the file, so it may be no known type. The else keeps an
            // unknown type from being reported a second time as one without ids.
            for (PatternType type : order) {
                const int t = static_cast<int>(type);
                if (t < 1 || t > 4)
                    Problem(orderName + " holds the unknown pattern type " + std::to_string(t));
                else if (!Holder(type) || Holder(type)->patternIds.empty())
                    Problem(orderName + " uses pattern type " + std::to_string(t) +
                            ", but patterns has no ids for it");
            }
            // Without a count list of the right size there is nothing to walk, and that has just
            // been reported.
            if (hasCounts) CheckCapacity(orderName, rules, order);
        }
        for (const auto& s : rules.patternTypesSequents)
            for (int c : s.typeSequentCounts)
                if (c < 0)
                    Problem(name + ": patternTypesSequents holds the negative count " + std::to_string(c));
    }

    // Enough distinct ids per type for the longest track under the use limit: walk the type cursor
    // over the most patterns the longest track can hold and count the uses of each type.
    void CheckCapacity(const std::string& orderName, const PatternsCommonSettings& rules,
                       const std::vector<PatternType>& order) {
        // CheckRules reports both cases itself. Leaving here also keeps max_element from returning
        // the end of an empty list, which must not be dereferenced.
        if (rules.trackLengths.empty() || rules.maxSamePatternUse <= 0) return;
        const float longest = *std::max_element(rules.trackLengths.begin(), rules.trackLengths.end());
        // A length out of range is reported on its own; the counts it would need mean nothing.
        if (!(longest < DATA_CHECK_MAX_TRACK_LENGTH)) return;
        // The patterned stretch, held to 0..the longest accepted length: a length beyond that is
        // reported on its own, and must not make this walk run for billions of placements.
        float span = longest - rules.firstObstaclePatternDistance;
        // Covers a first pattern that starts beyond the longest track, and also a NaN distance,
        // which could not be converted to int below.
        if (!(span > 0.0f)) span = 0.0f;
        span = std::min(span, DATA_CHECK_MAX_TRACK_LENGTH);
        // An upper bound, as it takes every pattern to be of the shortest length. If that were 20
        // m, a step would be 60 m, and a span of 1000 m would give ceil(16.67) = 17 slots.
        const int slots = static_cast<int>(std::ceil(span / (DATA_CHECK_MIN_PATTERN_LENGTH + PATTERN_GAP)));
        std::map<PatternType, int> worst;  // the most uses of each type over the matching count lists
        for (const auto& seq : rules.patternTypesSequents) {
            // Equal sizes are what make typeSequentCounts[typeIndex] valid in the walk, since
            // typeIndex wraps at order.size().
            if (seq.typeSequentCounts.size() != order.size()) continue;
            std::map<PatternType, int> uses;
            std::size_t typeIndex = 0;
            int seqIndex = 0;
            for (int i = 0; i < slots; ++i) {
                // The step that moves the cursor on also places a pattern of the new type. Counts
                // 2, 1 for types A, B therefore give A A B B A A A B B: after the opening run, a
                // type gets its count plus one. A count of 0 still yields one pattern per round.
                if (seqIndex < seq.typeSequentCounts[typeIndex]) {
                    ++seqIndex;
                } else {
                    seqIndex = 0;
                    typeIndex = (typeIndex + 1) % order.size();
                }
                // Counted by type and not by position, so a type that appears twice in the order
                // has both runs added up.
                ++uses[order[typeIndex]];
            }
            // The lists are alternatives, so their uses are not summed: the greatest need of each
            // type is kept.
            for (const auto& [type, count] : uses) worst[type] = std::max(worst[type], count);
        }
        for (const auto& [type, count] : worst) {
            const auto* holder = Holder(type);
            // A type without ids is reported by CheckRules; a capacity of 0 would only repeat it.
            if (!holder || holder->patternIds.empty()) continue;
            // The cast comes before the multiplication, so a huge maxSamePatternUse cannot
            // overflow int. Five ids with a limit of 3 cover 15 placements, so a need of 17 is
            // reported.
            const long long capacity =
                static_cast<long long>(holder->patternIds.size()) * rules.maxSamePatternUse;
            if (capacity < count)
                Problem(orderName + ": the longest track can need " + std::to_string(count) +
                        " patterns of type " + std::to_string(static_cast<int>(type)) + ", but its " +
                        std::to_string(holder->patternIds.size()) + " ids allow only " +
                        std::to_string(capacity) + " under maxSamePatternUse");
        }
    }

    void CheckPatternHolders() {
        // One set for all holders, so an id is caught both when one type lists it twice and when
        // two types share it.
        std::set<int> ids;
        for (const auto& h : data.patterns) {
            const int t = static_cast<int>(h.patternType);
            for (int id : h.patternIds) {
                if (!ids.insert(id).second)
                    Problem("patterns: pattern id " + std::to_string(id) + " is listed more than once");
                const bool bonusId = id > 1000;
                // The boundary belongs to the ordinary types: 1000 fits them and 1001 fits only
                // bonus levels. Zero and negative ids, such as the finish pattern's -10, fit
                // neither and must not be listed here.
                if (h.patternType == PatternType::BonusLevel ? !bonusId : (id < 1 || bonusId))
                    Problem("patterns: id " + std::to_string(id) + " does not fit pattern type " +
                            std::to_string(t) + " (1..1000 for ordinary types, above 1000 for bonus levels)");
            }
        }
        std::set<int> types;
        for (const auto& h : data.patterns)
            if (!types.insert(static_cast<int>(h.patternType)).second)
                Problem("patterns: pattern type " + std::to_string(static_cast<int>(h.patternType)) +
                        " has more than one holder; only the first is used");
    }

    void CheckTracks() {
        if (data.tracks.empty()) Problem("tracks: the list is empty; at least one range is needed");
        CheckUnique(data.trackSettings, "trackSettings", [](const TrackSettings& t) { return t.id; });
        for (std::size_t i = 0; i < data.tracks.size(); ++i) {
            const auto& range = data.tracks[i];
            const std::string name = "tracks[" + std::to_string(i) + "]";
            if (range.minLvl > range.maxLvl)
                Problem(name + ": minLvl " + std::to_string(range.minLvl) + " is above maxLvl " +
                        std::to_string(range.maxLvl) + "; the range holds no track");
            // DB::GetTrackSettings returns nullptr for a range whose settingsId matches nothing,
            // so the tracks in it would have no settings.
            const bool found = std::any_of(data.trackSettings.begin(), data.trackSettings.end(),
                                           [&](const TrackSettings& t) { return t.id == range.settingsId; });
            if (!found)
                Problem(name + ": settingsId \"" + range.settingsId + "\" names no trackSettings entry");
        }
        CheckTrackCoverage();
        for (const auto& settings : data.trackSettings) {
            if (!settings.predefinedTrack) continue;
            const auto& track = *settings.predefinedTrack;
            const std::string name = "trackSettings \"" + settings.id + "\": predefinedTrack";
            // A predefined track counts only with at least one placement and a length above 0. The
            // calls to back() below depend on this test.
            if (track.generatedTrack.empty() || !(track.trackLength > 0.0f))
                continue;  // not present: generated
            if (!BotsExist(track.botSettingsId))
                Problem(name + " names bots \"" + track.botSettingsId +
                        "\", which is no trackBotsSettings id");
            // Both the stated length and the end of the last placement must stay below the limit,
            // as either may be the larger. Written as "not below", the test reports NaN too.
            if (!(track.trackLength < DATA_CHECK_MAX_TRACK_LENGTH) ||
                !(track.generatedTrack.back().endPositionZ < DATA_CHECK_MAX_TRACK_LENGTH))
                Problem(name + " reaches z " +
                        Num(std::max(track.trackLength, track.generatedTrack.back().endPositionZ)) +
                        "; tracks must stay below " + Num(DATA_CHECK_MAX_TRACK_LENGTH) + " m");
            if (track.generatedTrack.back().patternId != PatternTypesHolder::FINAL_PATTERN_ID)
                Problem(name + " does not end with the finish pattern -10");
            // Starts far below z 0, so that the first placement has no predecessor to overlap.
            float lastEnd = -1e9f;
            for (const auto& p : track.generatedTrack) {
                // Placements may touch: 0..50 followed by 50..90 passes, while 0..50 followed by
                // 40..90 is reported. A gap between them is accepted.
                if (p.endPositionZ < p.startPositionZ || p.startPositionZ < lastEnd)
                    Problem(name + ": placement of pattern " + std::to_string(p.patternId) + " at z " +
                            Num(p.startPositionZ) + " overlaps or runs backwards");
                lastEnd = p.endPositionZ;
            }
        }
    }

    // Every track number from 1 up must fall in exactly one range. A number in no range falls back
    // to the first range with an error; where ranges overlap only the first one listed is used.
    void CheckTrackCoverage() {
        // Sorting loses the position in the file, which the messages name and the tie-break uses,
        // so each range carries its index. Ranges with swapped ends hold no track and are left
        // out; CheckTracks reports them.
        std::vector<std::pair<const Tracks*, std::size_t>> ranges;
        for (std::size_t i = 0; i < data.tracks.size(); ++i)
            if (data.tracks[i].minLvl <= data.tracks[i].maxLvl) ranges.emplace_back(&data.tracks[i], i);
        if (ranges.empty()) return;
        // Once ordered by minLvl, one pass is enough to find both gaps and overlaps.
        std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) {
            return a.first->minLvl < b.first->minLvl ||
                   (a.first->minLvl == b.first->minLvl && a.second < b.second);
        });
        auto label = [](const std::pair<const Tracks*, std::size_t>& r) {
            return "tracks[" + std::to_string(r.second) + "] (" + std::to_string(r.first->minLvl) + ".." +
                   std::to_string(r.first->maxLvl) + ")";
        };
        if (ranges.front().first->minLvl > 1) {
            const int last = ranges.front().first->minLvl - 1;
            Problem("tracks: track numbers 1.." + std::to_string(last) +
                    " are in no range; they would fall back to the first range with an error");
        }
        // The highest track number covered so far and the range that reaches it. It is wider than
        // int so that coveredTo + 1 cannot overflow when a range ends at the largest int.
        long long coveredTo = ranges.front().first->maxLvl;
        auto coveredBy = ranges.front();
        for (std::size_t k = 1; k < ranges.size(); ++k) {
            const Tracks& r = *ranges[k].first;
            // The comparison is with the farthest reach, not with the previous range. For 1..10,
            // 3..5, 8..12 the second overlaps in 3..5 and the third in 8..10, though 3..5 and
            // 8..12 do not meet. A next range starting at 15 would then leave the gap 13..14.
            if (r.minLvl <= coveredTo) {
                Problem("tracks: " + label(ranges[k]) + " overlaps " + label(coveredBy) + "; tracks " +
                        std::to_string(r.minLvl) + ".." +
                        std::to_string(std::min<long long>(coveredTo, r.maxLvl)) +
                        " use only the first range listed");
            } else if (r.minLvl > coveredTo + 1) {
                Problem("tracks: track numbers " + std::to_string(coveredTo + 1) + ".." +
                        std::to_string(r.minLvl - 1) +
                        " are in no range; they would fall back to the first range with an error");
            }
            // A range inside an earlier one must not pull the reach back. Nothing is reported
            // above the final reach, because DB::GetTrackSettings gives such numbers the last
            // range listed.
            if (r.maxLvl > coveredTo) {
                coveredTo = r.maxLvl;
                coveredBy = ranges[k];
            }
        }
    }

    void CheckBots() {
        CheckUnique(data.trackBotsSettings, "trackBotsSettings",
                    [](const TrackBotsSettings& b) { return b.id; });
        if (!BotsExist("easyBots"))
            Problem("trackBotsSettings: there is no \"easyBots\" entry (the generation fallback)");
        for (const auto& b : data.trackBotsSettings) {
            const std::string name = "trackBotsSettings \"" + b.id + "\"";
            // The two tests together also keep maxBotsCount from being negative. Equal counts are
            // accepted, including 0 and 0.
            if (b.minBotsCount < 0 || b.maxBotsCount < b.minBotsCount)
                Problem(name + ": needs 0 <= minBotsCount <= maxBotsCount");
            if (b.minSpeedCoef > b.maxSpeedCoef) Problem(name + ": minSpeedCoef is above maxSpeedCoef");
        }
    }

    // A stream writes floats in short form, 0.5 where std::to_string would give 0.500000.
    static std::string Num(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    const JSONDataHolder& data;
    std::vector<std::string> problems;
};

}  // namespace

std::vector<std::string> CheckDesignData(const JSONDataHolder& data) {
    // The temporary checker lives until the end of this expression, and the returned lines own
    // their text, so nothing keeps pointing into data.
    return Checker(data).Run();
}

std::vector<std::string> CheckDesignText(std::string_view text) {
    JSONDataHolder data;
    // FromJsonText returns the error text, or nothing on success. After a failure that one line is
    // the whole result, since a half-filled record would only produce misleading problems.
    if (auto error = engine::json::FromJsonText(text, data))
        return {"the design file does not parse: " + *error};
    return CheckDesignData(data);
}

std::vector<std::string> CheckPatternFolder(const JSONDataHolder& data, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> problems;
    std::error_code ec;
    // With ec passed in, a folder that cannot be queried counts as missing instead of throwing.
    if (!fs::is_directory(folder, ec)) return {"the pattern folder " + folder.string() + " is missing"};
    std::map<std::string, PatternLayout> layouts;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no defined order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string name = file.stem().string();
        ParsedPatternLayout parsed = ParsePatternLayout(text.str(), name);
        problems.insert(problems.end(), parsed.problems.begin(), parsed.problems.end());
        for (auto& p : CheckPatternFairness(parsed.layout)) problems.push_back(std::move(p));
        // The layout is stored even if its file had problems, so that a faulty file is not
        // reported as absent too. The fairness check has to come first, because the layout is
        // moved away here.
        layouts.emplace(name, std::move(parsed.layout));
    }
    auto nameOf = [](int id) {
        const std::string path = PatternTypesHolder::GetPatternPrefPathById(id);
        // Leaves the part after the last slash, to match the file stems used as keys. Without a
        // slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
        return path.substr(path.rfind('/') + 1);
    };
    std::set<int> reported;
    auto need = [&](int id, const std::string& who) {
        // The layout is looked up first, so only missing ids enter the set. Each is reported once,
        // under the first user asked about: an id missing from both patterns and a predefined
        // track is blamed on patterns.
        if (layouts.count(nameOf(id)) || !reported.insert(id).second) return;
        problems.push_back(who + " names pattern id " + std::to_string(id) + ", which has no layout file " +
                           nameOf(id) + ".json");
    };
    for (const auto& h : data.patterns)
        for (int id : h.patternIds) need(id, "patterns");
    for (const auto& settings : data.trackSettings)
        if (settings.predefinedTrack)
            for (const auto& p : settings.predefinedTrack->generatedTrack)
                need(p.patternId, "trackSettings \"" + settings.id + "\": predefinedTrack");
    // These three ids are needed whether or not the data mentions them.
    need(0, "the use-limit fallback");
    need(PatternTypesHolder::EMPTY_PATTERN_ID, "the filler");
    need(PatternTypesHolder::FINAL_PATTERN_ID, "the finish");
    if (auto it = layouts.find("PatternEmpty"); it != layouts.end() && !it->second.resizable)
        problems.push_back("PatternEmpty: the filler must be resizable");
    if (auto it = layouts.find("PatternFinal"); it != layouts.end()) {
        const auto& objects = it->second.objects;
        // A finish pattern without any objects is reported as well, since none_of is true for an
        // empty list.
        if (std::none_of(objects.begin(), objects.end(),
                         [](const PatternObject& o) { return o.kind == "finish"; }))
            problems.push_back(
                "PatternFinal: the finish pattern has no \"finish\" object, so no race can end");
    }
    return problems;
}

// Without a file name it checks the game's own dictionary through the resource loader, otherwise
// the named file from disk. The result suits a process exit code: 0 for no problems, 1 for
// problems or an unreadable source.
int RunDataCheck(const std::string& fileOrEmpty) {
    std::optional<std::string> text;
    std::string source = fileOrEmpty;
    if (fileOrEmpty.empty()) {
        source = DB::dictionaryLocation;
        text = engine::Resources::LoadText(DB::dictionaryLocation);
    } else {
        std::ifstream in(fileOrEmpty, std::ios::binary);
        // A file that does not open leaves text unset. An empty file does set it, to an empty
        // string, and is left to the parser to judge.
        if (in) {
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
        }
    }
    if (!text) {
        std::cout << source << ": cannot be read\n";
        return 1;
    }
    auto problems = CheckDesignText(*text);
    for (const auto& p : problems) std::cout << source << ": " << p << '\n';
    JSONDataHolder data;
    // Parsed a second time because CheckDesignText returns only its lines. No error means success
    // here; after a failed parse the folder pass is skipped, as there are no ids to compare.
    if (!engine::json::FromJsonText(*text, data)) {
        const std::string folder = "Obstacles/Patterns";
        for (const auto& p : CheckPatternFolder(data, engine::Resources::assetsRoot() / folder)) {
            std::cout << folder << "/" << p << '\n';
            // Added to the same list, so that the total and the return value cover both passes.
            problems.push_back(p);
        }
    }
    if (problems.empty()) {
        std::cout << source << ": no problems found\n";
        return 0;
    }
    std::cout << source << ": " << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
    return 1;
}

}  // namespace game
