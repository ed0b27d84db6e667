#include "game/profile/SettingsManager.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace game {

namespace {

// Installed once at start-up. A constant-initialised plain pointer, so start-up code in another
// file may install it in any order.
SettingsManager::LanguageChangedHandler g_languageChanged = nullptr;

engine::IAudio* Audio() {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->services().Get<engine::IAudio>() : nullptr;
}

// The change callbacks, shared by every SettingsManager.
void OnSoundVolumeChanged(float volume) {
    if (auto* audio = Audio()) audio->SetGlobalVolume(std::clamp(volume, 0.0f, 1.0f));
}

void OnSelectedLanguageChanged(engine::SystemLanguage language) {
    if (g_languageChanged) g_languageChanged(language);
}

}  // namespace

void SettingsManager::SetLanguageChangedHandler(LanguageChangedHandler handler) {
    g_languageChanged = handler;
}

SettingsManager::SettingsManager()
    : soundVolume("soundVolume", DEFAULT_SOUND_VOLUME, {}, &OnSoundVolumeChanged),
      selectedLanguage("selectedLanguage", engine::SystemLanguage::Unknown, {}, &OnSelectedLanguageChanged),
      autoSelectLanguage("autoSelectLanguage", true) {
    if (auto* audio = Audio()) audio->SetGlobalVolume(soundVolume.GetValue());
    m_initialized = true;
}

}  // namespace game
