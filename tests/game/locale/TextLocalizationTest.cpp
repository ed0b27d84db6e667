// Localized text components: what they show, when they refresh, capitals by the current language's
// rules, parameters and the formatting error.

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/platform/FakeServices.h"
#include "engine/ui/Widgets.h"
#include "game/locale/LocalizationManager.h"
#include "game/locale/TextLocalization.h"
#include "tests/game/profile/PrefsFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::SystemLanguage;
using game::LocalizationManager;
using game::TextLocalization;
using game::TextLocalizationWithParams;

// Puts localized text components on UI objects and reads back what their Text shows. Set-up writes
// small English, Russian and Turkish tables to a temporary folder and makes it the assets root
// before any component asks for a text. Make builds an object with its key and capitals already
// set; after that the shown text changes through SetKey, SetText, SetParams or a language change.
// The captured log shows whether formatting failed, and tear-down restores the shipped assets.
class TextLocalizationTest : public testing_support::PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        logs = std::make_unique<testing_support::LogCapture>();
        E().services().Set<engine::IDeviceInfo>(std::make_unique<engine::FakeDeviceInfo>());
        root = fs::path(testing::TempDir()) / ("zr_textloc_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "DB/GDDocsImport");
        // The title is the same word in English and Turkish, so any difference in capitals comes
        // from the language rules alone. The Turkish price has its parameters in reverse order.
        const std::map<std::string, std::string> tables = {
            {"english.csv", "title,istanbul\ngreeting,Hello\nprice,\"{0} for {1}\"\nwins,{0} wins\n"},
            {"russian.csv", "title,Стамбул\ngreeting,Привет\nprice,\"{0} за {1}\"\nwins,{0} побед\n"},
            {"turkish.csv",
             "title,istanbul\ngreeting,Merhaba\nprice,\"{1} karşılığında {0}\"\nwins,{0} galibiyet\n"},
        };
        for (const auto& [name, text] : tables) std::ofstream(root / "DB/GDDocsImport" / name) << text;
        engine::Resources::SetAssetsRoot(root);
    }
    void TearDown() override {
        PrefsFixture::TearDown();
        logs.reset();
        engine::Resources::SetAssetsRoot(ZRACER_ASSETS_DIR);
        fs::remove_all(root);
    }

    // A UI text with a localized component of class T (added before the object wakes).
    template <class T = TextLocalization>
    T* Make(const std::string& key, bool uppercase = false, bool withText = true) {
        // The object wakes when this scope ends on return, so key and uppercase are in place for
        // the first text shown.
        engine::Engine::ConstructionScope scope(E());
        engine::SceneObject* o = engine::ui::CreateUiObject("Label");
        // Waking replaces this text, so a test that saw "placeholder" would reveal a component
        // that never refreshed.
        if (withText) o->AddComponent<engine::ui::Text>()->SetText("placeholder");
        auto* loc = o->AddComponent<T>();
        loc->key = key;
        loc->uppercase = uppercase;
        return loc;
    }
    // Only for objects made with a Text: without one, textComponent() is null.
    static std::string Shown(const TextLocalization* loc) { return loc->textComponent()->text(); }

    std::unique_ptr<testing_support::LogCapture> logs;
    fs::path root;
};

TEST_F(TextLocalizationTest, ShowsTheKeysTextAndFollowsEveryLanguageChange) {
    auto* loc = Make("greeting");
    auto* missing = Make("no_such_key");
    EXPECT_EQ(Shown(loc), "Hello");
    EXPECT_EQ(Shown(missing), "no_such_key");

    // A text set directly stays until the next refresh, which brings the key's text back.
    loc->SetText("Direct");
    EXPECT_EQ(Shown(loc), "Direct");
    LocalizationManager::SetLanguage(SystemLanguage::Russian);
    EXPECT_EQ(Shown(loc), "Привет");

    // A hidden object is refreshed as well.
    loc->gameObject()->SetActive(false);
    LocalizationManager::SetLanguage(SystemLanguage::English);
    EXPECT_EQ(Shown(loc), "Hello");

    // A new key shows its text at once, without waiting for a language change.
    loc->SetKey("title");
    EXPECT_EQ(Shown(loc), "istanbul");
}

