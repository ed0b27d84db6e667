#pragma once
// Logging: three levels plus exception entries, to the console and to a log file (spdlog), and a
// log stream that components can subscribe to (the on-screen console is one such subscriber).

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

// The kinds of log entries, as the log stream reports them.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

namespace log {

// Receives every entry: the message, a stack trace (empty when none is known) and the type.
using StreamHandler = std::function<void(const std::string& message, const std::string& stackTrace, LogType)>;

// Adds a file sink at `file` (its folder is created). Console logging works without this call.
void InitFile(const std::filesystem::path& file);
// Debug lines are dropped unless enabled (they go to the console only, never to the stream).
void SetDebugEnabled(bool enabled);
// Silences the console sink (tests that provoke many errors); file and stream still receive them.
void SetConsoleEnabled(bool enabled);

void Debug(std::string_view message);
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Assert(std::string_view message);
void Exception(const std::exception& e);
// An exception entry with the given text ("Exception: " + text), for what is not a std::exception
// or needs the place it came from (see GuardedCall in Guard.h).
void Exception(std::string_view text);

// Subscribe and unsubscribe by key. Handlers run on the thread that logged.
void AddStreamHandler(const void* key, StreamHandler handler);
void RemoveStreamHandler(const void* key);
void ClearStreamHandlers();

template <class... A>
void Infof(fmt::format_string<A...> f, A&&... a) {
    Info(fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warningf(fmt::format_string<A...> f, A&&... a) {
    Warning(fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Errorf(fmt::format_string<A...> f, A&&... a) {
    Error(fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Debugf(fmt::format_string<A...> f, A&&... a) {
    Debug(fmt::format(f, std::forward<A>(a)...));
}

}  // namespace log
}  // namespace engine
