#pragma once
// The desktop implementations of the platform services, and InstallDesktopServices, which puts
// them into an Engine's Services bag together with the per-frame HTTP poll.

#include <functional>
#include <string>
#include <string_view>

#include "engine/audio/Mixer.h"
#include "engine/audio/SdlAudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"

namespace engine {

// Insets of a simulated notch, as fractions of the screen height (top/bottom) and width (sides).
struct SafeAreaInsets {
    float top = 0.0f, bottom = 0.0f, left = 0.0f, right = 0.0f;
};
// A phone with a notch on top and a home indicator below (what --safe-area shows).
inline constexpr SafeAreaInsets NOTCH_INSETS{0.05f, 0.03f, 0.0f, 0.0f};

// The screen: the window's drawable in pixels, or a fixed size when headless.
class DesktopScreen final : public IScreen {
public:
    DesktopScreen(int headlessWidth, int headlessHeight, SafeAreaInsets insets = {})
        : m_width(headlessWidth), m_height(headlessHeight), m_insets(insets) {}
    int width() const override;
    int height() const override;
    // The full screen without the insets (the full screen when there are none).
    PixelRect safeArea() const override;
    float dpi() const override;

private:
    int m_width, m_height;
    SafeAreaInsets m_insets;
};

// The language of an ISO 639 language code ("ru") with an optional country ("TW"); Unknown when
// there is none or it is not one the platform names.
SystemLanguage LanguageFromLocale(std::string_view language, std::string_view country = {});

// The device language from the system's preferred locales (SDL: LANGUAGE, LANG, or the
// SDL_PREFERRED_LOCALES hint), read once at construction.
class DesktopDeviceInfo final : public IDeviceInfo {
public:
    DesktopDeviceInfo();
    SystemLanguage systemLanguage() const override { return m_language; }

private:
    SystemLanguage m_language = SystemLanguage::Unknown;
};

// True for an absolute http or https address with a host and no spaces or control characters.
bool IsOpenableUrl(std::string_view url);

class DesktopApplication final : public IApplication {
public:
    // `opener` opens a checked address (SDL_OpenURL by default; tests pass their own).
    using UrlOpener = std::function<bool(const std::string&)>;
    explicit DesktopApplication(UrlOpener opener = {});

    bool OpenURL(const std::string& url) override;
    void SetKeepScreenOn(bool on) override;
    bool keepScreenOn() const { return m_keepScreenOn; }
    // Asks the current engine to quit; the app loop then runs the quit hooks and exits.
    void Quit() override;
    void SetTargetFrameRate(int fps) override;
    int targetFrameRate() const override { return m_targetFrameRate; }
    void SetQualityLevel(int level, bool applyExpensiveChanges) override;
    int qualityLevel() const override { return m_quality; }
    // Multisampling changes rebuild render targets, so they wait for a call with expensive changes.
    int antiAliasing() const override { return m_antiAliasing; }
    bool shadowsEnabled() const override { return m_quality > 0; }

private:
    UrlOpener m_opener;
    bool m_keepScreenOn = false;
    int m_targetFrameRate = -1;
    int m_quality = 1;
    int m_antiAliasing = 4;
};

// The global volume over the game's mixer, and the audio device, opened at most once. Without a
// device (a server, CI, a headless run) the mixer still takes every call and nothing is heard.
class DesktopAudio final : public IAudio {
public:
    DesktopAudio();
    ~DesktopAudio() override;
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    // Opens the output device (SDL audio); false, with a logged note, when there is none.
    bool OpenDevice();
    bool hasDevice() const { return m_output != nullptr; }

    // Clamped to 0..1; a value that is not a number is refused (logged).
    void SetGlobalVolume(float volume) override;
    float globalVolume() const override { return m_volume; }
    std::shared_ptr<audio::Mixer> mixer() const override { return m_mixer; }

private:
    float m_volume = 1.0f;
    std::shared_ptr<audio::Mixer> m_mixer;
    std::unique_ptr<audio::SdlAudioOutput> m_output;  // declared last: closed before the mixer goes
    bool m_openTried = false;
};

// SDL haptics on the first device that can rumble; without one each pulse is a debug-level no-op.
class SdlHaptics final : public IHaptics {
public:
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;
    void LightImpact() override;  // 20 ms at 30 % strength
    void Vibrate() override;      // 400 ms at 80 % strength
    bool hasDevice() const { return m_device != nullptr; }

private:
    void Pulse(float strength, unsigned ms, const char* what);
    void* m_device = nullptr;  // SDL_Haptic
    bool m_initialised = false;
};

struct DesktopServicesOptions {
    int headlessWidth = 540;  // the screen size when there is no window
    int headlessHeight = 960;
    SafeAreaInsets safeArea{};
    bool audioDevice = true;  // open the audio device (headless runs and tests play nothing)
};

// Sets IScreen, IDeviceInfo, IApplication, IAudio, IHaptics and IHttpClient (libcurl) in the
// engine's services, and adds a system that polls the HTTP client once per frame (input phase)
// and one that pauses the race sounds while the time scale is 0 (audio::AudioSystem).
void InstallDesktopServices(Engine& engine, const DesktopServicesOptions& options = {});

// Polls the engine's IHttpClient in the input phase of every frame.
class HttpPollSystem final : public EngineSystem {
public:
    int order() const override { return -50; }
    void OnInput() override;
};

}  // namespace engine
