/*
 * These tests check the preference stores from plain reads and writes up to killed writers,
 * damaged files, full disks and missing permissions. A parameterised suite runs one shared
 * contract against the memory and SQLite stores; the later tests work on the SQLite file, the user
 * data folder and the fault-injecting wrapper. The usual path is to prepare a file in a TempDir,
 * start a LogCapture, open the store and compare its values, its log entries and the files left in
 * the folder. The capture has to exist before the store, because opening is when damage and
 * missing write access are logged. Crash and permission checks run in forked children that report
 * through a pipe.
 */
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/platform/FaultInjectingPrefsStore.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "engine/platform/UserDataFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::IPrefsStore;
using engine::PrefsError;
using engine::SqlitePrefsStore;

// A fresh folder under /tmp, removed with everything in it (permissions restored first).
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/zr-prefs-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    // The error_code overloads keep file system errors from throwing out of the destructor.
    // Permissions come first because entries can't be deleted from a folder the owner may not
    // write to, which is how the read-only test leaves it.
    ~TempDir() {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(m_path, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        // The iterator visits the contents but not the folder itself, so the folder gets its
        // permissions back separately.
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }
    fs::path operator/(const char* name) const { return m_path / name; }

private:
    fs::path m_path;
};

// Collects log entries while alive and keeps the console quiet.
class LogCapture {
public:
    LogCapture() {
        engine::log::SetConsoleEnabled(false);
        // The object's address identifies the handler, and the destructor removes it by the same
        // address. The handler writes into this object's vectors, so it must be gone before they
        // are.
        engine::log::AddStreamHandler(
            this, [this](const std::string& message, const std::string&, engine::LogType t) {
                (t == engine::LogType::Error ? errors : others).push_back(message);
            });
    }
    ~LogCapture() {
        engine::log::RemoveStreamHandler(this);
        engine::log::SetConsoleEnabled(true);
    }
    bool ErrorContains(const std::string& part) const {
        for (const std::string& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors;
    // Holds entries of each type other than Error, such as the note that values were recovered.
    std::vector<std::string> others;
};

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opening for both reading and writing keeps the existing bytes, so a few of them can be patched
// in place: with `at` 4096 the first 4096 bytes stay as they were. That mode fails when the file
// is missing, and the second open then creates it.
void WriteFile(const fs::path& file, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(file, std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Looks at the folder's direct entries and goes by the ".corrupt-" in the name.
std::vector<fs::path> MovedAsideFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

// ---- The contract every store keeps ----

struct StoreKind {
    const char* name;
    // Gets a fresh folder for each test; a store that keeps nothing on disk ignores it.
    std::function<std::unique_ptr<IPrefsStore>(const fs::path& folder)> make;
};

class PrefsStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    // The folder is declared before the store, so it exists when the store is made and is removed
    // after the store has closed its file.
    TempDir dir;
    std::unique_ptr<IPrefsStore> store = GetParam().make(dir.path());
};

TEST_P(PrefsStoreContract, ValuesReadBackWithTheTypeTheyWereWrittenWith) {
    // The explicit length carries the zero byte and what follows into the string; built from the
    // bare literal it would end after four bytes. A store that treats text as zero-terminated
    // fails here.
    const std::string text("Zo\xC3\xAB\0tail", 8);
    store->SetInt("i", -42);
    store->SetFloat("f", 0.1f);
    store->SetString("s", text);
    store->SetInt("max", INT_MAX);
    store->SetInt("min", INT_MIN);
    store->SetFloat("big", FLT_MAX);
    store->SetFloat("inf", -INFINITY);
    store->SetString("empty", "");
    store->Flush();

    EXPECT_EQ(store->GetInt("i"), -42);
    // Exact comparison is intended: a float widened to double and narrowed again gives the same
    // float, so storing it as a double loses nothing.
    EXPECT_EQ(store->GetFloat("f"), 0.1f);
    EXPECT_EQ(store->GetString("s"), text);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetFloat("big"), FLT_MAX);
    EXPECT_EQ(store->GetFloat("inf"), -INFINITY);
    EXPECT_TRUE(store->HasKey("empty"));
    // An empty string is a stored value, not an absent one, so the default must not appear.
    EXPECT_EQ(store->GetString("empty", "default"), "");

    // Another type, or no value, gives the caller's default.
    EXPECT_EQ(store->GetFloat("i", 7.5f), 7.5f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("f", 3), 3);
    EXPECT_EQ(store->GetString("f", "d"), "d");
    EXPECT_EQ(store->GetInt("s", 3), 3);
    EXPECT_EQ(store->GetFloat("s", 1.5f), 1.5f);
    EXPECT_EQ(store->GetInt("absent", 9), 9);
    EXPECT_FALSE(store->HasKey("absent"));

    // Writing another type replaces the value and its type.
    store->SetString("i", "now text");
    EXPECT_EQ(store->GetInt("i", 1), 1);
    EXPECT_EQ(store->GetString("i"), "now text");
}

// Quotes, SQL text and zero bytes in a key must be taken literally, and an empty key is a key like
// the others.
TEST_P(PrefsStoreContract, KeysAreDataWhateverTheyContain) {
    const std::string keys[] = {"",         "'; DROP TABLE prefs; --", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",
                                "a\"b?c%d", std::string(1000, 'k'),    std::string("nul\0key", 7)};
    // Each key gets its own number, 100 to 105, so two keys that fall together show as a wrong
    // value.
    for (std::size_t i = 0; i < std::size(keys); ++i) store->SetInt(keys[i], static_cast<int>(i) + 100);
    for (std::size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(store->GetInt(keys[i]), static_cast<int>(i) + 100) << i;
    // The last key starts with "nul" and a zero byte. Had it been cut there, this shorter key
    // would exist.
    EXPECT_FALSE(store->HasKey("nul"));
    const std::string big(1 << 20, 'x');
    store->SetString("big", big);
    EXPECT_EQ(store->GetString("big"), big);
}

TEST_P(PrefsStoreContract, DeleteKeyDeleteAllAndRefusedNaN) {
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->DeleteKey("a");
    // Deleting an absent key is not an error.
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("b"), 2);

    store->SetFloat("volume", 0.5f);
    // SQLite turns a bound NaN into NULL, which would lose the value without a word. Both stores
    // throw instead and keep the 0.5 written before.
    EXPECT_THROW(store->SetFloat("volume", std::nanf("")), PrefsError);
    EXPECT_EQ(store->GetFloat("volume"), 0.5f);

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("volume"));
    store->SetInt("after", 3);
    EXPECT_EQ(store->GetInt("after"), 3);
}

// Each contract test runs once per store kind, and the last lambda puts the kind's name at the end
// of the test's name. A new store joins the contract by adding one StoreKind here.
INSTANTIATE_TEST_SUITE_P(
    Stores, PrefsStoreContract,
    ::testing::Values(StoreKind{"Memory",
                                [](const fs::path&) { return std::make_unique<engine::MemoryPrefsStore>(); }},
                      StoreKind{"Sqlite",
                                [](const fs::path& folder) {
                                    return std::make_unique<SqlitePrefsStore>(folder / "prefs.sqlite");
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The SQLite file ----

TEST(SqlitePrefsStore, KeepsValuesAcrossReopenInOneTypedTable) {
    TempDir dir;
    // Neither of the two parent folders exists yet; the store has to create them.
    const fs::path file = dir / "nested/folder/prefs.sqlite";
    {
        SqlitePrefsStore store(file);
        ASSERT_TRUE(store.writable());
        store.SetInt("selectedLanguage", 30);
        store.SetFloat("soundVolume", 0.25f);
        store.SetString("user_saved_data", R"({"softMoney":5})");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        store.Flush();
    }
    {
        LogCapture log;
        SqlitePrefsStore store(file);
        EXPECT_TRUE(log.errors.empty());
        EXPECT_EQ(store.GetInt("selectedLanguage"), 30);
        EXPECT_EQ(store.GetFloat("soundVolume"), 0.25f);
        EXPECT_EQ(store.GetString("user_saved_data"), R"({"softMoney":5})");
        EXPECT_FALSE(store.HasKey("gone"));
    }
    // The file itself: WAL mode, one WITHOUT ROWID table, values stored with their own types.
    sqlite3* db = nullptr;
    // The file is read through SQLite directly, so a mistake that the store makes in both writing
    // and reading can't hide.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    // sqlite3_exec calls this once per row. Columns are joined with "|", a null pointer becomes
    // "NULL", and returning 0 lets the query go on. It captures nothing, so it converts to the
    // plain function pointer SQLite takes.
    auto collect = [](void* out, int n, char** values, char**) {
        std::string row;
        for (int i = 0; i < n; ++i) row += std::string(i ? "|" : "") + (values[i] ? values[i] : "NULL");
        static_cast<std::vector<std::string>*>(out)->push_back(row);
        return 0;
    };
    // The three queries append to one list, so their order must match that of `expected`. WAL mode
    // is recorded in the file, which is why a new connection reports it.
    sqlite3_exec(db, "PRAGMA journal_mode", collect, &rows, nullptr);
    sqlite3_exec(db, "SELECT sql FROM sqlite_master", collect, &rows, nullptr);
    sqlite3_exec(db, "SELECT key, typeof(value) FROM prefs ORDER BY key", collect, &rows, nullptr);
    sqlite3_close(db);
    const std::vector<std::string> expected = {
        "wal", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
        "selectedLanguage|integer", "soundVolume|real", "user_saved_data|text"};
    EXPECT_EQ(rows, expected);
}

TEST(SqlitePrefsStore, EveryFlushedValueSurvivesAKillDuringWrites) {
    // A forked writer reports each number after its flush has returned, and the parent kills it at
    // a varying moment. Whatever was reported must then be in the file. The four rounds share one
    // file, so later rounds also recheck the values of earlier ones.
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    // The fixed seed gives the same targets and delays in each run; where the kill lands still
    // depends on timing.
    std::mt19937 random(12345);
    int highest = -1;
    std::vector<int> flushed;
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes until it is killed, reporting each value once its flush returned.
            close(fds[0]);
            engine::log::SetConsoleEnabled(false);
            SqlitePrefsStore store(file);
            // Rounds start a million apart, so round 2 begins at 2000000. Keys don't repeat
            // between rounds and "counter" keeps rising.
            for (int i = round * 1000000;; ++i) {
                store.SetString("key" + std::to_string(i), "value" + std::to_string(i));
                store.SetInt("counter", i);
                store.Flush();
                // _exit ends the child without running exit handlers and static destructors it
                // inherited from the test process.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
            }
        }
        // The parent must give up its own copy of the write end. Otherwise the pipe never reaches
        // its end after the child dies, and the draining loop below would wait forever.
        close(fds[1]);
        // Between 20 and 79 reports are awaited before the kill, so the store is well into its
        // work.
        const int target = 20 + static_cast<int>(random() % 60);
        int got = 0;
        int value = 0;
        while (got < target && read(fds[0], &value, sizeof value) == sizeof value) {
            flushed.push_back(value);
            ++got;
        }
        ASSERT_EQ(got, target) << "the writer stopped early";
        usleep(static_cast<useconds_t>(random() % 3000));  // kill at an arbitrary point of a write
        kill(child, SIGKILL);
        int status = 0;
        // Waiting also ensures that the child has ended, and its file locks with it, before the
        // file is opened again.
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        while (read(fds[0], &value, sizeof value) == sizeof value) flushed.push_back(value);
        // The loop above has drained the numbers still in the pipe. They were flushed before the
        // kill as well, so they count as promised.
        close(fds[0]);
        highest = flushed.back();

        LogCapture log;
        SqlitePrefsStore store(file);
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        EXPECT_TRUE(store.writable());
        EXPECT_TRUE(store.movedAsideTo().empty());
        // The stored counter may be ahead of the last report: the child can be killed after a
        // flush but before writing to the pipe.
        EXPECT_GE(store.GetInt("counter", -1), highest);
        int missing = 0;
        for (const int i : flushed)
            missing += store.GetString("key" + std::to_string(i)) != "value" + std::to_string(i);
        EXPECT_EQ(missing, 0) << "of " << flushed.size() << " flushed values, round " << round;
    }
}

// Each case damages a file in its own way, then the store is opened on it. The damaged file must
// be kept byte for byte under another name, readable values carried over, and a second opening
// must find a sound store.
TEST(SqlitePrefsStore, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
    // A store of a few dozen pages (4096 bytes each), closed cleanly.
    // Each value names its key, so a value recovered under the wrong key shows.
    auto valueOf = [](int i) { return std::to_string(i) + std::string(300, 'v'); };
    // Leaving the function closes the store, and SQLite then copies the write-ahead log into the
    // main file. The damage is done to that file, so the values have to be there first.
    auto fill = [&](const fs::path& f) {
        SqlitePrefsStore store(f);
        for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), valueOf(i));
    };
    struct Damage {
        const char* name;
        const char* reason;  // what the logged error names
        std::function<void(const fs::path&)> apply;
        // A 0 is also a claim: the test then expects exactly nothing to be recovered, and an error
        // that says so.
        int minRecovered;  // values the fresh store starts with, at least
    };
    const Damage damages[] = {
        {"garbage bytes", "not a database",
         [](const fs::path& f) { WriteFile(f, std::string(5000, '\x5A') + "not a database"); }, 0},
        {"pages overwritten", "integrity check",
         [&](const fs::path& f) {
             fill(f);
             // Pages 2 to 4; the header stays. Page 2 is the table's root: nothing can be walked to.
             WriteFile(f, std::string(3 * 4096, '\xA5'), 4096);
         },
         0},
        {"the last leaf page overwritten", "integrity check",
         [&](const fs::path& f) {
             fill(f);
             const std::string bytes = ReadFile(f);
             // Searches for "key9999vvvvvv", the key followed directly by its value as a cell
             // stores them. Including the value keeps "key99" from matching elsewhere.
             const std::size_t at = bytes.find("key99" + valueOf(99).substr(0, 8));
             ASSERT_NE(at, std::string::npos);
             // The division rounds down to the start of the page: a match at byte 50000 gives
             // 50000 / 4096 = 12, so writing starts at 49152.
             WriteFile(f, std::string(4096, '\xA5'), static_cast<std::streamoff>(at / 4096 * 4096));
         },
         350},
        {"a cell pointer out of range", "integrity check",
         [&](const fs::path& f) {
             fill(f);
             // Page 11 starts at byte 40960. A leaf page has an 8-byte header followed by two-byte
             // cell pointers, so offset 10 is the second pointer. 0xFFFF is 65535, far beyond a
             // 4096-byte page.
             WriteFile(f, "\xFF\xFF", 10 * 4096 + 10);  // page 11 reads fine until the check walks it
         },
         300},
        {"one key byte changed, keys out of order", "integrity check",
         [&](const fs::path& f) {
             fill(f);
             // "key150" becomes "key950" in its leaf cell (the key, then the value's bytes): every page
             // still reads, only the order of the keys is wrong.
             const std::string bytes = ReadFile(f);
             const std::size_t at = bytes.find("key150150vvv");
             ASSERT_NE(at, std::string::npos);
             // Skipping the three letters of "key" lands on the 1. One key of 400 is renamed, so
             // 399 must still be found under their own names.
             WriteFile(f, "9", static_cast<std::streamoff>(at + 3));
         },
         399},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite";
        damage.apply(file);
        // Taken before the store opens the file, to show later that moving it aside didn't alter
        // it.
        const std::string damagedBytes = ReadFile(file);

        LogCapture log;
        {
            SqlitePrefsStore store(file);
            EXPECT_TRUE(log.ErrorContains("is corrupt"))
                << (log.errors.empty() ? "no error" : log.errors.front());
            EXPECT_TRUE(log.ErrorContains(damage.reason))
                << (log.errors.empty() ? "no error" : log.errors.front());
            const std::vector<fs::path> moved = MovedAsideFiles(dir.path());
            // The lines below use moved[0], so the test stops here if there is no such file.
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_EQ(store.movedAsideTo(), moved[0]);
            EXPECT_EQ(ReadFile(moved[0]), damagedBytes);
            EXPECT_TRUE(store.writable());
            // What can still be read is recovered, each value under its own key; the log says so.
            int recovered = 0;
            for (int i = 0; i < 400; ++i) {
                const std::string key = "key" + std::to_string(i);
                // Lost values are allowed up to the case's limit, but a key that is present must
                // hold its own value.
                if (!store.HasKey(key)) continue;
                ++recovered;
                EXPECT_EQ(store.GetString(key), valueOf(i)) << key;
            }
            EXPECT_GE(recovered, damage.minRecovered);
            if (damage.minRecovered == 0) {
                EXPECT_EQ(recovered, 0);
                EXPECT_TRUE(log.ErrorContains("nothing could be recovered"));
            } else {
                const bool said = std::any_of(log.others.begin(), log.others.end(), [](const std::string& m) {
                    return m.find("recovered ") != std::string::npos;
                });
                EXPECT_TRUE(said);
            }
            store.SetInt("fresh", 1);
        }
        // Drops the errors of the first opening, so that what is found next comes from the
        // reopening alone.
        log.errors.clear();
        SqlitePrefsStore reopened(file);
        EXPECT_TRUE(log.errors.empty());
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
        // Still one file: opening the fresh store must not move anything aside a second time.
        EXPECT_EQ(MovedAsideFiles(dir.path()).size(), 1u);
    }
}

TEST(SqlitePrefsStore, EmptyFileIsAnEmptyStore) {
    TempDir dir;
    // Writing no bytes still creates the file. SQLite takes a file of zero length as a new
    // database, so this must not count as damage.
    WriteFile(dir / "prefs.sqlite", "");
    LogCapture log;
    SqlitePrefsStore store(dir / "prefs.sqlite");
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(store.movedAsideTo().empty());
    store.SetInt("a", 1);
    EXPECT_EQ(store.GetInt("a"), 1);
}

TEST(SqlitePrefsStore, UnopenableStoreReadsAsEmptyAndRefusesWrites) {
    TempDir dir;
    WriteFile(dir / "plain-file", "x");  // a file where the folder should be
    LogCapture log;
    // The parent of this path is a regular file, so neither a folder nor a database can be created
    // there, whatever the user's permissions.
    SqlitePrefsStore store(dir / "plain-file/prefs.sqlite");
    EXPECT_TRUE(log.ErrorContains("cannot be opened"));
    EXPECT_FALSE(store.writable());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 4), 4);
    EXPECT_EQ(store.GetString("a", "d"), "d");
    EXPECT_THROW(store.SetInt("a", 1), PrefsError);
    EXPECT_THROW(store.DeleteAll(), PrefsError);
    // With writes refused there is nothing to flush, so callers that flush on a timer or at exit
    // need no special case.
    EXPECT_NO_THROW(store.Flush());
}

