/*
 * Gives the fuzz targets their failure exit, log recording, shared engine and file helpers. The
 * engine, its clock and its preference store are built together the first time any of
 * SharedEngine, SharedPrefs or Frame is called, and later calls reuse them. State therefore
 * carries over from one input to the next, and a target has to clear what it stored or logged. The
 * scratch folder is likewise made once, on first use.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "game/content/Layers.h"

namespace fuzz {

// abort runs no atexit handlers, so the scratch folder stays on disk after a failed check.
void Fail(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "\nFUZZ CHECK FAILED at %s:%d\n  %s\n", file, line, what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The handler captures this and is registered under it, so the tap must stay at one address until
// the destructor removes the handler by the same key.
LogTap::LogTap() {
    engine::log::SetConsoleEnabled(false);
    engine::log::AddStreamHandler(
        this, [this](const std::string& message, const std::string&, engine::LogType type) {
            m_entries.push_back({type, message});
        });
}

LogTap::~LogTap() {
    engine::log::RemoveStreamHandler(this);
}

std::size_t LogTap::Count(engine::LogType type) const {
    std::size_t n = 0;
    for (const auto& e : m_entries) n += e.type == type;
    return n;
}

// substr clamps to the message's length, so a message shorter than the prefix compares unequal
// instead of throwing.
bool LogTap::Has(engine::LogType type, std::string_view prefix) const {
    for (const auto& e : m_entries)
        if (e.type == type && std::string_view(e.message).substr(0, prefix.size()) == prefix) return true;
    return false;
}

// With an empty prefix list nothing counts as known, and each entry of the type is returned.
std::vector<std::string> LogTap::Unexpected(engine::LogType type,
                                            const std::vector<std::string_view>& prefixes) const {
    std::vector<std::string> out;
    for (const auto& e : m_entries) {
        if (e.type != type) continue;
        bool known = false;
        for (auto p : prefixes) known = known || std::string_view(e.message).substr(0, p.size()) == p;
        if (!known) out.push_back(e.message);
    }
    return out;
}

namespace {

struct Shared {
    engine::ManualClock* clock = nullptr;
    engine::MemoryPrefsStore* prefs = nullptr;
    std::unique_ptr<engine::Engine> engine;
};

Shared& TheShared() {
    // Never destroyed: targets keep pointers into it until the process ends.
    static Shared* shared = [] {
        auto* s = new Shared;
        engine::log::SetConsoleEnabled(false);
        engine::EngineConfig config;
        auto clock = std::make_unique<engine::ManualClock>();
        // The raw pointer is taken before ownership moves into the config; Frame needs it later to
        // advance the clock. The store's pointer below is kept the same way.
        s->clock = clock.get();
        config.clock = std::move(clock);
        config.seed = 1234;
        s->engine = std::make_unique<engine::Engine>(std::move(config));
        game::layers::InstallLayers();
        auto prefs = std::make_unique<engine::MemoryPrefsStore>();
        s->prefs = prefs.get();
        s->engine->services().Set<engine::IPrefsStore>(std::move(prefs));
        return s;
    }();
    return *shared;
}

}  // namespace

engine::Engine& SharedEngine() {
    return *TheShared().engine;
}

engine::MemoryPrefsStore& SharedPrefs() {
    return *TheShared().prefs;
}

void Frame() {
    Shared& s = TheShared();
    // The clock moves before the frame runs, so the frame sees the new time; 60 calls add up to
    // one second.
    s.clock->Advance(1.0 / 60.0);
    s.engine->RunFrame();
}

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        // A memory-backed folder where there is one: the stores flush every write to disk.
        std::error_code shm;
        const auto base = std::filesystem::is_directory("/dev/shm", shm)
                              ? std::filesystem::path("/dev/shm")
                              : std::filesystem::temp_directory_path();
        // The process id keeps parallel runs apart. Ids get reused, so a folder left by an earlier
        // process is emptied first.
        auto f = base / ("zracer_fuzz_" + std::to_string(::getpid()));
        std::filesystem::remove_all(f);
        std::filesystem::create_directories(f);
        // The captureless atexit handler can only reach a static. This one is constructed before
        // the handler is registered, so it is destroyed after the handler has run.
        static const std::filesystem::path removeAtExit = f;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return f;
    }();
    return folder;
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path AssetsFolder() {
    return engine::Resources::assetsRoot();
}

bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the last continuation byte. A three-byte lead at 0 in a
        // two-byte text gives 0 + 2 >= 2, a cut-off sequence.
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs each length, indexed by extra. E0 80 80 decodes to 0,
        // below 0x800, so it is rejected as overlong; ED A0 80 decodes to the surrogate 0xD800.
        static constexpr std::uint32_t MIN[] = {0, 0x80, 0x800, 0x10000};
        if (cp < MIN[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

Split TakeSelector(const std::uint8_t* data, std::size_t size) {
    // Returns before data is touched, since an empty input may come with a null pointer. Otherwise
    // rest is a view into the caller's buffer and lives no longer than it.
    if (size == 0) return {};
    return {data[0], AsText(data + 1, size - 1)};
}

}  // namespace fuzz
