/*
 * Moves the profile record to and from its cloud slot through a chain of asynchronous service
 * calls: open, then either read and parse, or serialise and commit. Both directions share one open
 * handler, so m_saving is set before each open request. The service callbacks capture nothing and
 * look the instance up again when they run. A load hands its outcome to the queued callers through
 * CallAndClearAllCallbacks, whether it failed, found nothing or parsed a record.
 */
#include "game/profile/GPGSCloudSaver.h"

#include <memory>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/profile/GPGSManager.h"
#include "game/services/UtilsCommon.h"

namespace game {

namespace log = engine::log;
using engine::SavedGameRequestStatus;

namespace {

// The instance, made on first use and dropped when an engine is torn down.
engine::ClassWide<std::unique_ptr<GPGSCloudSaver>> s_instance;

std::unique_ptr<GPGSCloudSaver>& Slot() {
    return *s_instance;
}

}  // namespace

// A new instance starts with an empty queue and no load result, so a reference must not be kept
// across an engine teardown.
GPGSCloudSaver& GPGSCloudSaver::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<GPGSCloudSaver>();
    return *slot;
}

// False also when there are no services, which lets SaveToCloud use Services() after this check
// without a null test of its own.
bool GPGSCloudSaver::Authenticated() {
    engine::IGameServices* services = GPGSManager::Services();
    return services && services->IsAuthenticated();
}

void GPGSCloudSaver::LoadUserSavedData(LoadCallback callback) {
    // Queued before the load starts because LoadFromCloud can answer within the same call when
    // there are no services; a callback added afterwards would miss that answer.
    m_loadFromCloudCallbacks.push_back(std::move(callback));
    LoadFromCloud();
}

void GPGSCloudSaver::SetUserSavedData(const UserDataSaveHolder& record, bool autosave) {
    // The open handler serialises dataHolder only once the slot is open, so a record set while a
    // save is still opening is the one uploaded.
    dataHolder = record;
    if (autosave) SaveToCloud();
}

void GPGSCloudSaver::LoadFromCloud() {
    log::Info("Loading game progress from the cloud.");
    m_saving = false;
    // Drops the previous load's outcome, so a load that fails or finds nothing gives its callers
    // none instead of an old record.
    m_loadResult.reset();
    m_lastLoadFailed = false;
    engine::IGameServices* services = GPGSManager::Services();
    if (!services) {
        // Set before the callbacks run, so a callback that asks lastLoadFailed() already sees this
        // load's outcome.
        m_lastLoadFailed = true;
        log::Warning("Error opening game: there are no game services");
        CallAndClearAllCallbacks();
        return;
    }
    services->OpenWithAutomaticConflictResolution(
        m_saveName, engine::DataSource::ReadCacheOrNetwork,
        engine::ConflictResolutionStrategy::UseLastKnownGood,
        [](SavedGameRequestStatus s, const engine::SavedGameMetadata& g) {
            Instance().OnSavedGameOpened(s, g);
        });
}

void GPGSCloudSaver::SaveToCloud() {
    if (!Authenticated()) {
        log::Info("Not authenticated!");
        return;
    }
    log::Info(std::string("Saving progress to the cloud... filename: ") + m_saveName);
    m_saving = true;
    GPGSManager::Services()->OpenWithAutomaticConflictResolution(
        m_saveName, engine::DataSource::ReadCacheOrNetwork,
        engine::ConflictResolutionStrategy::UseMostRecentlySaved,
        [](SavedGameRequestStatus s, const engine::SavedGameMetadata& g) {
            Instance().OnSavedGameOpened(s, g);
        });
}

void GPGSCloudSaver::OnSavedGameOpened(SavedGameRequestStatus status, const engine::SavedGameMetadata& game) {
    // Looked up again because the answer may come after the services the request was made with
    // have gone.
    engine::IGameServices* services = GPGSManager::Services();
    if (status != SavedGameRequestStatus::Success || !services) {
        log::Warning(std::string("Error opening game: ") + engine::ToString(status));
        // Only a load has callers to answer; a failed open for a save leaves the queue and
        // lastLoadFailed() as they were.
        if (!m_saving) {
            m_lastLoadFailed = true;
            CallAndClearAllCallbacks();
        }
        return;
    }
    if (m_saving) {
        const std::string stringToSave = engine::json::ToJsonText(dataHolder);
        log::Info("stringToSave = " + stringToSave);
        services->CommitUpdate(game, engine::SavedGameMetadataUpdate{},
                               engine::IGameServices::Bytes(stringToSave.begin(), stringToSave.end()),
                               [](SavedGameRequestStatus s, const engine::SavedGameMetadata& g) {
                                   Instance().OnSavedGameWritten(s, g);
                               });
    } else {
        services->ReadBinaryData(game,
                                 [](SavedGameRequestStatus s, const engine::IGameServices::Bytes& data) {
                                     Instance().OnSavedGameDataRead(s, data);
                                 });
    }
}