TEST_F(TextLocalizationTest, CapitalsFollowTheCurrentLanguagesRules) {
    auto* title = Make("title", true);
    auto* price = Make<TextLocalizationWithParams>("price", true);
    price->SetParams("bir şey", "iki");
    EXPECT_EQ(Shown(title), "ISTANBUL");
    // The format is filled first and raised afterwards: "bir şey for iki" becomes "BIR ŞEY FOR
    // IKI". English rules turn the i into a plain I.
    EXPECT_EQ(Shown(price), "BIR ŞEY FOR IKI") << "capitals cover the parameters";
    LocalizationManager::SetLanguage(SystemLanguage::Turkish);
    EXPECT_EQ(Shown(title), "İSTANBUL");
    // The Turkish format puts {1} first, giving "iki karşılığında bir şey" before the capitals.
    // The parameters are kept across the language change.
    EXPECT_EQ(Shown(price), "İKİ KARŞILIĞINDA BİR ŞEY");
}

TEST_F(TextLocalizationTest, ParametersFillTheFormatOrLeaveItWithAnError) {
    struct Case {
        std::vector<std::string> params;
        const char* shown;
        bool error;
    };
    // Surplus parameters are ignored. Too few leave the whole format as it is, so "Car" alone is
    // not filled in.
    const Case cases[] = {
        {{}, "{0} for {1}", false},              // no parameters: the format itself
        {{"Car", "500"}, "Car for 500", false},  //
        {{"Car", "500", "extra"}, "Car for 500", false},
        {{"Car"}, "{0} for {1}", true},  // {1} without a second parameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.params));
        // The capture lasts for the whole test, so an error left from an earlier case would spoil
        // the counts below.
        logs->entries.clear();
        auto* loc = Make<TextLocalizationWithParams>("price");
        loc->SetParams(c.params);
        EXPECT_EQ(Shown(loc), c.shown);
        EXPECT_EQ(logs->Has(LogType::Error, "Cant format text {0} for {1} whith parameters.Length=1"),
                  c.error);
        // Waking with an empty list must not log an error, so the one error allowed comes from
        // SetParams.
        EXPECT_EQ(logs->Count(LogType::Error), c.error ? 1 : 0);
    }
    // The overloads replace the whole list.
    auto* wins = Make<TextLocalizationWithParams>("wins");
    wins->SetParams("3");
    EXPECT_EQ(Shown(wins), "3 wins");
    wins->SetParams("4", "5", "6");
    EXPECT_EQ(wins->parameters, (std::vector<std::string>{"4", "5", "6"}));
    // The format uses only {0}, so "5" and "6" are stored but not shown.
    EXPECT_EQ(Shown(wins), "4 wins");
}

TEST_F(TextLocalizationTest, WithoutATextItShowsNothingAndSurvivesLanguageChanges) {
    // With no Text on the object, the calls below have nothing to write to and must pass without
    // an error or exception.
    auto* loc = Make("greeting", false, false);
    EXPECT_EQ(loc->textComponent(), nullptr);
    loc->SetKey("title");
    loc->SetText("x");
    LocalizationManager::SetLanguage(SystemLanguage::Russian);
    EXPECT_EQ(logs->Count(LogType::Error) + logs->Count(LogType::Exception), 0);
}

TEST_F(TextLocalizationTest, ADestroyedComponentIsNoLongerRefreshed) {
    auto* loc = Make("greeting");
    // Taken after Make, so it includes this component's own subscription. Comparing with before -
    // 1 leaves room for other listeners.
    const std::size_t before = LocalizationManager::onLanguageChanged().Count();
    E().Destroy(loc->gameObject());
    // The subscription has ended once this frame has run.
    Frame();
    EXPECT_EQ(LocalizationManager::onLanguageChanged().Count(), before - 1);
    LocalizationManager::SetLanguage(SystemLanguage::Russian);  // would touch freed memory under ASan
}

}  // namespace
