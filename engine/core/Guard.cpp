/*
 * Turns the exception being handled into one log entry, for the catch blocks of the guard
 * templates. Both loggers get its text by rethrowing it and hand that to Write with a description
 * of the call site. Each swallows failures of its own, so reporting never throws into the caller.
 */
#include "engine/core/Guard.h"

#include <exception>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define ZR_HAVE_CXXABI 1
#endif

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace engine {
namespace {

std::string ThrownTypeName() {
#ifdef ZR_HAVE_CXXABI
    if (const std::type_info* type = abi::__cxa_current_exception_type()) return DemangledName(*type);
#endif
    return "unknown";
}

void Write(const std::string& text, std::string_view where) noexcept {
    try {
        std::string line = text;
        if (!where.empty()) line.append(" (in ").append(where).append(")");
        log::Exception(line);
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to do.
    }
}

}  // namespace

std::string CurrentExceptionText() {
    try {
        // Rethrows the current exception so the handlers below can sort it by type; with none
        // being handled, this would end in std::terminate.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (const char* text) {
        return text ? text : "";
    } catch (const std::string& text) {
        return text;
    } catch (...) {
        return "non-standard exception of type " + ThrownTypeName();
    }
}

namespace detail {

void LogGuardedException(std::string_view where) noexcept {
    try {
        Write(CurrentExceptionText(), where);
    } catch (...) {
    }
}

void LogGuardedHookException(const char* hook, const Component* component) noexcept {
    try {
        // Building this text may itself throw, so it stays inside the try.
        std::string where = std::string(hook) + " of a component";
        if (component) where += " on '" + component->name() + "'";
        Write(CurrentExceptionText(), where);
    } catch (...) {
    }
}

}  // namespace detail
}  // namespace engine
