#pragma once
// PatternLibrary: the pattern layouts read from the data files, by template path
// ("Obstacles/Patterns/Pattern007"), and the length of a pattern template. Track generation asks
// for lengths many times per track; a layout answers from its markers without building anything.
// Process-wide, like the template registry it sits beside.

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "game/race/PatternLayout.h"

namespace game {

class PatternLibrary {
public:
    static constexpr const char* PATTERNS_FOLDER = "Obstacles/Patterns";

    static void Add(const std::string& path, PatternLayout layout);
    // nullptr when no layout was added for that path.
    static const PatternLayout* Find(const std::string& path);
    static std::vector<std::string> Paths();
    // The pattern length of a template, metres: its layout's, or (for a template without a layout)
    // measured once on a built copy. 0 for an empty or unknown template.
    static float LengthOf(const engine::Template& pattern);
};

}  // namespace game
