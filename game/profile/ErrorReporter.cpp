/*
 * Passes the exception to the engine log; the catch-all matters because an exception leaving a
 * noexcept function ends the program.
 */
#include "game/profile/ErrorReporter.h"

#include "engine/core/Log.h"

namespace game {

void ErrorReporter::ReportPrefsError(const std::exception& e) noexcept {
    try {
        engine::log::Exception(e);
    } catch (...) {
    }
}

}  // namespace game
