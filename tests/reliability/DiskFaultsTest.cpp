// The game binary started on a data folder with a disk fault: a full disk, a read-only folder and a
// corrupt store file. Each run is the real start-up (headless, offline, long enough to reach the
// garage and set up the first race, then quit). The game must reach the garage, say in its output
// what happened, and keep the player's profile; it must never write a blank profile over it.
//
// The full disk and the read-only folder are a small tmpfs mounted in a private mount namespace of
// the test's child (as root, or through a user namespace): nothing outside the child sees it, and it
// goes with the child. Where neither is allowed the two cases are skipped; the in-process start-up
// tests cover a failing store with the fault-injecting store.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "tests/support/SavedStore.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GOOD_PROFILE;
using testing_support::ReadFile;

constexpr int SKIPPED = 77;  // the child's exit code when it may not mount

bool WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The stored profile text of a store file, read from a copy (so the file itself is untouched).
std::string StoredProfile(const fs::path& file, const fs::path& scratch) {
    fs::create_directories(scratch);
    fs::copy_file(file, scratch / "copy.sqlite", fs::copy_options::overwrite_existing);
    engine::SqlitePrefsStore s(scratch / "copy.sqlite");
    return s.GetString("user_saved_data", "");
}

bool EnterPrivateMounts() {
    if (unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

enum class Fault { FullDisk, ReadOnly, None };

struct GameRun {
    bool skipped = false;
    int status = -1;
    std::string output;  // the game's stdout and stderr
    fs::path after;      // the data folder's files as the game left them
};

class DiskFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(testing::TempDir()) / ("zr_disk_faults_" + std::to_string(getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "seed");
        fs::create_directories(root / "data");
        fs::create_directories(root / "cloud");
        engine::log::SetConsoleEnabled(false);
        testing_support::WriteGoodStore(root / "seed" / engine::SqlitePrefsStore::FILE_NAME);
    }
    void TearDown() override { fs::remove_all(root); }

    // Starts the game on root/data holding the seed files. With a fault, root/data is a private
    // tmpfs: full (after the seed is copied in) or read-only.
    GameRun Play(Fault fault) {
        GameRun run;
        run.after = root / "after";
        fs::create_directories(run.after);
        const fs::path data = root / "data";
        const fs::path outFile = root / "output.txt";
        const pid_t child = fork();
        if (child == 0) {
            if (fault != Fault::None) {
                if (!EnterPrivateMounts() ||
                    mount("tmpfs", data.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") != 0)
                    _exit(SKIPPED);
            }
            for (const auto& e : fs::directory_iterator(root / "seed"))
                fs::copy_file(e.path(), data / e.path().filename(), fs::copy_options::overwrite_existing);
            if (fault == Fault::FullDisk) {
                const int fd = open((data / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
                const std::string block(4096, 'x');
                while (write(fd, block.data(), block.size()) > 0) {
                }
                // Whatever fits of a last small piece: not one byte is left.
                while (write(fd, "x", 1) > 0) {
                }
                close(fd);
            }
            if (fault == Fault::ReadOnly &&
                mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                      nullptr) != 0)
                _exit(SKIPPED);
            const pid_t game = fork();
            if (game == 0) {
                const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(out, STDOUT_FILENO);
                dup2(out, STDERR_FILENO);
                const std::string dataDir = data.string();
                const std::string cloudDir = (root / "cloud").string();
                const char* argv[] = {ZRACER_BINARY, "--headless",     "--frames",
                                      "900",         "--data-dir",     dataDir.c_str(),
                                      "--cloud-dir", cloudDir.c_str(), "--cloud-sign-in-fails",
                                      nullptr};
                execv(ZRACER_BINARY, const_cast<char**>(argv));
                _exit(127);
            }
            int status = 0;
            waitpid(game, &status, 0);
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(data, ec))
                if (e.path().filename() != "filler")
                    fs::copy_file(e.path(), run.after / e.path().filename(),
                                  fs::copy_options::overwrite_existing, ec);
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        int status = 0;
        waitpid(child, &status, 0);
        run.skipped = WIFEXITED(status) && WEXITSTATUS(status) == SKIPPED;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.output = ReadFile(outFile);
        return run;
    }

    static bool Has(const GameRun& run, const std::string& text) {
        return run.output.find(text) != std::string::npos;
    }

    fs::path root;
};

TEST_F(DiskFaultsTest, FullDiskStartsKeepsTheProfileAndSaysTheDiskIsFull) {
    const GameRun run = Play(Fault::FullDisk);
    if (run.skipped) GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);
    EXPECT_TRUE(Has(run, "state MainState")) << "the game did not reach the garage";
    EXPECT_TRUE(Has(run, "the disk is full") || Has(run, "database or disk is full"))
        << run.output.substr(0, 3000);
    EXPECT_EQ(StoredProfile(run.after / engine::SqlitePrefsStore::FILE_NAME, root / "scratch"), GOOD_PROFILE);
}

TEST_F(DiskFaultsTest, ReadOnlyFolderStartsKeepsTheProfileAndSaysItIsReadOnly) {
    const GameRun run = Play(Fault::ReadOnly);
    if (run.skipped) GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);
    EXPECT_TRUE(Has(run, "state MainState")) << "the game did not reach the garage";
    EXPECT_TRUE(Has(run, "is read-only")) << run.output.substr(0, 3000);
    EXPECT_EQ(StoredProfile(run.after / engine::SqlitePrefsStore::FILE_NAME, root / "scratch"), GOOD_PROFILE);
}

TEST_F(DiskFaultsTest, CorruptStoreStartsWithTheProfileRecoveredFromTheMovedAsideFile) {
    // Damage the leaf page holding the last filler; the profile sits on another page.
    const fs::path seed = root / "seed" / engine::SqlitePrefsStore::FILE_NAME;
    ASSERT_NO_FATAL_FAILURE(testing_support::DamageTheLastFillersPage(seed));
    const GameRun run = Play(Fault::None);
    EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);
    EXPECT_TRUE(Has(run, "state MainState"));
    EXPECT_TRUE(Has(run, "is corrupt")) << run.output.substr(0, 3000);
    EXPECT_TRUE(Has(run, "recovered ")) << run.output.substr(0, 3000);
    const std::string saved =
        StoredProfile(run.after / engine::SqlitePrefsStore::FILE_NAME, root / "scratch");
    EXPECT_NE(saved.find("\"softMoney\":4321"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"totalZombiesCounter\":900"), std::string::npos) << saved;
    bool aside = false;
    for (const auto& e : fs::directory_iterator(run.after))
        aside |= e.path().string().find(".corrupt-") != std::string::npos;
    EXPECT_TRUE(aside) << "the damaged file is kept beside the fresh store";
}

}  // namespace
