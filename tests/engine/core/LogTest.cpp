#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Log.h"

using namespace engine;

TEST(LogTest, StreamReceivesEachEntryWithItsTypeAndTheFileKeepsThem) {
    const auto file =
        std::filesystem::temp_directory_path() / ("zr_log_" + std::to_string(::getpid())) / "zracer.log";
    log::InitFile(file);
    std::vector<std::tuple<std::string, std::string, LogType>> got;
    int key = 0;
    log::AddStreamHandler(&key, [&](const std::string& m, const std::string& trace, LogType t) {
        got.emplace_back(m, trace, t);
    });
    log::Info("hello");
    log::Warning("careful");
    log::Error("broken");
    log::Exception(std::runtime_error("thrown"));
    log::SetDebugEnabled(false);
    log::Debug("not for the stream");
    log::RemoveStreamHandler(&key);
    log::Info("after removal");

    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], std::make_tuple(std::string("hello"), std::string(), LogType::Log));
    EXPECT_EQ(std::get<2>(got[1]), LogType::Warning);
    EXPECT_EQ(std::get<2>(got[2]), LogType::Error);
    EXPECT_EQ(std::get<2>(got[3]), LogType::Exception);
    EXPECT_NE(std::get<0>(got[3]).find("thrown"), std::string::npos);

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("broken"), std::string::npos) << "errors are flushed to the log file at once";
    std::filesystem::remove_all(file.parent_path());
}

// A subscriber that unsubscribes and is then freed is never called again, even while another
// thread (a worker of the thread pool) keeps logging.
TEST(LogTest, UnsubscribedHandlerIsNotCalledWhileAnotherThreadLogs) {
    log::SetConsoleEnabled(false);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) log::Info("worker line");
    });
    for (int i = 0; i < 300; ++i) {
        auto counter = std::make_unique<std::atomic<int>>(0);
        std::atomic<int>* seen = counter.get();
        log::AddStreamHandler(seen, [seen](const std::string&, const std::string&, LogType) { ++*seen; });
        while (*seen == 0) std::this_thread::yield();
        log::RemoveStreamHandler(seen);
        counter.reset();  // a call after this point writes freed memory
    }
    stop = true;
    worker.join();
    log::SetConsoleEnabled(true);
}
