/*
 * Stores preferences in one SQLite table and keeps going when the file is damaged or cannot be
 * written. The constructor tries a writable open first; a corrupt file is renamed, replaced by a
 * fresh one and mined for values, and a read-only or full disk leads to a read-only open. If
 * nothing opens, the store stays closed, with reads giving defaults and writes throwing. After
 * that, reads and writes share four prepared statements, which must be reset after each use, and
 * m_writable decides whether a write is attempted at all.
 */
#include "engine/platform/SqlitePrefsStore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/platform/SqliteSalvage.h"
#include "engine/platform/UserDataFolder.h"

namespace engine {
namespace {

// Milliseconds a statement waits for another process (a second game instance) to let go of the file.
constexpr int BUSY_TIMEOUT_MS = 2000;
// Characters of integrity_check's findings kept in the logged reason (it lists every problem).
constexpr std::size_t MAX_REASON_LENGTH = 200;
// Keys named in the log line of a recovery.
constexpr int MAX_LISTED_KEYS = 8;

// The value column has no declared type, so SQLite stores each value as it was bound, without
// conversion: the integer 5, the float 5.0 and the text "5" stay distinct. The typed getters
// depend on this.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* SELECT_VALUE = "SELECT value FROM prefs WHERE key = ?1";
// Writing an existing key replaces its value and with it the stored type.
constexpr const char* UPSERT_VALUE =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* DELETE_KEY = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* DELETE_ALL = "DELETE FROM prefs";

// Resets a statement when the scope ends, so a throwing read or write leaves it reusable.
struct ResetOnExit {
    // Clearing the bindings matters as well as the reset: keys and texts are bound without a copy,
    // so the statement would otherwise keep pointers into the caller's memory.
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// The text comes from the connection's latest error, so call this before closing the connection or
// using it again. Without a connection the code's generic text is used.
std::string Describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// The low byte of an extended result code is the primary code. For example, SQLITE_CORRUPT_INDEX
// is 779, and 779 & 0xFF gives 11, which is SQLITE_CORRUPT.
bool IsCorruption(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A full disk shows as SQLITE_FULL, or as an I/O error whose system error is ENOSPC.
bool IsDiskFull(sqlite3* db, int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_FULL || (primary == SQLITE_IOERR && db && sqlite3_system_errno(db) == ENOSPC);
}

// I/O errors count here too, so that a store which cannot be written still gets a read-only
// attempt. Classify tests for a full disk first, because that can also arrive as an I/O error.
bool IsPermission(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_IOERR;
}

// A file: URI for `file` (immutable opens need one); everything but unreserved characters and '/'
// is percent-encoded.
std::string FileUri(const std::filesystem::path& file) {
    // With the path "/a b?.db" the result is "file:/a%20b%3F.db?immutable=1". Left unescaped, a
    // '?' in the path would start the query part early. The loop takes unsigned chars so that
    // bytes above 127 give valid indexes into HEX.
    static const char* HEX = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : std::filesystem::absolute(file).string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// Contains no colons or spaces, so it can go into a file name. It resolves only to the second,
// which is why MoveAside also checks for an existing name.
std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return std::filesystem::path(file.string() + suffix);
}

}  // namespace

// Failures to open the store do not throw; they lower what it can do. The Attempt from each step
// picks the next one, and reason carries the latest explanation into the log.
SqlitePrefsStore::SqlitePrefsStore(std::filesystem::path file) : m_file(std::move(file)) {
    std::error_code ec;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);

