#pragma once
// Shared pieces of the fuzz targets: the check that stops a run on a broken promise, a log tap that
// keeps the console quiet and remembers what was logged, one engine per process with an in-memory
// preference store, and a scratch folder for targets that open files.
//
// Every target is one LLVMFuzzerTestOneInput. libFuzzer links it into a fuzzer (the fuzz preset,
// clang); the dev build links the same file into a replay test with ReplayMain.cpp (g++), which feeds
// it every kept regression input and every seed.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
class Engine;
class MemoryPrefsStore;
}  // namespace engine

namespace fuzz {

// Prints what broke and which input it was on, then aborts: libFuzzer keeps the input as a crash,
// the replay test fails.
[[noreturn]] void Fail(const char* file, int line, const std::string& what);

#define FUZZ_CHECK(cond, what)                                                             \
    do {                                                                                   \
        if (!(cond)) ::fuzz::Fail(__FILE__, __LINE__, std::string(#cond) + ": " + (what)); \
    } while (false)

// The input as text (bytes as they are; not necessarily UTF-8).
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Strict UTF-8: no overlong forms, surrogates or code points beyond U+10FFFF.
bool ValidUtf8(std::string_view s);

// One logged entry.
struct LogEntry {
    engine::LogType type;
    std::string message;
};

// Silences the console and records every entry from now on, until Clear().
class LogTap {
public:
    LogTap();
    ~LogTap();
    LogTap(const LogTap&) = delete;
    LogTap& operator=(const LogTap&) = delete;

    const std::vector<LogEntry>& entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }
    // Entries of that type.
    std::size_t Count(engine::LogType type) const;
    // True when some entry of that type begins with `prefix`.
    bool Has(engine::LogType type, std::string_view prefix) const;
    // Entries of that type that begin with none of `prefixes`, for the message of a failed check.
    std::vector<std::string> Unexpected(engine::LogType type,
                                        const std::vector<std::string_view>& prefixes) const;

private:
    std::vector<LogEntry> m_entries;
};

// The process's engine: a manual clock, a fixed seed, an in-memory preference store and the game's
// project settings (layers). Made on first use and kept for the whole run.
engine::Engine& SharedEngine();
engine::MemoryPrefsStore& SharedPrefs();
// Runs one frame of the shared engine, the clock advanced by 1/60 s.
void Frame();

// A folder of this process for files a target writes (removed when the process ends normally).
const std::filesystem::path& ScratchFolder();
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);

// The shipped assets folder.
std::filesystem::path AssetsFolder();

// Splits an input into a leading selector byte and the rest (0 and the whole input when empty).
struct Split {
    std::uint8_t selector = 0;
    std::string_view rest;
};
Split TakeSelector(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
