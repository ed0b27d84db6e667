// A long autopilot run (--races near the largest count) must run its frames: the headless frame
// limit of ten minutes a race once overflowed an int and the run never started.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(LongRun, AutopilotWithTheLargestRaceCountReachesTheGarage) {
    const fs::path dir = fs::path(testing::TempDir()) / ("zr_long_run_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const pid_t game = fork();
    if (game == 0) {
        const std::string data = (dir / "data").string();
        const std::string cloud = (dir / "cloud").string();
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        const char* argv[] = {
            ZRACER_BINARY, "--headless", "--autopilot", "--races",     "2147483647",
            "--data-dir",  data.c_str(), "--cloud-dir", cloud.c_str(), "--cloud-sign-in-fails",
            nullptr};
        execv(ZRACER_BINARY, const_cast<char**>(argv));
        _exit(127);
    }
    ASSERT_GT(game, 0);
    bool reached = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!reached && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        std::ifstream log(dir / "data" / "zracer.log");
        const std::string text((std::istreambuf_iterator<char>(log)), {});
        reached = text.find("Loading garage scene is done!") != std::string::npos;
        int status = 0;
        if (waitpid(game, &status, WNOHANG) == game) break;  // it ended: it did not run its races
    }
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    EXPECT_TRUE(reached) << "the run never reached the garage";
    fs::remove_all(dir);
}

}  // namespace
