/*
 * Answers the engine's questions about screen, language, application, audio and haptics from SDL
 * and the current Window, and falls back to fixed values or a logged no-op where the hardware is
 * missing. InstallDesktopServices builds the services and moves them into the engine's Services
 * bag; the mixer is the one object shared between the audio service, its output device and the
 * audio system. After that, HttpPollSystem looks the HTTP client up in the bag on each input
 * phase. Addresses pass through IsOpenableUrl before the desktop or the fake application accepts
 * them.
 */
#include "engine/platform/DesktopServices.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include <SDL.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/Window.h"

namespace engine {

// --- Screen ---

int DesktopScreen::width() const {
    // The window is looked up on every call, so the size follows a resize and a window made or
    // closed later.
    Window* w = Window::Current();
    return w ? w->drawableWidth() : m_width;
}

int DesktopScreen::height() const {
    Window* w = Window::Current();
    return w ? w->drawableHeight() : m_height;
}

PixelRect DesktopScreen::safeArea() const {
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    // Each inset is rounded to whole pixels before it is subtracted. With NOTCH_INSETS on 540x960,
    // top is 48 and bottom is 28.8 rounded to 29, so the result is {0, 29, 540, 883}. The
    // rectangle starts at the bottom inset, so y counts upwards from the lower edge.
    const float left = std::round(w * m_insets.left), right = std::round(w * m_insets.right);
    const float top = std::round(h * m_insets.top), bottom = std::round(h * m_insets.bottom);
    // Insets that add up to more than the screen give an empty area, not a negative size.
    return PixelRect{left, bottom, std::max(0.0f, w - left - right), std::max(0.0f, h - top - bottom)};
}

float DesktopScreen::dpi() const {
    Window* w = Window::Current();
    if (!w) return 160.0f;
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(w->sdlWindow());
    // SDL answers 0 on success; a failed query or a density of zero falls through to 160, the same
    // value used without a window.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) {
        // The drawable may be larger than the window on high-DPI screens.
        return ddpi * static_cast<float>(w->drawableWidth()) / static_cast<float>(std::max(1, w->width()));
    }
    return 160.0f;
}

// --- Device language ---

SystemLanguage LanguageFromLocale(std::string_view language, std::string_view country) {
    std::string lang(language), ctry(country);
    // The cast to unsigned char is needed because tolower and toupper are undefined for negative
    // char values.
    for (auto& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : ctry) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The suffix serves as the country only when none was passed. "zh-Hant" becomes language "zh"
    // and country "HANT", which selects Traditional Chinese below; "en_US" becomes "en" and "US".
    // The language is cut at the separator either way, since the table holds bare codes.
    if (const auto sep = lang.find_first_of("-_"); sep != std::string::npos) {  // "zh-Hant", "en_US"
        if (ctry.empty()) {
            ctry = lang.substr(sep + 1);
            for (auto& c : ctry) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        lang.resize(sep);
    }
    using L = SystemLanguage;
    // Chinese is the one language whose country matters, so it is settled before the table; no
    // country means Simplified.
    if (lang == "zh") {
        if (ctry == "TW" || ctry == "HK" || ctry == "MO" || ctry == "HANT") return L::ChineseTraditional;
        return L::ChineseSimplified;
    }
    static const std::unordered_map<std::string, L> table = {
        {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},
        {"be", L::Belarusian},    {"bg", L::Bulgarian},     {"ca", L::Catalan},
        {"cs", L::Czech},         {"da", L::Danish},        {"nl", L::Dutch},
        {"en", L::English},       {"et", L::Estonian},      {"fo", L::Faroese},
        {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},
        {"el", L::Greek},         {"he", L::Hebrew},        {"iw", L::Hebrew},
        {"hu", L::Hungarian},     {"is", L::Icelandic},     {"id", L::Indonesian},
        {"in", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},
        {"ko", L::Korean},        {"lv", L::Latvian},       {"lt", L::Lithuanian},
        {"no", L::Norwegian},     {"nb", L::Norwegian},     {"nn", L::Norwegian},
        {"pl", L::Polish},        {"pt", L::Portuguese},    {"ro", L::Romanian},
        {"ru", L::Russian},       {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian},
        {"bs", L::SerboCroatian}, {"sh", L::SerboCroatian}, {"sk", L::Slovak},
        {"sl", L::Slovenian},     {"es", L::Spanish},       {"sv", L::Swedish},
        {"th", L::Thai},          {"tr", L::Turkish},       {"uk", L::Ukrainian},
        {"vi", L::Vietnamese},    {"hi", L::Hindi},
    };
    const auto it = table.find(lang);
    return it == table.end() ? L::Unknown : it->second;
}

DesktopDeviceInfo::DesktopDeviceInfo() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) {
        log::Info("Device language: no system locale, language unknown");
        return;
    }
    // SDL ends the list with an entry whose language is null. The list is in order of preference,
    // so the first language the platform names wins, and unnamed ones before it are skipped. The
    // country may be null.
    for (SDL_Locale* l = locales; l->language; ++l) {
        const SystemLanguage lang = LanguageFromLocale(l->language, l->country ? l->country : "");
        if (lang != SystemLanguage::Unknown) {
            m_language = lang;
            break;
        }
    }
    // The list belongs to the caller; by now only the enum value is kept, so nothing points into
    // it.
    SDL_free(locales);
    log::Infof("Device language: {}", static_cast<int>(m_language));
}

