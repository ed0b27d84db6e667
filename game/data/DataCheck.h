#pragma once
// The design-data check: everything the race and the shop later read without a guard must be in the
// file. Designers run it as `zracer --check-data [FILE]` and get one clear line per problem instead
// of a crash in the middle of a race.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/DesignRecords.h"

namespace game {

// Shortest pattern the check assumes (metres). With the 40 m gap after every pattern it bounds how
// many placements the longest track can hold, and so how many ids of each type it can need.
constexpr float DATA_CHECK_MIN_PATTERN_LENGTH = 40.0f;
// Longest track length the check accepts (metres). The finish may end a pattern beyond it, and the
// car must never reach z = 10000: the road streaming shifts the car, road and camera back by 10000 m
// there, while patterns and bots keep their absolute z and would be left behind.
constexpr float DATA_CHECK_MAX_TRACK_LENGTH = 9000.0f;

// One line per problem found in a parsed design file; empty when the data is sound.
std::vector<std::string> CheckDesignData(const JSONDataHolder& data);
// The same for a design text, a parse failure being one problem.
std::vector<std::string> CheckDesignText(std::string_view text);

// Problems of the pattern layout files in `folder` (each file on its own: unreadable, unknown
// kinds, objects outside the road, markers missing or reversed, no way through at a car's width)
// and of the design ids that need a layout (every id of `patterns`, the hand-made tracks' ids, and
// the fallbacks Pattern000, PatternEmpty and PatternFinal).
std::vector<std::string> CheckPatternFolder(const JSONDataHolder& data, const std::filesystem::path& folder);

// Checks `fileOrEmpty` (a file path; empty: the shipped "DB/dictionaries") and the pattern layouts
// of the assets folder, prints each problem on its own line to stdout and a closing summary, and returns 0
// when there were none, 1 otherwise.
int RunDataCheck(const std::string& fileOrEmpty);

}  // namespace game
