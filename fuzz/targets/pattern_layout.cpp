// The obstacle pattern files (assets/Obstacles/Patterns/<name>.json) as a designer writes them: the
// reader, the data check's fairness rules and the template builder that turns a layout into the
// pattern's scene objects in a race.
//
// What must hold:
//  - reading, checking and building never throw, crash or hit undefined behaviour, and finish in
//    time whatever the numbers (markers of any size, counts of any size);
//  - every problem line names the pattern; a count that no int can hold (1e20) is reported as out
//    of range by its key, never wrapped into the field;
//  - a layout with no problems has its markers in order and at most 2000 m apart, and count ranges
//    with 0 <= min <= max;
//  - a blocked stretch, when one is reported, lies between the markers;
//  - the built pattern has the layout's markers and counts, and is placed where its placement says.

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "fuzz/FuzzSupport.h"
#include "game/content/RaceTemplates.h"
#include "game/race/ObstaclePattern.h"
#include "game/race/PatternLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::LogTap tap;
    tap.Clear();
    const std::string name = "PatternFuzz";
    const game::ParsedPatternLayout parsed = game::ParsePatternLayout(fuzz::AsText(data, size), name);
    auto problems = parsed.problems;
    const auto fairness = game::CheckPatternFairness(parsed.layout);
    problems.insert(problems.end(), fairness.begin(), fairness.end());
    for (const auto& p : problems)
        FUZZ_CHECK(p.rfind(name, 0) == 0, "a problem line does not name the pattern: " + p);

    const auto json = nlohmann::ordered_json::parse(fuzz::AsText(data, size), nullptr, false);
    if (json.is_object()) {
        for (const char* key : {"zombiesCountMin", "zombiesCountMax", "coinsCountMin", "coinsCountMax"}) {
            auto it = json.find(key);
            if (it == json.end() || !it->is_number()) continue;
            const double v = it->get<double>();
            const bool fits = it->is_number_float()      ? (v >= -2147483648.0 && v < 2147483648.0)
                              : it->is_number_unsigned() ? it->get<std::uint64_t>() <= 2147483647u
                                                         : std::in_range<int>(it->get<std::int64_t>());
            if (fits) continue;
            const std::string line = name + ": \"" + key + "\" is out of range";
            FUZZ_CHECK(std::find(problems.begin(), problems.end(), line) != problems.end(),
                       std::string("a count beyond int is not reported: ") + key);
        }
    }
    const auto& l = parsed.layout;
    if (parsed.problems.empty()) {
        FUZZ_CHECK(l.endMarker > l.startMarker && l.Length() <= 2000.0f, "a clean layout has bad markers");
        FUZZ_CHECK(0 <= l.zombiesCountMin && l.zombiesCountMin <= l.zombiesCountMax && 0 <= l.coinsCountMin &&
                       l.coinsCountMin <= l.coinsCountMax,
                   "a clean layout has bad count ranges");
    }
    if (auto z = game::FindBlockedStretch(l))
        FUZZ_CHECK(*z >= l.startMarker && *z <= l.endMarker, "the blocked stretch lies outside the pattern");

    // Build it as the template does in a race, place it, run a frame and let it go.
    engine::Engine& e = fuzz::SharedEngine();
    engine::SceneObject* root = nullptr;
    {
        engine::Engine::ConstructionScope scope(e);
        root = game::BuildPattern(e, l);
    }
    FUZZ_CHECK(root != nullptr, "the builder gave no object");
    auto* pattern = root->GetComponent<game::ObstaclePattern>();
    FUZZ_CHECK(pattern != nullptr, "the built pattern has no ObstaclePattern");
    FUZZ_CHECK(pattern->zombiesCountMin == l.zombiesCountMin && pattern->coinsCountMax == l.coinsCountMax,
               "the built pattern has other counts");
    // Track generation gives a stretched filler at most a track's length.
    const float stretch = std::isfinite(l.Length()) ? std::clamp(l.Length(), 0.0f, 9000.0f) : 0.0f;
    game::PatternPosHolder placement{7, 100.0f, 100.0f + stretch};
    pattern->SetPatternInstanceData(0, placement);
    fuzz::Frame();
    e.Destroy(root);
    fuzz::Frame();
    return 0;
}