// --- Application ---

bool IsOpenableUrl(std::string_view url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t hostStart = 0;
    if (lower.rfind("https://", 0) == 0)
        hostStart = 8;
    else if (lower.rfind("http://", 0) == 0)
        hostStart = 7;
    else
        return false;
    if (url.size() <= hostStart || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#')
        return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Compared as unsigned, so UTF-8 bytes from 0x80 up pass; as signed chars they would be
        // negative and count as control characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f || c == '"' || c == '\\';
    });
}

DesktopApplication::DesktopApplication(UrlOpener opener) : m_opener(std::move(opener)) {
    // SDL_OpenURL returns 0 on success, while an opener returns true.
    if (!m_opener) m_opener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
}

bool DesktopApplication::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        log::Errorf("OpenURL refused \"{}\": only http and https addresses are opened", url);
        return false;
    }
    if (!m_opener(url)) {
        log::Errorf("OpenURL failed for {}: {}", url, SDL_GetError());
        return false;
    }
    log::Infof("OpenURL: {}", url);
    return true;
}

void DesktopApplication::SetKeepScreenOn(bool on) {
    m_keepScreenOn = on;
    // The wish is recorded even without video, but the screen saver calls need SDL's video
    // subsystem running.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void DesktopApplication::Quit() {
    if (Engine* e = Engine::Current()) e->RequestQuit();
}

void DesktopApplication::SetTargetFrameRate(int fps) {
    // Positive rates and -1, the platform default, pass unchanged; 0 and anything below -1 become
    // -1.
    if (fps == 0 || fps < -1) {
        log::Warningf("SetTargetFrameRate({}): not a frame rate, using the platform default", fps);
        fps = -1;
    }
    m_targetFrameRate = fps;
}

void DesktopApplication::SetQualityLevel(int level, bool applyExpensiveChanges) {
    const int clamped = std::clamp(level, 0, 1);
    if (clamped != level) log::Warningf("SetQualityLevel({}): levels are 0 and 1, using {}", level, clamped);
    m_quality = clamped;
    // Without expensive changes the old sample count stays: going from level 1 to 0 turns shadows
    // off at once but keeps 4 samples until a later call allows the change.
    if (applyExpensiveChanges) m_antiAliasing = clamped > 0 ? 4 : 0;
}

// --- Audio ---

DesktopAudio::DesktopAudio() : m_mixer(std::make_shared<audio::Mixer>()) {}

