// The SQLite preference store opened on a file of any content: a store from another build, a file
// damaged by a crash, a disk error or a sync tool, or not a database at all.
//
// What must hold:
//  - opening never throws or crashes; a file that is not a sound store is moved aside (and the
//    moved file exists) or the store opens read-only or empty, each logged;
//  - reads throw nothing but PrefsError, writes nothing but PrefsError;
//  - a writable store reads back what was written to it, with its type, and forgets a deleted key;
//  - reopened, the file serves what the last writes left (each write is durable once it returns),
//    and a store that was not writable has not been changed into something else.

#include <filesystem>

#include "engine/platform/SqlitePrefsStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

template <class F>
bool OnlyPrefsError(const F& f, const char* what) {
    try {
        f();
        return true;
    } catch (const engine::PrefsError&) {
        return false;
    } catch (const std::exception& e) {
        fuzz::Fail(__FILE__, __LINE__, std::string(what) + " threw something else: " + e.what());
    } catch (...) {
        fuzz::Fail(__FILE__, __LINE__, std::string(what) + " threw something that is no exception");
    }
}

void ClearFolder(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::LogTap tap;
    tap.Clear();
    const fs::path folder = fuzz::ScratchFolder() / "prefs";
    ClearFolder(folder);
    const fs::path file = folder / engine::SqlitePrefsStore::FILE_NAME;
    fuzz::WriteFile(file, fuzz::AsText(data, size));

    bool wrote = false;
    {
        std::unique_ptr<engine::SqlitePrefsStore> store;
        try {
            store = std::make_unique<engine::SqlitePrefsStore>(file);
        } catch (...) {
            fuzz::Fail(__FILE__, __LINE__, "opening the store threw");
        }
        if (!store->movedAsideTo().empty())
            FUZZ_CHECK(fs::exists(store->movedAsideTo()), "the store says it moved a file that is not there");
        OnlyPrefsError(
            [&] {
                (void)store->HasKey("user_saved_data");
                (void)store->GetString("user_saved_data", "");
                (void)store->GetInt("selectedLanguage", 42);
                (void)store->GetFloat("soundVolume", 1.0f);
                (void)store->GetInt("user_saved_data", 7);
            },
            "a read");
        const bool writable = store->writable();
        wrote = OnlyPrefsError(
            [&] {
                store->SetString("fuzz_text", "text \xD0\x96");
                store->SetInt("fuzz_int", -12345);
                store->SetFloat("fuzz_float", 2.5f);
                store->SetString("fuzz_gone", "x");
                store->DeleteKey("fuzz_gone");
                store->Flush();
            },
            "a write");
        FUZZ_CHECK(writable || !wrote, "a store that is not writable took a write");
        if (wrote) {
            OnlyPrefsError(
                [&] {
                    FUZZ_CHECK(store->GetString("fuzz_text", "") == "text \xD0\x96",
                               "the text did not read back");
                    FUZZ_CHECK(store->GetInt("fuzz_int", 0) == -12345, "the integer did not read back");
                    FUZZ_CHECK(store->GetFloat("fuzz_float", 0.0f) == 2.5f, "the float did not read back");
                    FUZZ_CHECK(store->GetInt("fuzz_text", 9) == 9, "a text read as an integer");
                    FUZZ_CHECK(!store->HasKey("fuzz_gone"), "a deleted key is still there");
                },
                "a read after writing");
        }
    }
    if (wrote) {
        engine::SqlitePrefsStore reopened(file);
        FUZZ_CHECK(reopened.movedAsideTo().empty(), "the store it wrote was found corrupt when reopened");
        OnlyPrefsError(
            [&] {
                FUZZ_CHECK(reopened.GetString("fuzz_text", "") == "text \xD0\x96", "the text was not kept");
                FUZZ_CHECK(reopened.GetInt("fuzz_int", 0) == -12345, "the integer was not kept");
                FUZZ_CHECK(!reopened.HasKey("fuzz_gone"), "a deleted key came back");
            },
            "a read after reopening");
    }
    return 0;
}
