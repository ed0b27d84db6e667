#pragma once
// The desktop preference store: one SQLite file with one WITHOUT ROWID table (text key, untyped
// value), so an integer, a float (kept as a double) and a text each read back with the type they
// were written with. The file runs in write-ahead-log mode with synchronous=FULL and every write is
// its own transaction: once SetInt/SetFloat/SetString/DeleteKey/DeleteAll returns, the change
// survives a crash or a power loss (Flush has nothing left to do, and is cheap).
//
// Opening never throws, and each problem is logged as an error:
//  - a corrupt file (not a database, or damaged pages or keys out of order found by integrity_check)
//    is renamed to "<file>.corrupt-<UTC timestamp>" (its -wal file alongside) and a fresh store is
//    started, holding every value that can still be read from the moved file (the player's profile
//    among them, unless it sat on a damaged page); the log says which keys were recovered;
//  - a read-only file or folder, or a disk too full to open the store for writing, gives a store
//    that reads what it can and throws PrefsError on every write (the log says which it was);
//  - a store that cannot be opened at all reads as empty and throws PrefsError on every write.
// Reads throw PrefsError only on an I/O failure after a successful open. A read, write or flush that
// fails in SQLite (a full disk, an I/O error) is logged as an error before PrefsError is thrown.
//
// Single-threaded: use it from the main thread.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsStore final : public IPrefsStore {
public:
    // The store's file name inside the user data folder.
    static constexpr const char* FILE_NAME = "prefs.sqlite";

    // Opens the store at `file`, creating it (and its folder) when missing.
    explicit SqlitePrefsStore(std::filesystem::path file);
    // The store at UserDataFolder() / FILE_NAME.
    static std::unique_ptr<SqlitePrefsStore> OpenDefault();
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    bool HasKey(std::string_view key) override;
    int GetInt(std::string_view key, int defaultValue = 0) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
    void SetInt(std::string_view key, int value) override;
    // NaN is refused with PrefsError (SQLite would keep it as a null and lose the value).
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Flush() override;

    const std::filesystem::path& file() const { return m_file; }
    // False for a read-only or unopenable store: every write throws PrefsError.
    bool writable() const { return m_writable; }
    // Where a corrupt file was moved when the store opened; empty when nothing was moved.
    const std::filesystem::path& movedAsideTo() const { return m_movedAsideTo; }

private:
    enum class Attempt { Ok, Corrupt, ReadOnly, DiskFull, Failed };

    Attempt OpenReadWrite(std::string& reason);
    Attempt OpenReadOnly(bool immutable, std::string& reason);
    Attempt CheckIntegrity(std::string& reason);
    Attempt Prepare(std::string& reason);
    bool MoveAside(const std::string& reason);
    // Copies what can still be read from the moved-aside file into the fresh store.
    void Salvage();
    void Close();

    // Steps the lookup for `key`; true with the statement on the row when the key exists. The caller
    // resets the statement (see the ResetOnExit guard in the .cpp).
    bool Find(std::string_view key);
    void RequireWritable(std::string_view key, const char* what) const;
    void Write(sqlite3_stmt* statement, std::string_view key, const char* what);
    [[noreturn]] void Fail(const std::string& what) const;
    // Logs what SQLite reported, then fails.
    [[noreturn]] void FailLogged(const std::string& what) const;
    // What an open step's failure means for the store.
    Attempt Classify(int rc) const;

    std::filesystem::path m_file;
    std::filesystem::path m_movedAsideTo;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    bool m_writable = false;
};

}  // namespace engine
