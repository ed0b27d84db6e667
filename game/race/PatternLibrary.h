#pragma once
// PatternLibrary: the pattern layouts read from the data files, by template path
// ("Obstacles/Patterns/Pattern007"), and the length of a pattern template. Track generation asks
// for lengths many times per track; a layout answers from its markers without building anything.
// Process-wide, like the template registry it sits beside.

#include <functional>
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

    // Builds one placed object of a layout under the pattern's root and returns it (nullptr for a
    // kind it does not know). Set by the content that owns the art and the behaviours.
    using ObjectBuilder =
        std::function<engine::SceneObject*(engine::Engine&, engine::SceneObject& root, const PatternObject&)>;
    static void SetObjectBuilder(ObjectBuilder builder);
    static bool HasObjectBuilder();
    // The pattern of `layout` without its placed objects: the root with its ObstaclePattern, the
    // two markers and the count ranges.
    static engine::SceneObject* BuildShell(engine::Engine& e, const PatternLayout& layout);
    // One placed object under `root` (nullptr without an object builder or for an unknown kind).
    static engine::SceneObject* BuildObject(engine::Engine& e, engine::SceneObject& root,
                                            const PatternObject& d);
};

}  // namespace game
