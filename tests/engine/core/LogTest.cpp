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

// Once RemoveStreamHandler has returned, the handler is neither running nor called again, even
// while another thread (a worker of the thread pool) keeps logging: its owner may be freed then.
TEST(LogTest, UnsubscribedHandlerIsNotCalledWhileAnotherThreadLogs) {
    struct Subscriber {
        std::atomic<int> calls{0};
        std::atomic<bool> removed{false};
        std::atomic<int> callsAfterRemoval{0};
    };
    log::SetConsoleEnabled(false);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop) log::Info("worker line");
    });
    // Kept alive to the end, so a late call is counted rather than writing freed memory.
    std::vector<std::unique_ptr<Subscriber>> subscribers;
    for (int i = 0; i < 300; ++i) {
        Subscriber* s = subscribers.emplace_back(std::make_unique<Subscriber>()).get();
        log::AddStreamHandler(s, [s](const std::string&, const std::string&, LogType) {
            if (s->removed) ++s->callsAfterRemoval;
            ++s->calls;
            std::this_thread::yield();  // widens the window in which a removal could overtake the call
            if (s->removed) ++s->callsAfterRemoval;
        });
        while (s->calls == 0) std::this_thread::yield();
        log::RemoveStreamHandler(s);
        s->removed = true;
    }
    stop = true;
    worker.join();
    log::SetConsoleEnabled(true);
    int late = 0;
    for (const auto& s : subscribers) late += s->callsAfterRemoval;
    EXPECT_EQ(late, 0);
}