    std::string reason;
    Attempt attempt = OpenReadWrite(reason);
    if (attempt == Attempt::Corrupt) {
        // After the move the path is free, so the second open creates an empty store. Salvage
        // needs that store open and writable. If the move fails, the damaged file stays where it
        // is and the attempt counts as Failed, which skips the read-only opens below.
        attempt = MoveAside(reason) ? OpenReadWrite(reason) : Attempt::Failed;
        if (attempt == Attempt::Ok) Salvage();
    }
    if (attempt == Attempt::ReadOnly || attempt == Attempt::DiskFull) {
        if (attempt == Attempt::DiskFull)
            log::Error("Preference store " + m_file.string() + " cannot be written: the disk is full (" +
                       reason + "): settings and progress will not be saved");
        else
            log::Error("Preference store " + m_file.string() + " is read-only (" + reason +
                       "): settings and progress will not be saved");
        attempt = OpenReadOnly(false, reason);
        // In WAL mode a read-only folder cannot hold the shared-memory index, so even reads fail;
        // an immutable open still reads the main file (all that a clean shutdown left behind).
        if (attempt != Attempt::Ok) attempt = OpenReadOnly(true, reason);
    }
    // Close leaves m_select null, which the getters take as an empty store, and the cleared flag
    // makes RequireWritable refuse every change.
    if (attempt != Attempt::Ok) {
        Close();
        m_writable = false;
        log::Error("Preference store " + m_file.string() + " cannot be opened (" + reason +
                   "): it reads as empty and refuses writes");
    }
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::OpenDefault() {
    return std::make_unique<SqlitePrefsStore>(UserDataFolder() / FILE_NAME);
}

SqlitePrefsStore::~SqlitePrefsStore() {
    Close();
}

// Can be called repeatedly and on a partly opened store: finalizing a null statement does nothing,
// and the pointers are nulled afterwards. The statements go before the connection they belong to.
void SqlitePrefsStore::Close() {
    for (sqlite3_stmt** s : {&m_select, &m_upsert, &m_delete, &m_deleteAll}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Opens or creates the file, switches it to the write-ahead log, makes sure the table exists,
// checks the contents and prepares the statements. Each failing path closes the connection, so the
// caller can try another open at once. Only the last step sets m_writable.
SqlitePrefsStore::Attempt SqlitePrefsStore::OpenReadWrite(std::string& reason) {
    Close();
    int rc = sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = Describe(m_db, rc);
        // Corruption reported by the open call itself is turned into Failed, so it does not lead
        // to the file being moved aside. SQLite normally reads the file only when a statement
        // needs it, so a damaged header shows up at the journal_mode step. Classify must run
        // before Close because it may ask the connection for the system error.
        const Attempt a = Classify(rc) == Attempt::Corrupt ? Attempt::Failed : Classify(rc);
        Close();
        return a;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, BUSY_TIMEOUT_MS);
    // SQLite may open a write-protected file read-only and still return success, so the mode has
    // to be asked for.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        reason = "the file is not writable";
        Close();
        return Attempt::ReadOnly;
    }

    // journal_mode answers with the mode in force; anything but "wal" means the folder refused the
    // log file.
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(mode);
    std::string journal;
    if (rc == SQLITE_ROW) {
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // first. A row is the expected answer here, hence the change of rc to SQLITE_OK.
        const unsigned char* text = sqlite3_column_text(mode, 0);
        journal = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(mode);
    if (rc != SQLITE_OK) {
        reason = Describe(m_db, rc);
        const Attempt a = Classify(rc);
        Close();
        return a;
    }
    if (journal != "wal") {
        reason = "the folder does not allow the write-ahead log (journal mode " + journal + ")";
        Close();
        return Attempt::ReadOnly;
    }

    // Full sync makes each commit in the log reach the disk before the write returns, which Flush
    // relies on. The table must exist before Prepare, since a statement naming a missing table
    // does not compile.
    for (const char* sql : {"PRAGMA synchronous=FULL", CREATE_TABLE}) {
        rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            reason = Describe(m_db, rc);
            const Attempt a = Classify(rc);
            Close();
            return a;
        }
    }
    // CheckIntegrity and Prepare close the connection themselves when they fail, so their result
    // is passed straight on.
    if (Attempt a = CheckIntegrity(reason); a != Attempt::Ok) return a;
    if (Attempt a = Prepare(reason); a != Attempt::Ok) return a;
    m_writable = true;
    return Attempt::Ok;
}

// Never creates or changes the table. Any outcome other than Ok makes the constructor go on to its
// next fallback, and a Corrupt result here does not move the file.
SqlitePrefsStore::Attempt SqlitePrefsStore::OpenReadOnly(bool immutable, std::string& reason) {
    Close();
    const std::string name = immutable ? FileUri(m_file) : m_file.string();
    // Without SQLITE_OPEN_URI, SQLite could take the "file:" name literally as a file name and
    // ignore the immutable setting.
    const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
    const int rc = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        reason = Describe(m_db, rc);
        Close();
        return Attempt::Failed;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, BUSY_TIMEOUT_MS);
    if (Attempt a = CheckIntegrity(reason); a != Attempt::Ok) return a;
    if (Attempt a = Prepare(reason); a != Attempt::Ok) return a;
    if (immutable) {
        log::Warning("Preference store " + m_file.string() +
                     " is read without its write-ahead log: changes from a run that did not shut down "
                     "cleanly may be missing");
    }
    m_writable = false;
    return Attempt::Ok;
}

// Returns Ok with the connection still open; any other result has closed it and filled in reason.
SqlitePrefsStore::Attempt SqlitePrefsStore::CheckIntegrity(std::string& reason) {
    sqlite3_stmt* check = nullptr;
    // integrity_check, not quick_check: only the full check verifies that the keys are in order, and
    // a store with one key byte changed otherwise serves wrong values and loses writes.
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA integrity_check", -1, &check, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK) {
        // Only the first row is kept, but the loop runs to the end because an error can follow
        // rows that were already delivered.
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            if (verdict.empty() && text) verdict = reinterpret_cast<const char*>(text);
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
    // The check answers with "ok" or a list of problems; a damaged page may also end the list
    // with SQLITE_CORRUPT. The first problem is the more telling reason.
    if (!verdict.empty() && verdict != "ok") {
        // Keeps the reason to a single log line of bounded length.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        if (verdict.size() > MAX_REASON_LENGTH) verdict = verdict.substr(0, MAX_REASON_LENGTH) + "...";
        reason = "integrity check: " + verdict;
        Close();
        return Attempt::Corrupt;
    }
    if (rc != SQLITE_OK) {
        reason = Describe(m_db, rc);
        const Attempt a = Classify(rc);
        Close();
        return a;
    }
    if (verdict.empty()) {
        reason = "integrity check gave no answer";
        Close();
        return Attempt::Corrupt;
    }
    return Attempt::Ok;
}

// Compiles the four statements once for the life of the connection. The SELECT must stay first:
// when its table is missing in a read-only file, the early return leaves all four pointers null,
// and a null m_select is what makes the getters return defaults.
SqlitePrefsStore::Attempt SqlitePrefsStore::Prepare(std::string& reason) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {{SELECT_VALUE, &m_select},
                                                                 {UPSERT_VALUE, &m_upsert},
                                                                 {DELETE_KEY, &m_delete},
                                                                 {DELETE_ALL, &m_deleteAll}};
    for (auto [sql, target] : statements) {
        // The persistent flag tells SQLite that the statement will be kept and reused for a long
        // time.
        const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
        if (rc == SQLITE_OK) continue;
        // A read-only file that never got its table (created by someone else) reads as empty.
        if (sqlite3_db_readonly(m_db, "main") == 1 && target == &m_select) {
            log::Warning("Preference store " + m_file.string() +
                         " has no preference table: " + Describe(m_db, rc));
            return Attempt::Ok;
        }
        reason = Describe(m_db, rc);
        Close();
        return IsCorruption(rc) ? Attempt::Corrupt : Attempt::Failed;
    }
    return Attempt::Ok;
}

// Renames the damaged file rather than deleting it, so that Salvage can still read from it. The
// connection is closed first, so no handle of this store is left on the file being renamed.
bool SqlitePrefsStore::MoveAside(const std::string& reason) {
    Close();
    std::filesystem::path target = WithSuffix(m_file, ".corrupt-" + UtcTimestamp());
    // If the name is taken, a counter from 2 is added, giving ".corrupt-<time>-2", then "-3",
    // until a free one is found.
    for (int n = 2; std::filesystem::exists(target); ++n) {
        target = WithSuffix(m_file, ".corrupt-" + UtcTimestamp() + "-" + std::to_string(n));
    }
    std::error_code ec;
    std::filesystem::rename(m_file, target, ec);
    if (ec) {
        log::Error("Preference store " + m_file.string() + " is corrupt (" + reason +
                   ") and cannot be moved aside: " + ec.message());
        return false;
    }
    // The log and rollback journal belong to the damaged file: replaying them into a fresh store
    // would bring the damage back. The shared-memory index is only a cache.
    for (const char* side : {"-wal", "-journal"}) {
        // The side file gets the moved file's full name plus its own suffix, the name SQLite looks
        // for next to a database. A failure here does not stop the recovery.
        std::error_code sideError;
        if (std::filesystem::exists(WithSuffix(m_file, side), sideError))
            std::filesystem::rename(WithSuffix(m_file, side), WithSuffix(target, side), sideError);
    }
    std::filesystem::remove(WithSuffix(m_file, "-shm"), ec);
    m_movedAsideTo = target;
    log::Error("Preference store " + m_file.string() + " is corrupt (" + reason + "); moved it to " +
               target.string() + " and started a fresh store");
    return true;
}

// Copies the recovered values into the fresh store through the normal write path, one commit each.
// A value that fails is skipped and not counted, so one bad entry does not cost the others.
void SqlitePrefsStore::Salvage() {
    std::vector<SalvagedValue> values = ReadSalvageableValues(m_movedAsideTo);
    std::string keys;
    int kept = 0;
    for (const SalvagedValue& v : values) {
        try {
            if (const auto* i = std::get_if<long long>(&v.value)) {
                // Bound as 64 bits instead of going through SetInt, so a value outside the int
                // range is kept as it was; GetInt then answers with its default. Doubles likewise
                // keep their full precision.
                sqlite3_bind_int64(m_upsert, 2, *i);
                Write(m_upsert, v.key, "recovering");
            } else if (const auto* d = std::get_if<double>(&v.value)) {
                sqlite3_bind_double(m_upsert, 2, *d);
                Write(m_upsert, v.key, "recovering");
            } else {
                SetString(v.key, std::get<std::string>(v.value));
            }
        } catch (const PrefsError&) {
            continue;  // logged by the write
        }
        ++kept;
        // The count is raised before this test, so exactly the first eight keys are named. With
        // ten recovered, the line says 10 and ends its key list with an ellipsis.
        if (kept <= MAX_LISTED_KEYS) keys += (keys.empty() ? "\"" : ", \"") + v.key + "\"";
    }
    if (kept > MAX_LISTED_KEYS) keys += ", ...";
    if (kept == 0)
        log::Error("Preference store " + m_file.string() + ": nothing could be recovered from " +
                   m_movedAsideTo.string() + "; the settings and the progress it held start anew");
    else
        log::Warning("Preference store " + m_file.string() + ": recovered " + std::to_string(kept) +
                     " values from " + m_movedAsideTo.string() + " (" + keys +
                     "); values on its damaged pages are lost");
}

// The order matters: an I/O error caused by a full disk matches both IsDiskFull and IsPermission,
// and must come out as DiskFull for the constructor to log the right cause.
SqlitePrefsStore::Attempt SqlitePrefsStore::Classify(int rc) const {
    if (IsCorruption(rc)) return Attempt::Corrupt;
    if (IsDiskFull(m_db, rc)) return Attempt::DiskFull;
    if (IsPermission(rc)) return Attempt::ReadOnly;
    return Attempt::Failed;
}

// Throws without logging; used directly for writes refused before SQLite is involved. Errors from
// SQLite go through FailLogged, which also leaves a log line because a caller may swallow the
// exception.
void SqlitePrefsStore::Fail(const std::string& what) const {
    throw PrefsError("Preference store " + m_file.string() + ": " + what);
}

void SqlitePrefsStore::FailLogged(const std::string& what) const {
    log::Error("Preference store " + m_file.string() + ": " + what);
    Fail(what);
}

// On true the SELECT stays on its row so that the caller can read column 0. The caller must
// therefore hold a ResetOnExit and finish reading before it ends. A missing key gives false; an
// SQLite error throws.
bool SqlitePrefsStore::Find(std::string_view key) {
    if (!m_select) return false;
    int rc = sqlite3_bind_text(m_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_step(m_select);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const std::string message = Describe(m_db, rc);
    sqlite3_reset(m_select);
    FailLogged("reading \"" + std::string(key) + "\" failed: " + message);
}

bool SqlitePrefsStore::HasKey(std::string_view key) {
    // This test comes before the guard, whose destructor must not be given a null statement. The
    // getters follow the same order.
    if (!m_select) return false;
    ResetOnExit reset{m_select};
    return Find(key);
}

int SqlitePrefsStore::GetInt(std::string_view key, int defaultValue) {
    if (!m_select) return defaultValue;
    ResetOnExit reset{m_select};
    if (!Find(key) || sqlite3_column_type(m_select, 0) != SQLITE_INTEGER) return defaultValue;
    const sqlite3_int64 value = sqlite3_column_int64(m_select, 0);
    // The column holds 64 bits, so the range is checked before narrowing: 3000000000 is above
    // 2147483647 and gives the default instead of a wrapped number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        log::Warning("Preference \"" + std::string(key) + "\" holds " + std::to_string(value) +
                     ", outside the integer range; using the default");
        return defaultValue;
    }
    return static_cast<int>(value);
}

