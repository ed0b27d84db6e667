#pragma once
// The build's service identifiers: the game's id at the advertising service, whether it asks for
// test ads, and the host that answers the privacy-consent question.

namespace game::service_settings {

inline constexpr const char* ADS_GAME_ID = "zracer-desktop-1";
#ifdef NDEBUG
inline constexpr bool ADS_TEST_MODE = false;
#else
inline constexpr bool ADS_TEST_MODE = true;
#endif

// Scheme and host (and port) only; the check adds its own path. Overridden by --consent-host.
inline constexpr const char* CONSENT_HOST = "https://consent.zracer.example";

}  // namespace game::service_settings
