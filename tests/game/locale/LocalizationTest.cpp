// Language choice, table loading with its fallbacks, key lookup, Turkish upper-casing and the safe
// formatter.

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/platform/FakeServices.h"
#include "game/app/DependencyInjector.h"
#include "game/locale/ExtensionsCommon.h"
#include "game/locale/LocalizationManager.h"
#include "tests/game/profile/PrefsFixture.h"

using engine::LogType;
using engine::SystemLanguage;
using game::ExtensionsCommon;
using game::LocalizationManager;
using testing_support::LogCapture;

namespace fs = std::filesystem;

// Runs LocalizationManager against a fake device, a preference store and either the shipped tables
// or temporary ones, and checks which language and texts result. A test first sets the device
// language and the stored settings, because the manager reads them when it is created, and then
// calls Create() or a class-wide function. Later changes go through SetLanguage or the settings
// value, and the onLanguageChanged event shows whether a table was loaded. The assets root is
// global state, so tear-down points it back at the shipped assets.
class Localization : public testing_support::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        engine::Resources::SetAssetsRoot(ZRACER_ASSETS_DIR);
        auto d = std::make_unique<engine::FakeDeviceInfo>();
        // The services take ownership in the next line, so this plain pointer is kept to let tests
        // change the language. It is valid until the services drop the object.
        device = d.get();
        E().services().Set<engine::IDeviceInfo>(std::move(d));
    }
    void TearDown() override {
        PrefsFixture::TearDown();
        // Assets() may have pointed the root at a folder that is deleted just below.
        engine::Resources::SetAssetsRoot(ZRACER_ASSETS_DIR);
        std::error_code ignored;
        for (const auto& root : m_roots) fs::remove_all(root, ignored);
        m_roots.clear();
    }
    // A separate assets folder with the given locale tables (file name -> text).
    fs::path Assets(const std::map<std::string, std::string>& tables) {
        // The process id keeps parallel runs apart and the counter keeps calls apart, giving names
        // such as zr_locale_123_1 and zr_locale_123_2.
        const fs::path root = fs::path(testing::TempDir()) /
                              ("zr_locale_" + std::to_string(::getpid()) + "_" + std::to_string(++s_folder));
        fs::remove_all(root);
        fs::create_directories(root / "DB/GDDocsImport");
        // The temporary stream is closed at the end of the statement, so each file is fully
        // written before anything loads it.
        for (const auto& [name, text] : tables) std::ofstream(root / "DB/GDDocsImport" / name) << text;
        engine::Resources::SetAssetsRoot(root);
        m_roots.push_back(root);
        return root;
    }
    // The first call builds the manager, so the device and the stored values must be set before
    // it.
    LocalizationManager* Create() { return DI::DependencyInjector::Resolve<LocalizationManager>(); }
    // Throws if the key was never stored or does not hold an int, which fails the test.
    int Stored(const char* key) { return std::get<int>(store->values.at(key)); }

    engine::FakeDeviceInfo* device = nullptr;
    // Shared by the whole class, so the number goes on rising from one test to the next.
    static inline int s_folder = 0;
    std::vector<fs::path> m_roots;  // the folders Assets() made, removed at tear-down
};