float SqlitePrefsStore::GetFloat(std::string_view key, float defaultValue) {
    if (!m_select) return defaultValue;
    ResetOnExit reset{m_select};
    // An integer is not converted: after SetInt(key, 1), GetFloat returns its default. A float
    // written by SetFloat comes back exactly, since double holds every float value.
    if (!Find(key) || sqlite3_column_type(m_select, 0) != SQLITE_FLOAT) return defaultValue;
    return static_cast<float>(sqlite3_column_double(m_select, 0));
}

std::string SqlitePrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    if (!m_select) return std::string(defaultValue);
    ResetOnExit reset{m_select};
    if (!Find(key) || sqlite3_column_type(m_select, 0) != SQLITE_TEXT) return std::string(defaultValue);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_select, 0));
    // The byte count is used instead of the terminator, so text with embedded zero bytes comes
    // back whole. The string is built before the guard resets the statement and invalidates the
    // pointer.
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(m_select, 0)));
}

void SqlitePrefsStore::RequireWritable(std::string_view key, const char* what) const {
    if (!m_writable)
        Fail(std::string("the store is not writable; ") + what + " \"" + std::string(key) + "\" refused");
}

// Binds the key and runs one of the write statements. For an upsert, the caller must already have
// bound the value as parameter 2. The guard then clears both bindings, whether the write succeeds
// or throws.
void SqlitePrefsStore::Write(sqlite3_stmt* statement, std::string_view key, const char* what) {
    ResetOnExit reset{statement};
    int rc = SQLITE_OK;
    // The delete-all statement has no parameters, so binding a key would fail; there the key only
    // serves the error message.
    if (statement != m_deleteAll)
        rc = sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    // These statements return no rows, so SQLITE_DONE is the only success.
    if (rc != SQLITE_DONE)
        FailLogged(std::string(what) + " \"" + std::string(key) + "\" failed: " + Describe(m_db, rc));
}

