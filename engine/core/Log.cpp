#include "engine/core/Log.h"

#include <mutex>
#include <vector>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine::log {
namespace {

// One subscription to the log stream; `removed` is set (under LogState::mutex) when it is
// unsubscribed, so a snapshot taken before that never calls it afterwards.
struct Subscription {
    const void* key;
    StreamHandler handler;
    bool removed = false;
};

struct LogState {
    std::mutex mutex;
    // Held while handlers run. Unsubscribing takes it too, so it returns only once no other thread
    // is still inside that handler; recursive so a handler may unsubscribe itself.
    std::recursive_mutex dispatch;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::sink> console;
    std::vector<std::shared_ptr<Subscription>> handlers;
    bool debug = false;
};

LogState& State() {
    static LogState* state = [] {
        auto* s = new LogState();  // never destroyed: logging works during static destruction
        s->console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        s->logger = std::make_shared<spdlog::logger>("zracer", s->console);
        s->logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        s->logger->set_level(spdlog::level::trace);
        s->console->set_level(spdlog::level::info);
        return s;
    }();
    return *state;
}

void Write(spdlog::level::level_enum level, std::string_view message, LogType type, bool toStream = true) {
    LogState& s = State();
    std::vector<std::shared_ptr<Subscription>> handlers;
    {
        std::lock_guard lock(s.mutex);
        s.logger->log(level, "{}", message);
        if (level >= spdlog::level::warn) s.logger->flush();
        if (toStream) handlers = s.handlers;
    }
    // Handlers run outside the lock so they may log themselves (their lines go to the sinks only
    // through a nested Write, which takes the lock again).
    thread_local bool inHandler = false;
    if (inHandler) return;
    inHandler = true;
    const std::string text(message);
    {
        std::lock_guard dispatch(s.dispatch);
        for (auto& sub : handlers) {
            {
                std::lock_guard lock(s.mutex);
                if (sub->removed) continue;
            }
            try {
                sub->handler(text, std::string(), type);
            } catch (...) {
            }
        }
    }
    inHandler = false;
}

}  // namespace

void InitFile(const std::filesystem::path& file) {
    LogState& s = State();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true);
        sink->set_level(spdlog::level::info);
        std::lock_guard lock(s.mutex);
        s.logger->sinks().push_back(sink);
    } catch (const std::exception& e) {
        s.logger->error("Could not open the log file {}: {}", file.string(), e.what());
    }
}

void SetDebugEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.debug = enabled;
    s.console->set_level(enabled ? spdlog::level::debug : spdlog::level::info);
}

void SetConsoleEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console->set_level(enabled ? (s.debug ? spdlog::level::debug : spdlog::level::info)
                                 : spdlog::level::off);
}

void Debug(std::string_view message) {
    if (!State().debug) return;
    Write(spdlog::level::debug, message, LogType::Log, false);
}
void Info(std::string_view message) {
    Write(spdlog::level::info, message, LogType::Log);
}
void Warning(std::string_view message) {
    Write(spdlog::level::warn, message, LogType::Warning);
}
void Error(std::string_view message) {
    Write(spdlog::level::err, message, LogType::Error);
}
void Assert(std::string_view message) {
    Write(spdlog::level::err, message, LogType::Assert);
}
void Exception(const std::exception& e) {
    Write(spdlog::level::err, std::string("Exception: ") + e.what(), LogType::Exception);
}
void Exception(std::string_view text) {
    Write(spdlog::level::err, "Exception: " + std::string(text), LogType::Exception);
}

void AddStreamHandler(const void* key, StreamHandler handler) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.handlers.push_back(std::make_shared<Subscription>(Subscription{key, std::move(handler)}));
}

void RemoveStreamHandler(const void* key) {
    LogState& s = State();
    std::lock_guard dispatch(s.dispatch);  // waits for a handler running on another thread
    std::lock_guard lock(s.mutex);
    std::erase_if(s.handlers, [&](const std::shared_ptr<Subscription>& h) {
        if (h->key != key) return false;
        h->removed = true;
        return true;
    });
}

void ClearStreamHandlers() {
    LogState& s = State();
    std::lock_guard dispatch(s.dispatch);
    std::lock_guard lock(s.mutex);
    for (auto& h : s.handlers) h->removed = true;
    s.handlers.clear();
}

}  // namespace engine::log