TEST_F(Localization, LanguageChoiceFromDeviceAndSettings) {
    struct Case {
        SystemLanguage device;
        int stored;     // -1: nothing stored
        int autoStore;  // -1: nothing stored
        SystemLanguage expected;
        const char* cancelText;
    };
    // With nothing stored, the device language is used. A stored 30 gives Russian when automatic
    // choice is off (0) and is overruled by the device when it is on (1). With 42 stored and
    // automatic choice off, the device's Russian is taken. French and Turkish devices end in
    // English.
    const Case cases[] = {
        {SystemLanguage::Russian, -1, -1, SystemLanguage::Russian, "Отмена"},
        {SystemLanguage::French, -1, 1, SystemLanguage::English, "Cancel"},
        {SystemLanguage::English, 30, 0, SystemLanguage::Russian, "Отмена"},
        {SystemLanguage::Russian, 42, 0, SystemLanguage::Russian, "Отмена"},
        {SystemLanguage::English, 30, 1, SystemLanguage::English, "Cancel"},
        {SystemLanguage::Turkish, -1, -1, SystemLanguage::English, "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device));
        // Each case needs new services, an empty store and no manager from the case before. The
        // last case is left for the framework's own tear-down.
        TearDown();
        SetUp();
        device->language = c.device;
        if (c.stored >= 0) store->values["selectedLanguage"] = c.stored;
        if (c.autoStore >= 0) store->values["autoSelectLanguage"] = c.autoStore;
        int loads = 0;
        // The event belongs to the class, so a listener can be added before the manager exists and
        // sees the load made during construction.
        LocalizationManager::onLanguageChanged().Add(nullptr, [&] { ++loads; });
        Create();
        EXPECT_EQ(loads, 1) << "the table is read once, also when the choice is stored anew";
        EXPECT_EQ(LocalizationManager::currentLanguage(), c.expected);
        // The language actually shown is written back, so the third case keeps 30 and the fifth
        // replaces it.
        EXPECT_EQ(Stored("selectedLanguage"), static_cast<int>(c.expected));
        EXPECT_EQ(LocalizationManager::GetLocale("common_cancel"), c.cancelText);
    }
}

TEST_F(Localization, LookupIgnoresLetterCaseAndMissingKeysComeBackAsPassed) {
    Create();
    EXPECT_EQ(LocalizationManager::GetLocale("common_ok"), "OK");
    EXPECT_EQ(LocalizationManager::GetLocale("COMMON_Ok"), "OK");
    // The key comes back in its original letter case, not in the form used for the lookup.
    EXPECT_EQ(LocalizationManager::GetLocale("No_Such_Key"), "No_Such_Key");
    EXPECT_EQ(LocalizationManager::GetLocale(""), "");
}

TEST_F(Localization, AClassWideCallCreatesTheManager) {
    device->language = SystemLanguage::Russian;
    // This has to come first, because the GetLocale call below creates the instance.
    EXPECT_EQ(LocalizationManager::instance(), nullptr);
    EXPECT_EQ(LocalizationManager::GetLocale("common_ok"), "ОК");
    EXPECT_NE(LocalizationManager::instance(), nullptr);
    EXPECT_EQ(DI::DependencyInjector::Resolve<LocalizationManager>(), LocalizationManager::instance());
}

// A manager whose construction fails (here its settings cannot be made) must not stay the
// class-wide instance: no destructor runs for it, so later calls would use a freed object.
TEST_F(Localization, AFailedConstructionLeavesNoInstanceBehind) {
    struct BrokenAudio final : engine::IAudio {
        void SetGlobalVolume(float) override { throw std::runtime_error("audio device lost"); }
        float globalVolume() const override { return 0.0f; }
    };
    E().services().Set<engine::IAudio>(std::make_unique<BrokenAudio>());
    // The error from the audio service must reach the caller of Resolve unchanged.
    EXPECT_THROW(Create(), std::runtime_error);
    EXPECT_EQ(LocalizationManager::instance(), nullptr);
}

TEST_F(Localization, SettingTheLanguageReloadsAndRaisesTheEvent) {
    Create();
    int raised = 0;
    LocalizationManager::onLanguageChanged().Add(nullptr, [&] { ++raised; });
    auto* settings = DI::DependencyInjector::Resolve<game::SettingsManager>();
    // The language is changed through the setting alone, which shows that the manager follows the
    // stored value without a SetLanguage call.
    settings->selectedLanguage.SetValue(SystemLanguage::Russian);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(LocalizationManager::currentLanguage(), SystemLanguage::Russian);
    EXPECT_EQ(LocalizationManager::GetLocale("common_buy"), "Купить");

    LogCapture log;
    LocalizationManager::SetLanguage(SystemLanguage::Unknown);
    EXPECT_TRUE(log.Has(LogType::Warning, "SetLanguage cant set SystemLanguage.Unknown"));
    EXPECT_EQ(LocalizationManager::currentLanguage(), SystemLanguage::English);
    // The fallback to English is a real change from Russian, so it raises the event a second time.
    EXPECT_EQ(raised, 2);
}

TEST_F(Localization, MissingTablesFallBackToEnglishThenKeepTheOldTable) {
    Create();
    {
        LogCapture log;
        // There is no German table among the assets, so the English one is loaded and English
        // becomes the current language.
        LocalizationManager::SetLanguage(SystemLanguage::German);
        EXPECT_TRUE(log.Has(LogType::Error, "Cant load locales: DB/GDDocsImport/german"));
        EXPECT_EQ(LocalizationManager::currentLanguage(), SystemLanguage::English);
        EXPECT_EQ(LocalizationManager::GetLocale("common_ok"), "OK");
    }
    // From here on no table can be loaded, but the English one read earlier is still in memory.
    Assets({});
    int raised = 0;
    LocalizationManager::onLanguageChanged().Add(nullptr, [&] { ++raised; });
    LogCapture log;
    LocalizationManager::SetLanguage(SystemLanguage::Russian);
    EXPECT_TRUE(log.Has(LogType::Error, "Cant load locales: DB/GDDocsImport/russian"));
    EXPECT_TRUE(log.Has(LogType::Error, "Cant load locales: DB/GDDocsImport/english"));
    // Nothing was loaded, so listeners must not be told of a change.
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(LocalizationManager::GetLocale("common_ok"), "OK") << "the old table stays";
}

TEST_F(Localization, UpperCasingFollowsTheCurrentLanguage) {
    // Each language needs a table that loads, or SetLanguage would fall back to English and its
    // rules would be tested instead. The contents don't matter.
    Assets({{"english.csv", "k,English\n"}, {"turkish.csv", "k,Türkçe\n"}, {"russian.csv", "k,Русский\n"}});
    Create();
    LocalizationManager::SetLanguage(SystemLanguage::Turkish);
    ASSERT_EQ(LocalizationManager::currentLanguage(), SystemLanguage::Turkish);
    // In Turkish the dotted i becomes İ and the dotless ı becomes I.
    EXPECT_EQ(ExtensionsCommon::ToUpperLocalized("istanbul ılık"), "İSTANBUL ILIK");
    LocalizationManager::SetLanguage(SystemLanguage::English);
    EXPECT_EQ(ExtensionsCommon::ToUpperLocalized("istanbul"), "ISTANBUL");
    LocalizationManager::SetLanguage(SystemLanguage::Russian);
    // The letter ё lies outside the main а to я range in Unicode, so it needs its own check.
    // Punctuation stays as it is.
    EXPECT_EQ(ExtensionsCommon::ToUpperLocalized("нужно больше ёлок, coins!"), "НУЖНО БОЛЬШЕ ЁЛОК, COINS!");
    // The ß is kept rather than turned into SS. Accented Latin letters are raised under Russian
    // too.
    EXPECT_EQ(ExtensionsCommon::ToUpperLocalized("straße à été"), "STRAßE À ÉTÉ");
    // Bytes that are not UTF-8 (cut off, overlong, a surrogate, past U+10FFFF) are kept as they are.
    for (const char* bad : {"a\xD0",
                            "\xC1\x81"
                            "b",
                            "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFFz"}) {
        // Only the ASCII letters around the bad bytes are raised: "a" followed by the byte D0
        // becomes "A" followed by the same byte.
        std::string expected = bad;
        for (char& c : expected)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        EXPECT_EQ(ExtensionsCommon::ToUpperLocalized(bad), expected) << testing::PrintToString(bad);
    }
}

TEST(TryFormat, SubstitutesOrReturnsTheSourceWithALog) {
    LogCapture log;
    EXPECT_EQ(ExtensionsCommon::TryFormat("Buy {0} for {1}?", "Rustbucket", 150), "Buy Rustbucket for 150?");
    EXPECT_EQ(ExtensionsCommon::TryFormat("", 1), "");
    // Checked before the failing calls, because the capture keeps adding up entries.
    EXPECT_TRUE(log.entries.empty());
    // One missing argument leaves the whole text untouched: {0} is not filled with 5 either.
    EXPECT_EQ(ExtensionsCommon::TryFormat("{0} and {1}", 5), "{0} and {1}");
    EXPECT_TRUE(log.Has(LogType::Error, "Cant format string \"{0} and {1}\" whith parameters count = 1"));
    // A placeholder with no arguments at all is an error as well.
    EXPECT_EQ(ExtensionsCommon::TryFormat("needs {0}"), "needs {0}");
    EXPECT_TRUE(log.Has(LogType::Error, "whith parameters count = 0"));
}