void SqlitePrefsStore::SetInt(std::string_view key, int value) {
    RequireWritable(key, "writing");
    sqlite3_bind_int64(m_upsert, 2, value);
    Write(m_upsert, key, "writing");
}

void SqlitePrefsStore::SetFloat(std::string_view key, float value) {
    RequireWritable(key, "writing");
    // SQLite turns a bound NaN into NULL, which would not read back as a float.
    if (std::isnan(value)) Fail("writing \"" + std::string(key) + "\" refused: the value is NaN");
    sqlite3_bind_double(m_upsert, 2, static_cast<double>(value));
    Write(m_upsert, key, "writing");
}

void SqlitePrefsStore::SetString(std::string_view key, std::string_view value) {
    RequireWritable(key, "writing");
    // The bind call below takes the length as an int, so a longer text would have its size cut by
    // the cast.
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        Fail("writing \"" + std::string(key) + "\" refused: the text is too long");
    sqlite3_bind_text(m_upsert, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    Write(m_upsert, key, "writing");
}

void SqlitePrefsStore::DeleteKey(std::string_view key) {
    RequireWritable(key, "deleting");
    Write(m_delete, key, "deleting");
}

void SqlitePrefsStore::DeleteAll() {
    // The "*" is not a pattern; it stands in for a key in the messages.
    RequireWritable("*", "deleting");
    Write(m_deleteAll, "*", "deleting");
}

void SqlitePrefsStore::Flush() {
    // Every write commits on its own with a full sync, so only a transaction left open by a failure
    // could hold anything back.
    if (!m_db || sqlite3_get_autocommit(m_db)) return;
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) FailLogged("flushing failed: " + Describe(m_db, rc));
}

}  // namespace engine
