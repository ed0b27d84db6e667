#pragma once
// One row of a locale table, and the reader of the table text.
//
// Locale table layout (assets/DB/GDDocsImport/<language>.csv), UTF-8, a leading byte-order mark
// allowed:
//   - one row per text with the columns key, locale, maxlength, comment, in that order; the last two
//     may be left out;
//   - an optional first row naming the columns is skipped: a row whose key is "key";
//   - fields are separated by commas; a field that holds a comma, a quote or a line break is
//     enclosed in double quotes, and a quote inside such a field is written twice ("");
//   - a line break inside a text is a real line break inside a quoted field; rows end with LF or
//     CRLF, and a CRLF inside a quoted field reads as LF;
//   - blank lines are ignored; spaces around a key are dropped, the text is kept as written.
// A malformed row (a quote left open, text after a closing quote, a quote inside an unquoted field,
// an empty key, more than four fields, no text column) is skipped with a logged warning that names
// its line; reading goes on with the next line.

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The enclosure and separator characters of the locale table format.
inline constexpr char LOCALE_TABLE_QUOTE = '"';
inline constexpr char LOCALE_TABLE_COMMA = ',';

struct LocaleHolder {
    std::string key;        // e.g. "dialogs_buy_item"
    std::string locale;     // the text; may hold composite placeholders such as {0}
    std::string maxlength;  // for translators; not read by the game
    std::string comment;    // for translators; not read by the game
};

// The rows of a table text in file order, malformed rows skipped with a warning. `tableName` is
// used in the warnings.
std::vector<LocaleHolder> ParseLocaleTable(std::string_view text, std::string_view tableName = "locales");

}  // namespace game