// While alive, the default SQLite file system fails every write while the disk is set full: with
// SQLITE_FULL, or as an I/O error whose system error is ENOSPC (how some writes report it). Reads,
// locks and the shared-memory index work as before.
class FullDisk {
public:
    // Copies the default file system's table, replaces two of its functions and registers the copy
    // as the default. Stores opened from then on use it without knowing. SQLite fills in the list
    // link itself, so it starts out null.
    FullDisk() {
        s_base = sqlite3_vfs_find(nullptr);
        m_vfs = *s_base;
        m_vfs.zName = "zr-full-disk";
        m_vfs.pNext = nullptr;
        m_vfs.xOpen = &Open;
        m_vfs.xGetLastError = &LastError;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    // The original becomes the default again before the copy is taken out. Stores opened meanwhile
    // still use the copy, so they must be closed before this object goes.
    ~FullDisk() {
        sqlite3_vfs_register(s_base, 1);
        sqlite3_vfs_unregister(&m_vfs);
        s_full = Full::No;
    }
    // SQLite holds the address of m_vfs while it is registered, so the object must stay where it
    // is.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    enum class Full { No, AsFull, AsIoError };
    void SetFull(Full full) { s_full = full; }

private:
    // Each kind of file (database, log, journal) has its own method table: each gets a copy with
    // the writes wrapped, and the copy knows the table it came from.
    struct Wrapped {
        sqlite3_io_methods methods;  // first, so a file's method pointer leads back here
        const sqlite3_io_methods* real;
    };
    // The cast works because `methods` is the first member of Wrapped, and just for files whose
    // table was replaced in Open.
    static const sqlite3_io_methods* RealOf(sqlite3_file* f) {
        return reinterpret_cast<const Wrapped*>(f->pMethods)->real;
    }
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        // The real function is given its own file system object, not the copy. A failed open, or
        // one that leaves no method table, is passed on untouched.
        const int rc = s_base->xOpen(s_base, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        // The map is keyed by the original table, so files of the same kind share one copy. The
        // unique_ptr keeps the copy's address fixed while the map grows, which matters because
        // open files point to it.
        auto& wrapped = s_tables[file->pMethods];
        if (!wrapped) {
            wrapped = std::make_unique<Wrapped>(Wrapped{*file->pMethods, file->pMethods});
            wrapped->methods.xWrite = &Write;
            wrapped->methods.xTruncate = &Truncate;
        }
        file->pMethods = &wrapped->methods;
        return rc;
    }
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        // The check comes before the real call, so a failed write leaves no bytes behind.
        if (s_full != Full::No) return s_full == Full::AsFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        return RealOf(f)->xWrite(f, data, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (s_full != Full::No) return s_full == Full::AsFull ? SQLITE_FULL : SQLITE_IOERR_TRUNCATE;
        return RealOf(f)->xTruncate(f, size);
    }
    static int LastError(sqlite3_vfs* vfs, int size, char* text) {
        // SQLITE_IOERR_WRITE alone doesn't say why a write failed. The system error given here is
        // what tells a full disk from other I/O errors.
        return s_full == Full::AsIoError ? ENOSPC : s_base->xGetLastError(vfs, size, text);
    }
    static inline sqlite3_vfs* s_base = nullptr;
    static inline std::map<const sqlite3_io_methods*, std::unique_ptr<Wrapped>> s_tables;
    // Static, because SQLite calls these functions with its own file and file system pointers and
    // not with a FullDisk.
    static inline Full s_full = Full::No;
    sqlite3_vfs m_vfs{};
};

TEST(SqlitePrefsStore, FullDiskIsLoggedAsSuchAndLosesNothing) {
    using Full = FullDisk::Full;
    struct Case {
        Full full;
        const char* reason;  // what SQLite reports, in the logged line
    };
    for (const Case c :
         {Case{Full::AsFull, "database or disk is full"}, Case{Full::AsIoError, "disk I/O error"}}) {
        SCOPED_TRACE(c.reason);
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite";
        // Declared before the stores in this scope, so it is destroyed after them, when their
        // files are closed.
        FullDisk disk;
        {
            // A write that finds the disk full is logged with the reason, throws, and changes nothing.
            SqlitePrefsStore store(file);
            store.SetInt("currentTrack", 12);
            LogCapture log;
            disk.SetFull(c.full);
            EXPECT_THROW(store.SetInt("currentTrack", 13), PrefsError);
            // At 20000 characters the value needs several pages of 4096 bytes, so this failure
            // concerns a write larger than one page.
            EXPECT_THROW(store.SetString("user_saved_data", std::string(20000, 'x')), PrefsError);
            EXPECT_TRUE(log.ErrorContains(std::string("writing \"currentTrack\" failed: ") + c.reason))
                << (log.errors.empty() ? "no error" : log.errors.front());
            // Two failed writes give two entries: each failure is logged once.
            EXPECT_EQ(log.errors.size(), 2u);
            disk.SetFull(Full::No);
            // Still 12, neither 13 nor missing: the failed write was undone and the store stayed
            // usable.
            EXPECT_EQ(store.GetInt("currentTrack"), 12);
            store.SetInt("currentTrack", 14);  // space again: writes work
        }
        {
            SqlitePrefsStore store(file);
            EXPECT_EQ(store.GetInt("currentTrack"), 14);
        }
        // A store that cannot be opened for writing because the disk is full (a first start: the
        // file must be set up) says so, not "read-only", reads as empty and refuses writes.
        LogCapture log;
        // The disk is full before the store is made, so the failure hits the first setup of the
        // file and not a later write.
        disk.SetFull(c.full);
        SqlitePrefsStore store(dir / "fresh.sqlite");
        EXPECT_TRUE(log.ErrorContains(std::string("cannot be written: the disk is full (") + c.reason))
            << (log.errors.empty() ? "no error" : log.errors.front());
        EXPECT_FALSE(log.ErrorContains("read-only"));
        EXPECT_FALSE(log.ErrorContains("corrupt"));
        EXPECT_FALSE(store.writable());
        EXPECT_EQ(store.GetInt("currentTrack", 3), 3);
        EXPECT_THROW(store.SetInt("currentTrack", 1), PrefsError);
        EXPECT_TRUE(MovedAsideFiles(dir.path()).empty());
    }
}

// Runs `check` in a child process that cannot override file permissions (root drops to nobody)
// and returns the failures it reports, "" when everything held.
std::string RunUnprivileged(const std::function<std::string()>& check) {
    // GoogleTest failures recorded in a forked child never reach the parent, so the check returns
    // its findings as text and the pipe carries them over.
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(fds[0]);
        std::string result;
        // The order matters: once the user id is dropped, the process may no longer change its
        // groups. If a step fails, the check is not run, since root would pass over the file
        // permissions.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            result = "could not drop root";
        else
            result = check();
        if (write(fds[1], result.data(), result.size()) < 0) _exit(3);
        _exit(0);
    }
    // Without this the read loop would never see the end of the pipe.
    close(fds[1]);
    std::string result;
    char buffer[512];
    // Reading comes before waitpid: a result larger than the pipe's buffer would block the child,
    // and waiting first would then never end.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A check that crashed may have written nothing, and an empty string means success, so a bad
    // exit is added to the text.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the check process failed)";
    return result;
}