DesktopAudio::~DesktopAudio() = default;

bool DesktopAudio::OpenDevice() {
    if (!m_openTried) {
        // Set before the attempt, so a failed open is not retried and later calls repeat the first
        // result.
        m_openTried = true;
        m_output = audio::SdlAudioOutput::Open(m_mixer);
    }
    return m_output != nullptr;
}

void DesktopAudio::SetGlobalVolume(float volume) {
    // Must come before the clamp, which would let NaN through because every comparison with it is
    // false.
    if (std::isnan(volume)) {
        log::Error("SetGlobalVolume: the volume is not a number; kept");
        return;
    }
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    m_mixer->SetMasterVolume(m_volume);
}

// --- Haptics ---

SdlHaptics::SdlHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        log::Debugf("Haptics: unavailable ({})", SDL_GetError());
        return;
    }
    // Set only after a successful start, so the destructor's quit matches exactly one init.
    m_initialised = true;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // SDL requires the rumble to be initialised before it can be played. A device that fails
        // either step is closed and the search moves on.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            m_device = h;
            log::Infof("Haptics: {}", SDL_HapticName(i) ? SDL_HapticName(i) : "device");
            return;
        }
        SDL_HapticClose(h);
    }
}

SdlHaptics::~SdlHaptics() {
    // The device is closed while its subsystem is still up.
    if (m_device) SDL_HapticClose(static_cast<SDL_Haptic*>(m_device));
    if (m_initialised) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Pulse(float strength, unsigned ms, const char* what) {
    if (!m_device) {
        log::Debugf("Haptics: no device, {} skipped", what);
        return;
    }
    if (SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(m_device), strength, ms) != 0)
        log::Debugf("Haptics: {} failed: {}", what, SDL_GetError());
}

void SdlHaptics::LightImpact() {
    Pulse(0.3f, 20, "light impact");
}
void SdlHaptics::Vibrate() {
    Pulse(0.8f, 400, "vibration");
}

// --- Installation ---

void HttpPollSystem::OnInput() {
    if (Engine* e = Engine::Current())
        if (IHttpClient* http = e->services().Get<IHttpClient>()) http->Poll();
}

void InstallDesktopServices(Engine& engine, const DesktopServicesOptions& options) {
    Services& s = engine.services();
    s.Set<IScreen>(
        std::make_unique<DesktopScreen>(options.headlessWidth, options.headlessHeight, options.safeArea));
    s.Set<IDeviceInfo>(std::make_unique<DesktopDeviceInfo>());
    s.Set<IApplication>(std::make_unique<DesktopApplication>());
    auto audio = std::make_unique<DesktopAudio>();
    if (options.audioDevice) audio->OpenDevice();
    // The mixer is handed over before the audio service is moved into the bag, as the local
    // pointer is null afterwards. This happens with or without a device.
    audio::AudioSystem::Install(engine, audio->mixer());
    s.Set<IAudio>(std::move(audio));
    s.Set<IHaptics>(std::make_unique<SdlHaptics>());
    s.Set<IHttpClient>(std::make_unique<CurlHttpClient>());
    // A second installation replaces the poll system; the old one leaves the frame before it goes.
    if (HttpPollSystem* old = s.Get<HttpPollSystem>()) engine.RemoveSystem(old);
    auto poll = std::make_unique<HttpPollSystem>();
    // The engine gets a plain pointer and the bag the ownership; moving the unique_ptr leaves the
    // object's address unchanged, so the pointer stays valid.
    engine.AddSystem(poll.get());
    s.Set<HttpPollSystem>(std::move(poll));
}

}  // namespace engine

#include "engine/platform/FakeServices.h"

namespace engine {

// Applies the same address check as the desktop version, then records the address in place of
// opening it, so a refused one leaves no entry.
bool FakeApplication::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        log::Errorf("OpenURL refused \"{}\": only http and https addresses are opened", url);
        return false;
    }
    opened.push_back(url);
    return true;
}

}  // namespace engine
