#include "engine/platform/SqliteSalvage.h"

#include <map>
#include <system_error>

#include <sqlite3.h>

namespace engine {
namespace {

using Values = std::map<std::string, decltype(SalvagedValue::value)>;

// Adds the rows that `sql` yields until the first error or the first key already taken from the
// other end.
void Walk(sqlite3* db, const char* sql, Values& out) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (!key) continue;
        std::string k(key, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        if (out.count(k)) break;
        switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_INTEGER:
                out.emplace(std::move(k), static_cast<long long>(sqlite3_column_int64(statement, 1)));
                break;
            case SQLITE_FLOAT:
                out.emplace(std::move(k), sqlite3_column_double(statement, 1));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
                out.emplace(std::move(k),
                            std::string(text ? text : "",
                                        static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))));
                break;
            }
            default:
                break;  // the store writes no other kind
        }
    }
    sqlite3_finalize(statement);
}

}  // namespace

std::vector<SalvagedValue> ReadSalvageableValues(const std::filesystem::path& file) {
    Values values;
    const std::filesystem::path wal(file.string() + "-wal");
    std::error_code ec;
    const bool hadLog = std::filesystem::exists(wal, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        Walk(db, "SELECT key, value FROM prefs ORDER BY key ASC", values);
        Walk(db, "SELECT key, value FROM prefs ORDER BY key DESC", values);
    }
    sqlite3_close_v2(db);
    // The read may have made a shared-memory index and an empty log beside the file: they are the
    // read's own, not part of what was moved aside.
    std::filesystem::remove(std::filesystem::path(file.string() + "-shm"), ec);
    if (!hadLog) std::filesystem::remove(wal, ec);
    std::vector<SalvagedValue> out;
    for (auto& [key, value] : values) out.push_back({key, std::move(value)});
    return out;
}

}  // namespace engine
