#pragma once
// Small fakes of the platform services for tests: they record what the game asked for and answer
// with what the test set.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/PlatformServices.h"

namespace engine {

class FakeScreen final : public IScreen {
public:
    FakeScreen(int w = 540, int h = 960) : w(w), h(h), area{0, 0, float(w), float(h)} {}
    int width() const override { return w; }
    int height() const override { return h; }
    PixelRect safeArea() const override { return area; }
    int w, h;
    PixelRect area;
};

class FakeDeviceInfo final : public IDeviceInfo {
public:
    explicit FakeDeviceInfo(SystemLanguage l = SystemLanguage::English) : language(l) {}
    SystemLanguage systemLanguage() const override { return language; }
    SystemLanguage language;
};

// Opens nothing: records the addresses that passed the http/https check.
class FakeApplication final : public IApplication {
public:
    bool OpenURL(const std::string& url) override;  // defined in DesktopServices.cpp's check
    void SetKeepScreenOn(bool on) override { keepScreenOn = on; }
    void Quit() override { ++quitCalls; }
    void SetTargetFrameRate(int fps) override { frameRate = fps; }
    int targetFrameRate() const override { return frameRate; }
    void SetQualityLevel(int level, bool expensive) override {
        quality = level;
        lastExpensive = expensive;
    }
    int qualityLevel() const override { return quality; }

    std::vector<std::string> opened;
    bool keepScreenOn = false;
    int quitCalls = 0;
    int frameRate = -1;
    int quality = 1;
    bool lastExpensive = false;
};

class FakeAudio final : public IAudio {
public:
    void SetGlobalVolume(float v) override { volume = v; }
    float globalVolume() const override { return volume; }
    float volume = 1.0f;
};

class FakeHaptics final : public IHaptics {
public:
    void LightImpact() override { ++lightImpacts; }
    void Vibrate() override { ++vibrations; }
    int lightImpacts = 0;
    int vibrations = 0;
};

// Answers each GET at the next Poll with the next queued response (a network error when none).
class FakeHttpClient final : public IHttpClient {
public:
    void Get(const std::string& url, Callback onDone, double timeoutSeconds = 10.0) override {
        (void)timeoutSeconds;
        requested.push_back(url);
        m_pending.emplace_back(std::move(onDone));
    }
    void Poll() override {
        auto pending = std::move(m_pending);
        m_pending.clear();
        for (auto& cb : pending) {
            HttpResponse r;
            if (!answers.empty()) {
                r = answers.front();
                answers.pop_front();
            } else {
                r.networkError = true;
                r.error = "no answer queued";
            }
            r.done = true;
            if (cb) cb(r);
        }
    }
    bool busy() const override { return !m_pending.empty(); }

    std::deque<HttpResponse> answers;
    std::vector<std::string> requested;

private:
    std::vector<Callback> m_pending;
};

}  // namespace engine
