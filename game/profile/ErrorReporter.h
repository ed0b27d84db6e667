#pragma once
// ErrorReporter: the single place where failures of the preference store are reported.

#include <exception>

namespace game {

class ErrorReporter {
public:
    // Writes the exception to the log as an exception entry; a failure of the logging is swallowed.
    static void ReportPrefsError(const std::exception& e) noexcept;
};

}  // namespace game
