/*
 * These tests drive the desktop platform services through their public interfaces and check what
 * each one reports back. The service under test is often built on its own, with a lambda standing
 * in for the part that opens addresses; quitting and installing need a live Engine, because their
 * effect shows there. Tables of cases carry the input and the expected answer, and SCOPED_TRACE
 * names the failing row. Some tests touch process-wide SDL state, namely the locale hint and the
 * haptics subsystem, and put it back or compare it with its earlier value.
 */
#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/FakeServices.h"

namespace engine {
namespace {

TEST(OpenUrl, OnlyHttpAndHttpsAddressesReachTheOpener) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/x?y=1#z", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"mailto:someone@example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--flag", false},
        {"", false},
        {"example.com", false},
    };
    // The opener records what it is given and reports success, so a false result in the loop comes
    // from the address check and not from the opener.
    std::vector<std::string> opened;
    DesktopApplication app([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        EXPECT_EQ(app.OpenURL(c.url), c.opened);
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
    }
    // The fake applies the same kind of scheme check, so game code tested against it meets
    // refusals too; its list keeps just the accepted address.
    FakeApplication fake;
    EXPECT_FALSE(fake.OpenURL("ftp://example.com"));
    EXPECT_TRUE(fake.OpenURL("https://example.com"));
    EXPECT_EQ(fake.opened, std::vector<std::string>{"https://example.com"});
}

TEST(OpenUrl, AFailingOpenerIsReported) {
    DesktopApplication app([](const std::string&) { return false; });
    EXPECT_FALSE(app.OpenURL("https://example.com"));
}

// The enum's numeric values are pinned next to the mapping, so reordering the enum fails here.
// Codes are matched in any case, and a region or script may sit inside the language code: "pt_BR"
// with no country gives 28. For Chinese the region or script decides: "zh" with "TW" gives 41,
// with "CN" 40.
TEST(DeviceLanguage, LocaleCodesMapToThePlatformNumbers) {
    struct Case {
        const char* language;
        const char* country;
        SystemLanguage expected;
        int number;
    };
    const Case cases[] = {
        {"en", "US", SystemLanguage::English, 10},
        {"ru", "RU", SystemLanguage::Russian, 30},
        {"tr", "", SystemLanguage::Turkish, 37},
        {"", "", SystemLanguage::Unknown, 42},
        {"xx", "", SystemLanguage::Unknown, 42},
        {"EN", "", SystemLanguage::English, 10},
        {"pt_BR", "", SystemLanguage::Portuguese, 28},
        {"zh", "TW", SystemLanguage::ChineseTraditional, 41},
        {"zh-Hant", "", SystemLanguage::ChineseTraditional, 41},
        {"zh", "CN", SystemLanguage::ChineseSimplified, 40},
        {"uk", "UA", SystemLanguage::Ukrainian, 38},
        {"nb", "NO", SystemLanguage::Norwegian, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + "/" + c.country);
        EXPECT_EQ(LanguageFromLocale(c.language, c.country), c.expected);
        EXPECT_EQ(static_cast<int>(c.expected), c.number);
    }
}

TEST(DeviceLanguage, ReadFromTheSystemLocale) {
    struct Case {
        const char* locales;
        SystemLanguage expected;
    };
    // The first preferred locale the platform knows wins.
    for (const Case& c :
         {Case{"ru_RU", SystemLanguage::Russian}, Case{"xx_XX,tr_TR", SystemLanguage::Turkish},
          Case{"en_GB,ru", SystemLanguage::English}}) {
        SCOPED_TRACE(c.locales);
        // The hint replaces the locale list SDL would otherwise take from the system, so the
        // result doesn't depend on the machine. For "xx_XX,tr_TR" the first entry is unknown and
        // the second gives Turkish.
        SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, c.locales);
        EXPECT_EQ(DesktopDeviceInfo().systemLanguage(), c.expected);
    }
    // Hints last for the whole process; clearing this one lets later tests see the real locale
    // again.
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, nullptr);
}

TEST(Screen, SafeAreaIsTheFullScreenUnlessANotchIsSimulated) {
    DesktopScreen plain(1080, 1920);
    EXPECT_EQ(plain.width(), 1080);
    const PixelRect full = plain.safeArea();
    EXPECT_FLOAT_EQ(full.x, 0);
    EXPECT_FLOAT_EQ(full.y, 0);
    EXPECT_FLOAT_EQ(full.width, 1080);
    EXPECT_FLOAT_EQ(full.height, 1920);

    // The rectangle's origin is at the bottom left. Of 2000 pixels, 3 % (60) go below and 5 %
    // (100) on top, so y is 60 and the height is 2000 - 60 - 100 = 1840.
    DesktopScreen notch(1000, 2000, NOTCH_INSETS);
    const PixelRect s = notch.safeArea();
    EXPECT_FLOAT_EQ(s.x, 0);
    EXPECT_FLOAT_EQ(s.y, 60);  // home indicator below: 3 %
    EXPECT_FLOAT_EQ(s.width, 1000);
    EXPECT_FLOAT_EQ(s.height, 1840);  // notch on top: 5 %
}

