/*
 * Boots a profile inside a private engine and lets a caller step it frame by frame. The
 * constructor registers the preference store, audio and game services before it adds the
 * components and resolves the database and settings, and Start() then runs frames until the
 * provider is ready and hands its record to the profile. The engine owns the clock and the store,
 * so the raw pointers kept here are valid only while it lives.
 */
#include "tools/reliability/SaveRig.h"

#include "engine/core/Resources.h"
#include "engine/platform/DesktopGameServices.h"
#include "engine/platform/FakeServices.h"
#include "game/app/DependencyInjector.h"
#include "game/app/TimeHelper.h"
#include "game/profile/GPGSManager.h"
#include "game/profile/TryCatchPrefs.h"
#include "game/profile/UserSaveDataManager.h"
#include "game/race/GameController.h"

namespace reliability {

SaveRig::SaveRig(RigOptions options) : m_options(std::move(options)) {
    // Registered before the engine exists so that boot messages are recorded too; this rig's
    // address is the key the destructor removes it by.
    engine::log::AddStreamHandler(this, [this](const std::string& m, const std::string&, engine::LogType t) {
        std::lock_guard lock(m_logMutex);
        m_log.push_back({m, t});
    });
    if (!m_options.assets.empty()) engine::Resources::SetAssetsRoot(m_options.assets);
    engine::EngineConfig config;
    auto clock = std::make_unique<engine::ManualClock>();
    m_clock = clock.get();
    config.clock = std::move(clock);
    m_engine = std::make_unique<engine::Engine>(std::move(config));
    auto store =
        std::make_unique<engine::SqlitePrefsStore>(m_options.dataDir / engine::SqlitePrefsStore::FILE_NAME);
    m_store = store.get();
    m_engine->services().Set<engine::IPrefsStore>(std::move(store));
    m_engine->services().Set<engine::IAudio>(std::make_unique<engine::FakeAudio>());
    engine::InstallGameServices(
        *m_engine, std::make_unique<engine::DesktopGameServices>(
                       engine::DesktopGameServicesOptions{m_options.cloudDir, !m_options.signedIn}));
    m_engine->CreateObject("TimeHelper")->AddComponent<game::TimeHelper>();
    m_engine->CreateObject("GPGS")->AddComponent<game::GPGSManager>();
    m_db = DI::DependencyInjector::Resolve<game::DB>();
    m_settings = DI::DependencyInjector::Resolve<game::SettingsManager>();
    m_db->LoadDictionariesFromResources();
    m_profile = std::make_unique<game::UserDataController>();
}

SaveRig::~SaveRig() {
    // The profile goes before the engine it was built on, and the log handler goes last, so
    // shutdown messages still find m_log alive.
    m_profile.reset();
    m_engine.reset();
    engine::log::RemoveStreamHandler(this);
}

void SaveRig::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        m_clock->Advance(FRAME);
        m_engine->RunFrame();
    }
}

bool SaveRig::Start() {
    game::UserSaveDataManager::Initialize();
    game::IUserSavedDataProvider* provider = game::UserSaveDataManager::GetUserSaveDataProvider();
    // 600 frames of 1/60 s make the ten-second limit; a provider that is already initialised costs
    // no frame.
    for (int i = 0; i < 600 && !provider->initialized(); ++i) Frames(1);
    if (!provider->initialized()) return false;
    m_profile->LoadSavedUserData(provider->GetUserSavedData());
    return true;
}

std::optional<game::GeneratedTrackData> SaveRig::StoredTrack() const {
    return game::TryCatchPrefs::LoadObject<game::GeneratedTrackData>(
        game::GameController::CURRENT_TRACK_GENERATED_DATA_KEY);
}

std::vector<SaveRig::LogLine> SaveRig::Log() const {
    // The copy is made under the lock, so the caller can walk it while new lines arrive.
    std::lock_guard lock(m_logMutex);
    return m_log;
}

bool SaveRig::Logged(const std::string& text) const {
    std::lock_guard lock(m_logMutex);
    for (const LogLine& l : m_log)
        if (l.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace reliability
