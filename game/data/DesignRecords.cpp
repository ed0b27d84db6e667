/*
 * Maps a pattern id to the resource path of its template.
 */
#include "game/data/DesignRecords.h"

#include "engine/core/Format.h"

namespace game {

std::string PatternTypesHolder::GetPatternPrefPathById(int id) {
    // Strictly above, so id 1000 itself still gets an ordinary pattern path.
    if (id > 1000) return engine::Format("Obstacles/Patterns/PatternBonus{0:000}", id - 1000);
    if (id == EMPTY_PATTERN_ID) return "Obstacles/Patterns/PatternEmpty";
    if (id == FINAL_PATTERN_ID) return "Obstacles/Patterns/PatternFinal";
    return engine::Format("Obstacles/Patterns/Pattern{0:000}", id);
}

}  // namespace game