TEST(SqlitePrefsStore, ReadOnlyStoreReadsAndRefusesWrites) {
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // A folder needs its execute bits for names inside it to be reached; without them the file
    // couldn't even be opened for reading.
    const fs::perms readOnlyFolder =
        readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    struct Case {
        const char* name;
        fs::perms file;
        fs::perms folder;
    };
    const Case cases[] = {
        {"read-only file in a writable folder", readOnly, fs::perms::all},
        {"read-only file in a read-only folder", readOnly, readOnlyFolder},
        {"writable file in a read-only folder", fs::perms::all, readOnlyFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite";
        {
            // The scope closes the store before permissions change, so the values are settled in
            // the file when the unprivileged process opens it.
            SqlitePrefsStore store(file);
            store.SetInt("currentTrack", 12);
            store.SetString("user_saved_data", "{}");
        }
        fs::permissions(file, c.file);
        // mkdtemp creates a folder for its owner alone. The permissions set here also let in the
        // child, which may run as another user.
        fs::permissions(dir.path(), c.folder);
        const std::string failures = RunUnprivileged([&] {
            std::string out;
            auto expect = [&](bool ok, const char* what) {
                if (!ok) out += std::string(what) + "; ";
            };
            LogCapture log;
            SqlitePrefsStore store(file);
            expect(log.ErrorContains("read-only"), "no read-only error logged");
            expect(!log.ErrorContains("corrupt"), "taken for corrupt");
            expect(!store.writable(), "reports writable");
            expect(store.GetInt("currentTrack") == 12, "int not read");
            expect(store.GetString("user_saved_data") == "{}", "text not read");
            expect(store.HasKey("currentTrack") && !store.HasKey("absent"), "HasKey wrong");
            // The whole writing interface is tried. A call that doesn't throw is noted and the
            // rest still run, so one run reports all the gaps.
            for (auto write : std::initializer_list<std::function<void()>>{
                     [&] { store.SetInt("currentTrack", 13); }, [&] { store.SetString("x", "y"); },
                     [&] { store.SetFloat("x", 1.0f); }, [&] { store.DeleteKey("currentTrack"); },
                     [&] { store.DeleteAll(); }}) {
                try {
                    write();
                    out += "a write did not throw; ";
                } catch (const PrefsError&) {
                }
            }
            expect(store.GetInt("currentTrack") == 12, "value changed");
            expect(MovedAsideFiles(file.parent_path()).empty(), "file moved");
            return out;
        });
        EXPECT_EQ(failures, "");
        EXPECT_TRUE(MovedAsideFiles(dir.path()).empty());
    }
}

// ---- The user data folder ----

TEST(UserDataFolder, FollowsXdgDataHomeUnlessOverridden) {
    TempDir dir;
    const char* previous = std::getenv("XDG_DATA_HOME");
    // The text is copied because changing the variable may invalidate the pointer that getenv
    // returned.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);

    const fs::path folder = engine::UserDataFolder();
    EXPECT_TRUE(fs::is_directory(dir / "ZRacer/ZRacer"));
    // `equivalent` asks whether both paths lead to the same folder, so a trailing slash or other
    // spelling makes no difference.
    EXPECT_TRUE(fs::equivalent(folder, dir / "ZRacer/ZRacer"));
    {
        auto store = SqlitePrefsStore::OpenDefault();
        store->SetInt("a", 1);
    }
    EXPECT_TRUE(fs::exists(dir / "ZRacer/ZRacer" / SqlitePrefsStore::FILE_NAME));

    // The override is returned exactly as given and, like the default folder, created. An empty
    // path, set below, removes it again.
    engine::SetUserDataFolder(dir / "custom/data");
    EXPECT_EQ(engine::UserDataFolder(), dir / "custom/data");
    EXPECT_TRUE(fs::is_directory(dir / "custom/data"));
    engine::SetUserDataFolder({});
    EXPECT_TRUE(fs::equivalent(engine::UserDataFolder(), dir / "ZRacer/ZRacer"));

    // A variable that was unset must become unset again; setting it to an empty string would leave
    // it defined for later tests.
    if (previous)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// ---- The fault-injecting store ----

TEST(FaultInjectingPrefsStore, FailsOnCommandWithoutTouchingTheWrappedStore) {
    using engine::PrefsOp;
    engine::FaultInjectingPrefsStore store(std::make_unique<engine::MemoryPrefsStore>());
    store.SetInt("a", 1);

    store.SetFailing(PrefsOp::Write, true);
    EXPECT_THROW(store.SetInt("a", 2), PrefsError);
    EXPECT_THROW(store.SetString("b", "x"), PrefsError);
    EXPECT_THROW(store.DeleteAll(), PrefsError);
    EXPECT_EQ(store.GetInt("a"), 1);  // reads still work, the failed writes changed nothing
    EXPECT_FALSE(store.inner().HasKey("b"));
    store.SetFailing(PrefsOp::Write, false);

    // Two failures are ordered, so the third flush goes through without any reset.
    store.FailNext(PrefsOp::Flush, 2);
    EXPECT_THROW(store.Flush(), PrefsError);
    EXPECT_THROW(store.Flush(), PrefsError);
    EXPECT_NO_THROW(store.Flush());

    store.FailNext(PrefsOp::Read);
    // HasKey counts as a read and uses up the single failure ordered above, so the GetInt after it
    // succeeds.
    EXPECT_THROW(store.HasKey("a"), PrefsError);
    EXPECT_EQ(store.GetInt("a"), 1);

    // Failed calls count as calls: the first SetInt succeeded, then SetInt, SetString and
    // DeleteAll failed, which makes 4 calls and 3 failures.
    EXPECT_EQ(store.callCount(PrefsOp::Write), 4);
    EXPECT_EQ(store.failureCount(PrefsOp::Write), 3);
    EXPECT_EQ(store.callCount(PrefsOp::Flush), 3);
    EXPECT_EQ(store.failureCount(PrefsOp::Read), 1);
    // Of three flushes two failed in the wrapper, so the wrapped store saw one.
    EXPECT_EQ(static_cast<engine::MemoryPrefsStore&>(store.inner()).flushCount(), 1);
    store.ResetCounts();
    EXPECT_EQ(store.callCount(PrefsOp::Read), 0);
}

}  // namespace
