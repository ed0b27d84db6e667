#pragma once
// The phone platform's application services, each a small interface with a desktop
// implementation (engine/platform) and fakes in tests. The Engine's Services bag holds them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {
class Mixer;
}

namespace engine {

// A rectangle in pixels, origin at the bottom left of the screen.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class IScreen {
public:
    virtual ~IScreen() = default;
    virtual int width() const = 0;   // pixels
    virtual int height() const = 0;  // pixels
    virtual PixelRect safeArea() const = 0;
    virtual float dpi() const { return 160.0f; }
};

// The platform's language enumeration (values as the platform numbers them).
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
    Hindi = 43,
};

class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    virtual SystemLanguage systemLanguage() const = 0;
};

class IApplication {
public:
    virtual ~IApplication() = default;
    // Opens an http or https address in the browser; anything else is refused and logged.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void SetKeepScreenOn(bool on) = 0;
    virtual void Quit() = 0;
    virtual void SetTargetFrameRate(int fps) = 0;  // -1: platform default
    virtual int targetFrameRate() const = 0;
    // Quality level 0 (no multisampling, no shadows) or 1 (both); `applyExpensiveChanges` allows
    // changes that rebuild render targets.
    virtual void SetQualityLevel(int level, bool applyExpensiveChanges) = 0;
    virtual int qualityLevel() const = 0;
    // What the renderer applies for the current quality: samples of multisampling (0: off) and
    // whether the directional light casts shadows.
    virtual int antiAliasing() const { return qualityLevel() > 0 ? 4 : 0; }
    virtual bool shadowsEnabled() const { return qualityLevel() > 0; }
};

class IAudio {
public:
    virtual ~IAudio() = default;
    virtual void SetGlobalVolume(float volume) = 0;  // 0..1
    virtual float globalVolume() const = 0;
    // The mixer that plays the game's sounds under the global volume (engine/audio), or nullptr
    // when this audio service plays nothing.
    virtual std::shared_ptr<audio::Mixer> mixer() const { return nullptr; }
};

class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void LightImpact() = 0;
    virtual void Vibrate() = 0;
};

// One non-blocking GET. Poll() is called every frame; `done` is set once the answer is in.
struct HttpResponse {
    bool done = false;
    bool networkError = false;  // no answer at all (refused, timed out, TLS failure, ...)
    long status = 0;            // HTTP status when an answer came
    std::vector<std::uint8_t> body;
    std::string error;  // the transfer error's text when networkError
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    using Callback = std::function<void(const HttpResponse&)>;
    // Starts a GET; `onDone` runs on the main thread from a later Poll().
    virtual void Get(const std::string& url, Callback onDone, double timeoutSeconds = 10.0) = 0;
    virtual void Poll() = 0;
    virtual bool busy() const = 0;
};

}  // namespace engine
