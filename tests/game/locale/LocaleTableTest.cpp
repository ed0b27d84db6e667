// The locale table text: quoting, line breaks, the header, and malformed rows that are skipped with
// a warning while the rest of the table still loads. Also checks the shipped tables.

#include <set>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "game/locale/LocaleHolder.h"
#include "game/locale/LocalizationManager.h"
#include "tests/game/profile/TestPrefs.h"

using engine::LogType;
using game::ParseLocaleTable;
using testing_support::LogCapture;

// Feeds table text to ParseLocaleTable and compares the returned rows and the captured warnings
// with what is expected. The first two tests use literal text: one well formed, the other with a
// single bad row between two good ones. The last reads the English and Russian tables through
// Resources, turns each into a key-to-text map and checks that both hold the same keys and
// placeholders.
TEST(LocaleTable, QuotingHeaderAndLineBreaks) {
    LogCapture log;
    // The byte order mark, the header and the blank line give no rows, which leaves six. Line ends
    // of both kinds are mixed on purpose, and the last row has none.
    const auto rows = ParseLocaleTable(
        "\xEF\xBB\xBFkey,locale,maxlength,comment\r\n"
        "plain,Hello,10,a note\r\n"
        "\r\n"
        "comma,\"One, two\",,\n"
        "quotes,\"Say \"\"hi\"\"\",5,\"note, with comma\"\n"
        "multi,\"Line one\r\nLine two\"\n"
        "  spaced  ,kept as written \n"
        "last,no line end");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].key, "plain");
    EXPECT_EQ(rows[0].locale, "Hello");
    EXPECT_EQ(rows[0].maxlength, "10");
    EXPECT_EQ(rows[0].comment, "a note");
    EXPECT_EQ(rows[1].locale, "One, two");
    // Inside a quoted field, a doubled quote stands for one quote character.
    EXPECT_EQ(rows[2].locale, "Say \"hi\"");
    EXPECT_EQ(rows[2].comment, "note, with comma");
    // A line break inside quotes belongs to the text, and CR LF is stored as a single LF.
    EXPECT_EQ(rows[3].locale, "Line one\nLine two");
    EXPECT_EQ(rows[4].key, "spaced");
    // Spaces around the key are trimmed, but the text keeps its trailing space.
    EXPECT_EQ(rows[4].locale, "kept as written ");
    EXPECT_EQ(rows[5].locale, "no line end");
    // Rows with only two columns, or with empty optional ones, are valid and must not warn.
    EXPECT_TRUE(log.entries.empty());
}

TEST(LocaleTable, MalformedRowsAreSkippedWithAWarning) {
    struct Case {
        const char* row;
        const char* reason;
    };
    // The unclosed quote is the hardest case: it must not swallow the next line, although a closed
    // quoted field may span lines. "wide" has five fields where the header has four columns.
    for (const Case& c :
         {Case{"open,\"never closed", "a quoted field is not closed"},
          Case{"after,\"quoted\"tail", "text follows a closing quote"},
          Case{"inner,half\"quote", "a quote inside a field that is not quoted"},
          Case{",no key", "empty key"}, Case{"wide,a,b,c,d", "5 fields"}, Case{"lonely", "no text column"}}) {
        LogCapture log;
        const std::string text = std::string("first,One\n") + c.row + "\nafter_bad,Two\n";
        const auto rows = ParseLocaleTable(text, "test.csv");
        ASSERT_EQ(rows.size(), 2u) << c.row;
        EXPECT_EQ(rows[0].key, "first") << c.row;
        EXPECT_EQ(rows[1].key, "after_bad") << c.row;
        EXPECT_EQ(rows[1].locale, "Two") << c.row;
        // One bad row gives exactly one warning, so the lines after it must not be reported too.
        EXPECT_EQ(log.Count(LogType::Warning), 1) << c.row;
        EXPECT_TRUE(log.Has(LogType::Warning, std::string("test.csv line 2 skipped: ") + c.reason)) << c.row;
    }
}

TEST(LocaleTable, ShippedTablesAgreeAndHoldThePopupKeys) {
    engine::Resources::SetAssetsRoot(ZRACER_ASSETS_DIR);
    std::map<std::string, std::map<std::string, std::string>> tables;
    for (auto lang : {engine::SystemLanguage::English, engine::SystemLanguage::Russian}) {
        const std::string name = game::LocalizationManager::GetFNameByLang(lang);
        auto text = engine::Resources::LoadText(name);
        // The text is dereferenced below, so a table that fails to load has to end the test here.
        ASSERT_TRUE(text) << name;
        LogCapture log;
        for (auto& row : ParseLocaleTable(*text, name)) tables[name][row.key] = row.locale;
        EXPECT_TRUE(log.entries.empty()) << name;
    }
    // These names must equal what GetFNameByLang returned. A different name would make operator[]
    // add an empty map, and the key checks would fail.
    const auto& en = tables["DB/GDDocsImport/english"];
    const auto& ru = tables["DB/GDDocsImport/russian"];
    for (const char* key : {"common_ok",
                            "common_cancel",
                            "common_buy",
                            "common_save",
                            "common_skip",
                            "common_tutorial",
                            "dialogs_exit",
                            "dialogs_wanna_quit",
                            "dialogs_keep_playing",
                            "dialogs_no_video_ads_header",
                            "dialogs_no_video_ads_body",
                            "dialogs_unlock_item",
                            "dialogs_unlock",
                            "dialogs_wanna_unlock_param",
                            "dialogs_buy_item",
                            "dialogs_wanna_buy",
                            "dialogs_need_more_param",
                            "dialogs_you_need_msg_param",
                            "dialog_not_enougth_money_get_free_money",
                            "dialogs_progress_sync_header",
                            "dialogs_wanna_save_id_to_cloud_android",
                            "dialogs_account_alert",
                            "dialogs_wanns_load_progress_from_cloud",
                            "dialogs_cloud_profile",
                            "dialogs_local_profile",
                            "dialogs_sync_is_not_available",
                            "dialogs_sync_is_not_available_body_android",
                            "dialogs_wanna_skip_tutorial",
                            "not_enough_cups_header",
                            "not_enough_cups_body"}) {
        EXPECT_TRUE(en.count(key)) << key;
        EXPECT_TRUE(ru.count(key)) << key;
    }
    // Equal sizes, together with the check that each English key exists in Russian, prove that the
    // two key sets are the same.
    ASSERT_EQ(en.size(), ru.size());
    for (const auto& [key, text] : en) {
        ASSERT_TRUE(ru.count(key)) << key;
        EXPECT_FALSE(text.empty()) << key;
        // The comparison is by bytes, so common_ok passes only because the Russian text is spelled
        // in Cyrillic letters. A new key needs a text that differs between the languages.
        EXPECT_NE(ru.at(key), text) << key << " is not translated";
        // Only the presence of a placeholder is compared. A translation may change the order or
        // repeat one, but may not drop or add it.
        for (const char* placeholder : {"{0}", "{1}"})
            EXPECT_EQ(text.find(placeholder) == std::string::npos,
                      ru.at(key).find(placeholder) == std::string::npos)
                << key << " " << placeholder;
    }
}
