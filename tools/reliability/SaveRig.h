#pragma once
// SaveRig: one device booted the way the game boots its profile, for the crash and disk-fault
// tools. An engine on a manual clock, the desktop's SQLite preference store in a data folder, the
// desktop game services on a cloud folder (or signed out), the scheduler and GPGSManager in the
// scene, the shipped design file, the device settings and the live profile. Start() runs the
// profile provider until it has chosen this run's record and fills the profile from it, as the
// start state does.
//
// The rig records the log (message and level) so that a caller can tell which fallbacks the start
// used.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "game/data/DB.h"
#include "game/data/GeneratedTrackData.h"
#include "game/profile/SettingsManager.h"
#include "game/profile/UserDataController.h"

namespace reliability {

struct RigOptions {
    std::filesystem::path dataDir;   // holds prefs.sqlite
    std::filesystem::path cloudDir;  // the game services' folder
    bool signedIn = true;            // false: every sign-in fails (an offline player)
    std::filesystem::path assets;    // the shipped assets folder
};

class SaveRig {
public:
    static constexpr double FRAME = 1.0 / 60.0;

    explicit SaveRig(RigOptions options);
    ~SaveRig();
    SaveRig(const SaveRig&) = delete;
    SaveRig& operator=(const SaveRig&) = delete;

    // Starts the provider and runs frames until it is initialised (at most ten seconds of game
    // time), then fills the profile from its record. False when the provider never finished.
    bool Start();
    void Frames(int n);

    game::UserDataController& profile() { return *m_profile; }
    game::SettingsManager& settings() { return *m_settings; }
    const game::DB& db() const { return *m_db; }
    engine::SqlitePrefsStore& store() { return *m_store; }

    // The stored track record, none when absent or unreadable (through the game's reader).
    std::optional<game::GeneratedTrackData> StoredTrack() const;

    struct LogLine {
        std::string message;
        engine::LogType type;
    };
    std::vector<LogLine> Log() const;
    bool Logged(const std::string& text) const;

private:
    RigOptions m_options;
    engine::ManualClock* m_clock = nullptr;
    std::unique_ptr<engine::Engine> m_engine;
    engine::SqlitePrefsStore* m_store = nullptr;
    game::DB* m_db = nullptr;
    game::SettingsManager* m_settings = nullptr;
    std::unique_ptr<game::UserDataController> m_profile;
    mutable std::mutex m_logMutex;
    std::vector<LogLine> m_log;
};

}  // namespace reliability