TEST(Application, QualityLevelsAndFrameRate) {
    DesktopApplication app([](const std::string&) { return true; });
    EXPECT_EQ(app.qualityLevel(), 1);
    EXPECT_TRUE(app.shadowsEnabled());
    EXPECT_GT(app.antiAliasing(), 0);
    // Without expensive changes multisampling stays as it was; shadows follow at once.
    app.SetQualityLevel(0, false);
    EXPECT_FALSE(app.shadowsEnabled());
    EXPECT_GT(app.antiAliasing(), 0);
    app.SetQualityLevel(0, true);
    EXPECT_EQ(app.antiAliasing(), 0);
    // A level above the highest is clamped: 5 becomes 1. Multisampling was 0 after the step
    // before, so the 4 shows that this call switched it back on.
    app.SetQualityLevel(5, true);
    EXPECT_EQ(app.qualityLevel(), 1);
    EXPECT_EQ(app.antiAliasing(), 4);

    app.SetTargetFrameRate(60);
    EXPECT_EQ(app.targetFrameRate(), 60);
    // Zero is stored as -1, so a reader of targetFrameRate meets one value for it and not 0.
    app.SetTargetFrameRate(0);
    EXPECT_EQ(app.targetFrameRate(), -1);
}

TEST(Application, QuitAsksTheEngineToQuit) {
    Engine engine{EngineConfig{}};
    DesktopApplication app([](const std::string&) { return true; });
    EXPECT_FALSE(engine.quitRequested());
    // Quit takes no engine argument, yet the request must show up on the engine constructed above,
    // so that engine has to be alive at this call.
    app.Quit();
    EXPECT_TRUE(engine.quitRequested());
}

TEST(Audio, VolumeIsClampedAndNotANumberIsRefused) {
    DesktopAudio audio;
    audio.SetGlobalVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.globalVolume(), 0.25f);
    audio.SetGlobalVolume(3.0f);
    EXPECT_FLOAT_EQ(audio.globalVolume(), 1.0f);
    audio.SetGlobalVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio.globalVolume(), 0.0f);
    audio.SetGlobalVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio.globalVolume(), 0.0f);
}

TEST(Haptics, WithoutADeviceThePulsesAreNoOpsAndTheSubsystemIsReleased) {
    // Another user may already have started the subsystem, so the test compares with the state
    // before and doesn't demand that it is off afterwards. The inner scope destroys the haptics
    // object before that comparison.
    const bool wasOn = SDL_WasInit(SDL_INIT_HAPTIC) != 0;
    {
        SdlHaptics haptics;
        if (SDL_NumHaptics() > 0) GTEST_SKIP() << "this machine has a haptic device";
        EXPECT_FALSE(haptics.hasDevice());
        EXPECT_NO_THROW(haptics.LightImpact());
        EXPECT_NO_THROW(haptics.Vibrate());
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_HAPTIC) != 0, wasOn) << "the haptics subsystem goes with its last user";
}

TEST(DesktopServices, InstallFillsTheServicesBag) {
    Engine engine{EngineConfig{}};
    InstallDesktopServices(engine, {320, 480, {}});
    Services& s = engine.services();
    // This one is an ASSERT because the next line dereferences the pointer.
    ASSERT_NE(s.Get<IScreen>(), nullptr);
    EXPECT_EQ(s.Get<IScreen>()->width(), 320);
    EXPECT_NE(s.Get<IDeviceInfo>(), nullptr);
    EXPECT_NE(s.Get<IApplication>(), nullptr);
    EXPECT_NE(s.Get<IAudio>(), nullptr);
    EXPECT_NE(s.Get<IHaptics>(), nullptr);
    EXPECT_NE(s.Get<IHttpClient>(), nullptr);
}

// Installing again (a test or tool that sets the services up twice) replaces every service and
// leaves no freed poll system in the frame.
TEST(DesktopServices, InstallingTwiceReplacesThePollSystem) {
    EngineConfig config;
    auto clock = std::make_unique<ManualClock>();
    // Ownership of the clock moves into the config and then the engine; the raw pointer is kept so
    // the test can still advance it.
    ManualClock* manual = clock.get();
    config.clock = std::move(clock);
    Engine engine(std::move(config));
    InstallDesktopServices(engine);
    InstallDesktopServices(engine, {320, 480, {}});
    EXPECT_EQ(engine.services().Get<IScreen>()->width(), 320);
    // A frame has to run after the second install: a leftover poll system from the first one would
    // be called here, not during the install.
    manual->Advance(1.0 / 60.0);
    engine.RunFrame();
}

}  // namespace
}  // namespace engine
