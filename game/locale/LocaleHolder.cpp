/*
 * Turns the text of a locale table into LocaleHolder rows. ParseLocaleTable walks the text with a
 * position and a line counter, while ReadRow cuts out one row and reports where the next one
 * starts, for malformed rows too. That position lies past the row's own start, so the walk is sure
 * to end. ReadRow judges only the quoting; field count, key, header and blank lines are judged by
 * the caller.
 */
#include "game/locale/LocaleHolder.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"

namespace game {

namespace {

constexpr char QUOTE = LOCALE_TABLE_QUOTE;
constexpr char COMMA = LOCALE_TABLE_COMMA;

struct Row {
    std::vector<std::string> fields;
    std::optional<std::string> error;  // set for a malformed row
    std::size_t next = 0;              // where the next row starts
};

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// The position just past the line break that ends the physical line holding `pos`.
std::size_t NextLine(std::string_view t, std::size_t pos) {
    // Looks for LF only; on the last line, which has none, the result is the end of the text.
    const std::size_t nl = t.find('\n', pos);
    return nl == std::string_view::npos ? t.size() : nl + 1;
}

Row ReadRow(std::string_view t, std::size_t start) {
    Row row;
    std::size_t i = start;
    const std::size_t n = t.size();
    while (true) {
        std::string field;
        if (i < n && t[i] == QUOTE) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (t[i] == QUOTE) {
                    // A doubled quote is tested before a closing one, otherwise the field would
                    // end at its first inner quote. The field "say ""hi""" reads as: say "hi".
                    if (i + 1 < n && t[i + 1] == QUOTE) {
                        field += QUOTE;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // Only the CR is skipped; the LF is appended on the next turn. A CR without LF
                // stays in the text.
                if (t[i] == '\r' && i + 1 < n && t[i + 1] == '\n') {
                    ++i;
                    continue;
                }
                field += t[i++];
            }
            if (!closed) {
                // Everything after an open quote would be swallowed: drop only this line.
                row.error = "a quoted field is not closed";
                row.next = NextLine(t, start);
                return row;
            }
            if (i < n && t[i] != COMMA && !IsLineEnd(t[i])) {
                row.error = "text follows a closing quote";
                // Resumes after the line holding the stray text, not after the row's first line,
                // because the quoted field may have spanned several lines.
                row.next = NextLine(t, i);
                return row;
            }
        } else {
            while (i < n && t[i] != COMMA && !IsLineEnd(t[i])) {
                if (t[i] == QUOTE) {
                    row.error = "a quote inside a field that is not quoted";
                    row.next = NextLine(t, i);
                    return row;
                }
                field += t[i++];
            }
        }
        row.fields.push_back(std::move(field));
        // A comma promises another field even at the end of the text, so a row ending in a comma
        // gets a last, empty field.
        if (i < n && t[i] == COMMA) {
            ++i;
            continue;
        }
        // Accepts LF, CRLF or a lone CR as the end of a row.
        if (i < n && t[i] == '\r') ++i;
        if (i < n && t[i] == '\n') ++i;
        row.next = i;
        return row;
    }
}

std::string Trim(std::string s) {
    const auto notSpace = [](unsigned char c) { return c != ' ' && c != '\t'; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // The reverse search stops at the last character to keep and base() points just past it. A
    // string of blanks is already empty here, so nothing is erased.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

}  // namespace

std::vector<LocaleHolder> ParseLocaleTable(std::string_view text, std::string_view tableName) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<LocaleHolder> rows;
    std::size_t pos = 0;
    int line = 1;
    bool first = true;
    while (pos < text.size()) {
        Row row = ReadRow(text, pos);
        const int rowLine = line;
        line += static_cast<int>(std::count(text.begin() + pos, text.begin() + row.next, '\n'));
        pos = row.next;
        auto warn = [&](const std::string& why) {
            engine::log::Warning(std::string(tableName) + " line " + std::to_string(rowLine) +
                                 " skipped: " + why);
        };
        if (row.error) {
            warn(*row.error);
            // A malformed row uses up the chance of a header, while blank lines before the header
            // do not.
            first = false;
            continue;
        }
        if (row.fields.size() == 1 && Trim(row.fields[0]).empty()) continue;  // blank line
        const bool header = first && Trim(row.fields[0]) == "key";
        first = false;
        if (header) continue;
        if (row.fields.size() < 2) {
            warn("no text column");
            continue;
        }
        if (row.fields.size() > 4) {
            warn(std::to_string(row.fields.size()) + " fields, at most 4 expected");
            continue;
        }
        LocaleHolder holder;
        // Only the key is trimmed; the other fields are moved over as read.
        holder.key = Trim(std::move(row.fields[0]));
        if (holder.key.empty()) {
            warn("empty key");
            continue;
        }
        holder.locale = std::move(row.fields[1]);
        if (row.fields.size() > 2) holder.maxlength = std::move(row.fields[2]);
        if (row.fields.size() > 3) holder.comment = std::move(row.fields[3]);
        rows.push_back(std::move(holder));
    }
    return rows;
}

}  // namespace game
