// The locale tables (assets/DB/GDDocsImport/<language>.csv), as a translator's spreadsheet export or
// a hand edit may leave them.
//
// What must hold:
//  - reading never throws or crashes; a malformed row is skipped with a warning, nothing else is
//    logged as a warning or an error;
//  - every row read has a key with no spaces or tabs around it;
//  - the rows round-trip: writing them back in the table format (every field quoted, quotes
//    doubled, after a header row) and reading that gives the same rows, with no warning (a CR LF
//    inside a text comes back as LF, as the format reads it);
//  - the table built from the rows answers lookups: each key, lower-cased as GetLocale does it,
//    finds the text of the last row with that key;
//  - upper-casing a text with and without the Turkish rules never crashes.

#include <unordered_map>

#include "fuzz/FuzzSupport.h"
#include "game/locale/LocaleHolder.h"
#include "game/locale/LocalizationManager.h"
#include "game/locale/TextCase.h"

namespace {

std::string Quoted(const std::string& field) {
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// A CRLF inside a quoted field reads as LF, so a text that holds CR LF (written as "\r\r\n" in the
// file) comes back with that pair as LF: the table format has no way to write CR LF in a text.
std::string AsReadBack(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i)
        if (!(field[i] == '\r' && i + 1 < field.size() && field[i + 1] == '\n')) out += field[i];
    return out;
}

bool SameRows(const std::vector<game::LocaleHolder>& a, const std::vector<game::LocaleHolder>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsReadBack(a[i].key) != b[i].key || AsReadBack(a[i].locale) != b[i].locale ||
            AsReadBack(a[i].maxlength) != b[i].maxlength || AsReadBack(a[i].comment) != b[i].comment)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::LogTap tap;
    tap.Clear();
    const std::string_view text = fuzz::AsText(data, size);
    const auto rows = game::ParseLocaleTable(text, "fuzz");
    FUZZ_CHECK(tap.Count(engine::LogType::Error) == 0, "reading a table logged an error");
    const auto odd = tap.Unexpected(engine::LogType::Warning, {"fuzz line "});
    FUZZ_CHECK(odd.empty(), "an undocumented warning: " + odd.front());
    for (const auto& row : rows) {
        FUZZ_CHECK(!row.key.empty(), "a row without a key");
        const char first = row.key.front(), last = row.key.back();
        FUZZ_CHECK(first != ' ' && first != '\t' && last != ' ' && last != '\t', "a key keeps its spaces");
    }

    std::string written = "key,locale,maxlength,comment\n";
    for (const auto& row : rows)
        written += Quoted(row.key) + "," + Quoted(row.locale) + "," + Quoted(row.maxlength) + "," +
                   Quoted(row.comment) + "\r\n";
    tap.Clear();
    const auto again = game::ParseLocaleTable(written, "written");
    FUZZ_CHECK(
        tap.Count(engine::LogType::Warning) == 0,
        "the written table has a malformed row: " + (tap.entries().empty() ? "" : tap.entries()[0].message));
    FUZZ_CHECK(SameRows(rows, again), "the rows do not round-trip through the table format");

    std::unordered_map<std::string, game::LocaleHolder> table;
    game::LocalizationManager::LoadLocales(table, text, "fuzz");
    std::unordered_map<std::string, std::string> expected;
    for (const auto& row : rows) expected[game::ToLowerUtf8(row.key)] = row.locale;
    FUZZ_CHECK(table.size() == expected.size(), "the table holds another number of keys than the rows");
    for (const auto& row : rows) {
        auto it = table.find(game::ToLowerUtf8(row.key));
        FUZZ_CHECK(it != table.end(), "the key \"" + row.key + "\" is not found");
        FUZZ_CHECK(it->second.locale == expected.at(game::ToLowerUtf8(row.key)),
                   "the key \"" + row.key + "\" does not find the last row's text");
        (void)game::ToUpperUtf8(row.locale, true);
        (void)game::ToUpperUtf8(row.locale, false);
    }
    return 0;
}
