/*
 * Wraps the engine's preference store for the non-template reads and writes. The store is looked
 * up anew on each call. Reads do that inside the lambda given to ReadOrDefault, so a missing store
 * also ends as the caller's default; the setters do it unguarded, so PrefsError reaches their
 * caller.
 */
#include "game/profile/TryCatchPrefs.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {

engine::IPrefsStore& TryCatchPrefs::Store() {
    engine::Engine* e = engine::Engine::Current();
    engine::IPrefsStore* store = e ? e->services().Get<engine::IPrefsStore>() : nullptr;
    if (!store) throw engine::PrefsError("no preference store is available");
    return *store;
}

// Runs inside SaveObject's catch block. Building the text or logging it may throw again, and an
// exception leaving a noexcept function would end the program, so it is swallowed.
void TryCatchPrefs::LogSaveError(const std::exception& e) noexcept {
    try {
        // No stack trace is known here; the space before it is kept so the line reads the same.
        engine::log::Error(std::string("SaveObject error: ") + e.what() + " ");
    } catch (...) {
    }
}

bool TryCatchPrefs::GetBool(std::string_view key, bool defaultValue) {
    // The default travels as 1 or 0, so for an absent key with default true the test becomes 1 ==
    // 1.
    return ReadOrDefault(defaultValue, [&] { return Store().GetInt(key, defaultValue ? 1 : 0) == 1; });
}

void TryCatchPrefs::SetBoolAndSave(std::string_view key, bool value) {
    auto& store = Store();
    store.SetInt(key, value ? 1 : 0);
    store.Flush();
}

int TryCatchPrefs::GetInt(std::string_view key, int defaultValue) {
    return ReadOrDefault(defaultValue, [&] { return Store().GetInt(key, defaultValue); });
}

float TryCatchPrefs::GetFloat(std::string_view key, float defaultValue) {
    return ReadOrDefault(defaultValue, [&] { return Store().GetFloat(key, defaultValue); });
}

void TryCatchPrefs::SetInt(std::string_view key, int value) {
    auto& store = Store();
    store.SetInt(key, value);
    store.Flush();
}

void TryCatchPrefs::SetFloat(std::string_view key, float value) {
    auto& store = Store();
    store.SetFloat(key, value);
    store.Flush();
}

}  // namespace game
