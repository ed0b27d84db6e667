#pragma once
// The design-data check: everything the race and the shop later read without a guard must be in the
// file. Designers run it as `zracer --check-data [FILE]` and get one clear line per problem instead
// of a crash in the middle of a race.

#include <string>
#include <string_view>
#include <vector>

#include "game/data/DesignRecords.h"

namespace game {

// Longest stretch of track one pattern placement can take, used to bound how many patterns of one
// type a track can need: a pattern is assumed at least this long (metres), plus the 40 m gap after it.
constexpr float DATA_CHECK_MIN_PATTERN_LENGTH = 40.0f;

// One line per problem found in a parsed design file; empty when the data is sound.
std::vector<std::string> CheckDesignData(const JSONDataHolder& data);
// The same for a design text, a parse failure being one problem.
std::vector<std::string> CheckDesignText(std::string_view text);

// Checks `fileOrEmpty` (a file path; empty: the shipped "DB/dictionaries"), prints each problem on
// its own line to stdout and a closing summary, and returns 0 when there were none, 1 otherwise.
int RunDataCheck(const std::string& fileOrEmpty);

}  // namespace game
