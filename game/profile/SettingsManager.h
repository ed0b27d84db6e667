#pragma once
// SettingsManager: the device settings kept in the preference store, each a cached preference.
// Created once by the dependency injector on first request (the game manager's start-up).

#include "engine/platform/PlatformServices.h"
#include "game/profile/PrefsSavedData.h"

namespace game {

class SettingsManager {
public:
    static constexpr float DEFAULT_SOUND_VOLUME = 1.0f;

    // What a change of selectedLanguage calls, in every SettingsManager. The settings know nothing
    // of locale tables: the locale manager installs its language switch here at start-up.
    using LanguageChangedHandler = void (*)(engine::SystemLanguage);
    static void SetLanguageChangedHandler(LanguageChangedHandler handler);

    // Reads the three settings and sets the global audio volume to the stored one (as stored).
    SettingsManager();

    // Global audio volume, 0..1; a change sets the engine's volume (clamped to 0..1).
    PrefsSavedDataFloat soundVolume;
    // The chosen language (42: none yet); a change calls the language-changed handler.
    PrefsSavedDataSystemLanguage selectedLanguage;
    // When true, the language follows the device at every start.
    PrefsSavedDataBool autoSelectLanguage;

    bool initialized() const { return m_initialized; }
    void InitIfNeed() { m_initialized = true; }

private:
    bool m_initialized = false;
};

}  // namespace game