void GPGSCloudSaver::OnSavedGameDataRead(SavedGameRequestStatus status,
                                         const engine::IGameServices::Bytes& data) {
    if (status != SavedGameRequestStatus::Success) {
        log::Warning(std::string("Error reading game: ") + engine::ToString(status));
        m_lastLoadFailed = true;
        CallAndClearAllCallbacks();
        return;
    }
    log::Info(std::string("SaveGameLoaded, success=") + engine::ToString(status));
    ProcessCloudData(data);
}

void GPGSCloudSaver::ProcessCloudData(const engine::IGameServices::Bytes& data) {
    // An empty slot is a successful read: the callers get none while lastLoadFailed() stays false,
    // which tells a slot without a save from one that could not be read.
    if (data.empty()) {
        log::Info("No data saved to the cloud yet...");
        CallAndClearAllCallbacks();
        return;
    }
    log::Info("Decoding cloud data from bytes.");
    // Checked before decoding, so an oversized slot costs no second copy and no parse. The limit
    // is inclusive: 1048576 bytes are still read, 1048577 are not.
    if (data.size() > MAX_CLOUD_SAVE_BYTES) {
        log::Warningf("The cloud save holds {} bytes, more than a profile can ({}); it is not read",
                      data.size(), MAX_CLOUD_SAVE_BYTES);
        CallAndClearAllCallbacks();
        return;
    }
    std::size_t replaced = 0;
    const std::string text = DecodeUtf8(data, replaced);
    if (replaced > 0)
        log::Warningf("The cloud save is not valid UTF-8: {} bad byte sequences were replaced", replaced);
    log::Info("Merging with existing game progress.");
    if (text.empty()) {
        log::Info("Loaded save string doesn't have any content");
    } else {
        // Stored before parsing, so it keeps the loaded text even when that text turns out not to
        // be a profile.
        saveString = text;
        try {
            // Parsed into a local record first: if parsing throws halfway, dataHolder keeps its
            // old value and m_loadResult stays empty, so the callers get none.
            UserDataSaveHolder record;
            from_json(engine::OrderedJson::parse(text), record);
            dataHolder = record;
            m_loadResult = std::move(record);
        } catch (const std::exception& e) {
            log::Exception(e);
        }
    }
    CallAndClearAllCallbacks();
}

void GPGSCloudSaver::OnSavedGameWritten(SavedGameRequestStatus status,
                                        const engine::SavedGameMetadata& game) {
    if (status == SavedGameRequestStatus::Success) {
        log::Info("Game " + game.description + " written");
    } else {
        log::Warning(std::string("Error saving game: ") + engine::ToString(status));
    }
}

void GPGSCloudSaver::CallAndClearAllCallbacks() {
    log::Info("CallAndClearAllCallbacks");
    // The actions queued so far; one queued by an action waits for the next load.
    std::vector<LoadCallback> cbToCall = std::move(m_loadFromCloudCallbacks);
    m_loadFromCloudCallbacks.clear();
    log::Infof("CallAndClearAllCallbacks cbToCall.Count={}", cbToCall.size());
    // A copy, because a callback may start another load, which resets m_loadResult while later
    // callbacks still need the record. The pointer they receive is valid only during the call.
    const std::optional<UserDataSaveHolder> result = m_loadResult;
    for (const auto& cb : cbToCall) UtilsCommon::SafeCall(cb, result ? &*result : nullptr);
}

// Checks one sequence at a time and copies valid ones unchanged. For 41 C3 28, 41 is copied, C3
// lacks a continuation byte and is replaced, and 28 is then read afresh as '(', so `replaced` ends
// at 1.
std::string GPGSCloudSaver::DecodeUtf8(const engine::IGameServices::Bytes& bytes, std::size_t& replaced) {
    static const char REPLACEMENT[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    replaced = 0;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const std::uint8_t c = bytes[i];
        // Length 0 marks a byte that cannot start a sequence: a stray continuation byte (80 to
        // BF), C0, C1, or F5 and above. C0 and C1 could only begin overlong two-byte forms, so the
        // overlong test below needs no case for length 2.
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
        }
        // A sequence cut off by the end of the data fails here, before the loop could read past
        // the buffer.
        bool ok = length > 0 && i + length <= n;
        for (std::size_t k = 1; ok && k < length; ++k) {
            const std::uint8_t cc = bytes[i + k];
            if ((cc & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits. E2 82 AC goes from 0x02 to 0x82 to 0x20AC, the
            // euro sign. The value serves only the range checks; the output takes the original
            // bytes.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond U+10FFFF are invalid too.
        if (ok && ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            out.append(reinterpret_cast<const char*>(&bytes[i]), length);
            i += length;
        } else {
            out += REPLACEMENT;
            ++replaced;
            // Skips one byte, not the expected length, so valid text after a broken lead byte
            // survives. A final E2 82 with its third byte missing therefore counts as two
            // replacements.
            ++i;
        }
    }
    return out;
}

}  // namespace game
