/*
 * Keeps saved games and best scores in one local SQLite file. Activate must come before
 * Authenticate, which opens and checks the file; the other requests are refused until that has
 * succeeded. Opening a game takes a snapshot of its slot under an open id, reading returns that
 * snapshot, and committing compares the snapshot's version with the stored one inside a write
 * transaction to detect conflicts. The database work is done within each call, and only the answer
 * to the caller is posted to m_answers.
 */
#include "engine/platform/DesktopGameServices.h"

#include <chrono>
#include <system_error>
#include <utility>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/platform/UserDataFolder.h"

namespace engine {
namespace {

// How long SQLite keeps retrying while another connection holds the file's lock; the calling
// thread waits during that time.
constexpr int BUSY_TIMEOUT_MS = 2000;
constexpr std::size_t MAX_NAME_LENGTH = 100;

// Run at each opening of the file. IF NOT EXISTS leaves existing tables as they are, so a column
// added here would not reach files that already have the table.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS slots(name TEXT PRIMARY KEY NOT NULL, version INTEGER NOT NULL, "
    "data BLOB NOT NULL, description TEXT NOT NULL, modified INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT PRIMARY KEY NOT NULL, score INTEGER NOT NULL, "
    "modified INTEGER NOT NULL) WITHOUT ROWID;";

// Finalises a statement when the scope ends.
struct Statement {
    // Stays null when the prepare fails; finalising a null statement does nothing.
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

// Rolls an open transaction back unless it was committed.
struct Transaction {
    sqlite3* db;
    // To be set only after COMMIT has succeeded, so each earlier return undoes the writes.
    bool done = false;
    ~Transaction() {
        if (!done) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
};

// Names of slots and leaderboards: 1 to 100 letters, digits, '-', '_', '.' or '~'.
bool IsValidName(const std::string& name) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH) return false;
    // Goes byte by byte: the bytes of a non-ASCII letter in UTF-8 are all above 127 and match none
    // of the ranges, so such a name is refused.
    for (const unsigned char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.' || c == '~';
        if (!ok) return false;
    }
    return true;
}

// Wall clock time, which can jump back when the clock is set. Conflicts are therefore decided by
// the version numbers and not by these times.
std::int64_t NowUnixMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// With a connection, the text belongs to the latest SQLite call on it, so call this before using
// the connection again. Without one, only the general text for the code is available.
std::string Describe(sqlite3* db, int rc) {
    return std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + " (code " + std::to_string(rc) + ")";
}

}  // namespace

std::filesystem::path DesktopGameServices::DefaultFolder() {
    // A sibling of the user data folder, so the folder can be synced without the local store.
    std::filesystem::path data = UserDataFolder().lexically_normal();
    // A trailing slash leaves the filename empty: "/data/Game/" is first cut to "/data/Game", so
    // the result is "/data/Game-cloud" and not a folder inside it.
    if (data.filename().empty()) data = data.parent_path();
    return data.parent_path() / (data.filename().string() + "-cloud");
}

// Only settles the path; the folder and the file are not touched before sign-in.
DesktopGameServices::DesktopGameServices(DesktopGameServicesOptions options) : m_options(std::move(options)) {
    if (m_options.folder.empty()) m_options.folder = DefaultFolder();
    m_file = m_options.folder / FILE_NAME;
}

DesktopGameServices::~DesktopGameServices() {
    if (m_db) sqlite3_close_v2(m_db);
}

void DesktopGameServices::Debug(const std::string& line) const {
    if (m_debugLogging) log::Info("[GameServices] " + line);
}

void DesktopGameServices::Activate(const GameServicesConfig& config) {
    m_activated = true;
    // Set before the Debug call below, so that line already follows the new setting.
    m_debugLogging = config.debugLogging;
    Debug(std::string("activated with saved games ") + (config.enableSavedGames ? "on" : "off") +
          ", cloud folder " + m_options.folder.string());
}

// Runs one or more statements separated by semicolons and stops at the first that fails, which can
// leave a transaction open if the text began one. The reason is written only on failure.
bool DesktopGameServices::Exec(const char* sql, std::string& reason) {
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    reason = (message ? std::string(message) : Describe(m_db, rc)) + " (code " + std::to_string(rc) + ")";
    // SQLite allocated the message, so SQLite's own function has to free it; null is fine here.
    sqlite3_free(message);
    return false;
}

bool DesktopGameServices::IntegrityOk(std::string& reason) {
    Statement st;
    // The argument 1 ends the check at the first problem found. A sound database answers with the
    // single row "ok", and any other text describes the damage.
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA integrity_check(1)", -1, &st.s, nullptr);
    // A failed prepare skips the step, and its code then ends in the same error branch, since it
    // is not SQLITE_ROW.
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) {
        reason = Describe(m_db, rc) + " (code " + std::to_string(rc) + ")";
        return false;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
    const std::string answer = text ? text : "";
    if (answer == "ok") return true;
    reason = "the file is damaged (" + answer + ")";
    return false;
}

bool DesktopGameServices::OpenFile(std::string& reason) {
    // The connection is kept only after every check below has passed, so a repeated sign-in can
    // reuse it without checking again.
    if (m_db) return true;
    std::error_code ec;
    std::filesystem::create_directories(m_options.folder, ec);
    if (ec) {
        reason = "cannot create the folder: " + ec.message();
        return false;
    }
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use this object
    // at the same time.
    const int rc = sqlite3_open_v2(m_file.string().c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. It holds the error text, so it
        // is read first and closed afterwards; Describe copes with a null one.
        reason = Describe(db, rc);
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    // Set before the first statement, so the setup below also waits for a lock instead of failing
    // at once.
    sqlite3_busy_timeout(m_db, BUSY_TIMEOUT_MS);
    // The schema is written in a transaction of its own: it proves the file can be written, and a
    // file that is not a database fails here. A damaged one (pages or keys out of order, as a crash
    // of a sync tool may leave it) fails the integrity check first: SQLite would take commits into
    // it and answer success while a later read finds other bytes. The file is left as it is.
    if (!Exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", reason) || !IntegrityOk(reason) ||
        !Exec((std::string("BEGIN IMMEDIATE;") + SCHEMA + "COMMIT;").c_str(), reason)) {
        // The schema text may have stopped after its BEGIN. If no transaction is open, this fails
        // and the result is ignored. Clearing m_db afterwards lets the next sign-in start afresh.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

void DesktopGameServices::Authenticate(AuthenticateCallback callback) {
    bool success = false;
    if (!m_activated) {
        log::Error("[GameServices] sign-in refused: the client was not activated");
    } else if (m_options.failSignIn) {
        log::Warning("[GameServices] sign-in fails, as the --cloud-sign-in-fails option asks");
    } else {
        std::string reason;
        success = OpenFile(reason);
        if (!success)
            log::Errorf("[GameServices] sign-in failed: the cloud file {} is unusable: {}", m_file.string(),
                        reason);
    }
    // Becomes true only after OpenFile has succeeded, so the methods that check this flag can use
    // m_db without a test of their own.
    m_authenticated = m_authenticated || success;
    Debug(std::string("sign-in ") + (success ? "succeeded" : "failed"));
    m_answers.Post([callback = std::move(callback), success] {
        if (callback) callback(success);
    });
}

SavedGameRequestStatus DesktopGameServices::StatusOf(int rc) const {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 517 &
    // 255 = 5, which is SQLITE_BUSY.
    const int primary = rc & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return SavedGameRequestStatus::TimeoutError;
    return SavedGameRequestStatus::InternalError;
}

// Has three outcomes: true with a row, true with an empty row when the slot does not exist, and
// false when the read failed. The status is written only in the last case, so callers set it to
// Success beforehand.
bool DesktopGameServices::ReadSlot(const std::string& name, std::optional<SlotRow>& row,
                                   SavedGameRequestStatus& status) {
    Statement st;
    int rc = sqlite3_prepare_v2(
        m_db, "SELECT version, data, description, modified FROM slots WHERE name = ?1", -1, &st.s, nullptr);
    // Each step runs only if the one before it succeeded, so rc keeps the first error for the
    // branches below.
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(st.s, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc == SQLITE_DONE) {
        row.reset();
        return true;
    }
    if (rc != SQLITE_ROW) {
        log::Errorf("[GameServices] cannot read slot '{}': {}", name, Describe(m_db, rc));
        status = StatusOf(rc);
        return false;
    }
    SlotRow r;
    r.version = sqlite3_column_int64(st.s, 0);
    // The pointer belongs to the statement and dies with it, hence the copy. For a zero-length
    // blob SQLite returns null and a size of 0, which copies nothing.
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(st.s, 1));
    r.data.assign(bytes, bytes + sqlite3_column_bytes(st.s, 1));
    if (const auto* text = sqlite3_column_text(st.s, 2)) r.description = reinterpret_cast<const char*>(text);
    r.modified = sqlite3_column_int64(st.s, 3);
    row = std::move(r);
    return true;
}

void DesktopGameServices::OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                                              ConflictResolutionStrategy strategy,
                                                              OpenCallback callback) {
    (void)source;  // one local file: the cache and the network are the same place
    SavedGameRequestStatus status = SavedGameRequestStatus::Success;
    SavedGameMetadata meta;
    meta.filename = filename;
    if (!m_authenticated) {
        status = SavedGameRequestStatus::AuthenticationError;
    } else if (!IsValidName(filename)) {
        log::Errorf(
            "[GameServices] refused to open a slot named '{}': names are 1 to 100 letters, digits, - _ . ~",
            filename);
        status = SavedGameRequestStatus::BadInputError;
    } else {
        std::optional<SlotRow> row;
        if (ReadSlot(filename, row, status)) {
            OpenGame open;
            open.filename = filename;
            open.strategy = strategy;
            // A slot that does not exist is no error: the game opens with the default fields, and
            // its first commit creates the row.
            if (row) {
                open.seenVersion = row->version;
                open.seenData = row->data;
                meta.version = row->version;
                meta.description = row->description;
                meta.lastModifiedUnixMs = row->modified;
            }
            meta.isOpen = true;
            // Each open gets its own id and snapshot, even for the same slot. If two opens both
            // see version 3, the first commit stores version 4 and the second then finds 4 instead
            // of 3, which is a conflict.
            meta.openId = m_nextOpenId++;
            m_open[meta.openId] = std::move(open);
        }
    }
    Debug("open '" + filename + "': " + ToString(status) + ", version " + std::to_string(meta.version));
    m_answers.Post([callback = std::move(callback), status, meta] {
        if (callback) callback(status, meta);
    });
}

void DesktopGameServices::ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) {
    SavedGameRequestStatus status = SavedGameRequestStatus::Success;
    Bytes data;
    auto it = m_open.find(game.openId);
    if (!m_authenticated) {
        status = SavedGameRequestStatus::AuthenticationError;
    } else if (!game.isOpen || it == m_open.end()) {
        log::Errorf("[GameServices] cannot read '{}': the game is not open", game.filename);
        status = SavedGameRequestStatus::BadInputError;
    } else {
        // Copied and not moved: the game stays open, can be read again, and a conflicting commit
        // may need to write this data back. Changes made to the slot since the open do not show
        // here.
        data = it->second.seenData;
    }
    Debug("read '" + game.filename + "': " + ToString(status) + ", " + std::to_string(data.size()) +
          " bytes");
    m_answers.Post([callback = std::move(callback), status, data = std::move(data)] {
        if (callback) callback(status, data);
    });
}

void DesktopGameServices::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                       Bytes data, CommitCallback callback) {
    SavedGameRequestStatus status = SavedGameRequestStatus::Success;
    SavedGameMetadata result = game;
    // The caller gets its metadata back as closed in every case; version, description and time
    // change only after a successful COMMIT.
    result.isOpen = false;
    auto it = m_open.find(game.openId);
    if (!m_authenticated) {
        status = SavedGameRequestStatus::AuthenticationError;
    } else if (!game.isOpen || it == m_open.end()) {
        log::Errorf("[GameServices] cannot commit '{}': the game is not open", game.filename);
        status = SavedGameRequestStatus::BadInputError;
    } else {
        OpenGame open = std::move(it->second);
        m_open.erase(it);  // a commit closes the game, whatever its outcome
        // A lambda, so that each early return inside still leads to the one answer posted at the
        // end, after the transaction has been closed.
        auto commit = [&]() -> SavedGameRequestStatus {
            std::string reason;
            // IMMEDIATE takes the write lock before the version is read. No other connection can
            // then change the slot between the comparison and the write.
            if (!Exec("BEGIN IMMEDIATE", reason)) {
                log::Errorf("[GameServices] cannot commit '{}': {}", open.filename, reason);
                // Exec passes on only text, so a lock that outlasted the busy timeout is
                // recognised by SQLite's message, "database is locked".
                return reason.find("locked") != std::string::npos ? SavedGameRequestStatus::TimeoutError
                                                                  : SavedGameRequestStatus::InternalError;
            }
            // Created only once BEGIN has succeeded, so there is a transaction for it to roll
            // back.
            Transaction tx{m_db};
            std::optional<SlotRow> row;
            SavedGameRequestStatus readStatus = SavedGameRequestStatus::Success;
            if (!ReadSlot(open.filename, row, readStatus)) return readStatus;
            // A missing row counts as version 0, so the first commit of a slot stores version 1.
            const std::int64_t current = row ? row->version : 0;
            std::string description = row ? row->description : std::string();
            const Bytes* toWrite = &data;
            SavedGameRequestStatus outcome = SavedGameRequestStatus::Success;
            // Another commit has changed the slot since this game was opened. The strategy chosen
            // at the open decides which data is written, but a new version is stored either way.
            if (current != open.seenVersion) {
                if (open.strategy == ConflictResolutionStrategy::UseMostRecentlySaved) {
                    log::Warningf(
                        "[GameServices] conflict on '{}': opened at version {}, now {}; the most recent "
                        "save (this one) wins",
                        open.filename, open.seenVersion, current);
                } else {
                    log::Warningf(
                        "[GameServices] conflict on '{}': opened at version {}, now {}; the last known "
                        "good version {} is kept and this commit is dropped",
                        open.filename, open.seenVersion, current, open.seenVersion);
                    // The snapshot from the open replaces the stored data: opened at 3 and now at
                    // 5, the data of version 3 is stored again as version 6. The write is
                    // committed normally, yet the caller is told ConflictError because its own
                    // data was dropped.
                    toWrite = &open.seenData;
                    outcome = SavedGameRequestStatus::ConflictError;
                }
            }
            // Without a new description the stored one is kept. When the data of this commit is
            // dropped, its description is dropped too.
            if (update.description && outcome == SavedGameRequestStatus::Success)
                description = *update.description;
            const std::int64_t now = NowUnixMs();
            // Declared after tx and so destroyed before it: the statement is finalised before any
            // rollback runs.
            Statement st;
            int rc = sqlite3_prepare_v2(m_db,
                                        "INSERT INTO slots(name, version, data, description, modified) "
                                        "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(name) DO UPDATE SET "
                                        "version = excluded.version, data = excluded.data, "
                                        "description = excluded.description, modified = excluded.modified",
                                        -1, &st.s, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_text(st.s, 1, open.filename.data(), static_cast<int>(open.filename.size()),
                                       SQLITE_TRANSIENT);
            // Counts on from the stored version and not from the one seen at the open, so numbers
            // never repeat: opened at 3 and now at 5, this stores 6. Reusing a number would hide
            // the change from another open game.
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(st.s, 2, current + 1);
            // A zero-length blob needs a non-null pointer, or SQLite stores a null.
            static const std::uint8_t EMPTY = 0;
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_blob(st.s, 3, toWrite->empty() ? &EMPTY : toWrite->data(),
                                       static_cast<int>(toWrite->size()), SQLITE_TRANSIENT);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_text(st.s, 4, description.data(), static_cast<int>(description.size()),
                                       SQLITE_TRANSIENT);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(st.s, 5, now);
            if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
            if (rc != SQLITE_DONE) {
                log::Errorf("[GameServices] cannot commit '{}': {}", open.filename, Describe(m_db, rc));
                return StatusOf(rc);
            }
            if (!Exec("COMMIT", reason)) {
                log::Errorf("[GameServices] cannot commit '{}': {}", open.filename, reason);
                return SavedGameRequestStatus::InternalError;
            }
            // From here on the destructor must not roll back. A COMMIT that failed has returned
            // above, leaving this false.
            tx.done = true;
            result.version = current + 1;
            result.description = description;
            result.lastModifiedUnixMs = now;
            return outcome;
        };
        status = commit();
    }
    Debug("commit '" + game.filename + "': " + ToString(status) + ", version " +
          std::to_string(result.version));
    m_answers.Post([callback = std::move(callback), status, result] {
        if (callback) callback(status, result);
    });
}

void DesktopGameServices::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                      ReportCallback callback) {
    bool success = false;
    if (!m_authenticated) {
        log::Warningf("[GameServices] score {} for '{}' not reported: not signed in", score, leaderboardId);
    } else if (!IsValidName(leaderboardId)) {
        log::Errorf("[GameServices] score refused: '{}' is not a leaderboard id", leaderboardId);
    } else {
        // A kept score that is not an integer (a damaged or foreign file) is replaced rather than
        // compared: SQLite sorts text above every number, so it would win every report.
        Statement st;
        // One statement both creates the row and updates it, and it commits by itself. "excluded"
        // is the row that could not be inserted: with 500 stored, a report of 300 keeps 500 but
        // still sets the modified time and counts as a success.
        int rc =
            sqlite3_prepare_v2(m_db,
                               "INSERT INTO scores(leaderboard, score, modified) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(leaderboard) DO UPDATE SET score = CASE WHEN typeof(score) = "
                               "'integer' THEN max(score, excluded.score) ELSE excluded.score END, "
                               "modified = excluded.modified",
                               -1, &st.s, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(st.s, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()),
                                   SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(st.s, 2, score);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(st.s, 3, NowUnixMs());
        if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
        success = rc == SQLITE_DONE;
        if (!success)
            log::Errorf("[GameServices] cannot keep the score for '{}': {}", leaderboardId,
                        Describe(m_db, rc));
    }
    Debug("report " + std::to_string(score) + " to '" + leaderboardId + "': " + (success ? "ok" : "failed"));
    m_answers.Post([callback = std::move(callback), success] {
        if (callback) callback(success);
    });
}

void DesktopGameServices::ShowLeaderboardUI() {
    if (!m_authenticated) {
        log::Warning("[GameServices] the leaderboards are not shown: not signed in");
        return;
    }
    // Counts only the requests made while signed in, as refused ones have returned above.
    ++m_leaderboardRequests;
    Debug("show leaderboards");
    m_answers.Post([this] { onShowLeaderboards.Invoke(); });
}

std::optional<std::int64_t> DesktopGameServices::BestScore(const std::string& leaderboardId) {
    // Tests for the open file and not for the sign-in flag.
    if (!m_db) return std::nullopt;
    Statement st;
    int rc = sqlite3_prepare_v2(m_db, "SELECT score FROM scores WHERE leaderboard = ?1", -1, &st.s, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(st.s, 1, leaderboardId.data(), static_cast<int>(leaderboardId.size()),
                               SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    // A score never reported and a failed read both come back as no value, and nothing is logged.
    // The id is not checked either: ReportScore refuses invalid ones, so such an id normally just
    // finds no row.
    if (rc != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(st.s, 0);
}

}  // namespace engine
