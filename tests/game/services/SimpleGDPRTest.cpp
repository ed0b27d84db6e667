// The consent check over the real HTTP client against a local server on 127.0.0.1 (an ephemeral
// port per case, so parallel runs never collide), and its decision on answers a server may give.

#include "game/services/SimpleGDPR.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/FakeServices.h"
#include "game/app/TimeHelper.h"
#include "tests/game/app/AppHarness.h"

namespace {

using game::SimpleGDPR;

// A local HTTP server for one connection: it sends `reply` verbatim once the request has arrived,
// or with an empty reply holds the connection open without a word (a server that never answers).
class ConsentServer {
public:
    explicit ConsentServer(std::string reply) : m_reply(std::move(reply)) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;  // the system picks a free port
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        ::listen(m_listen, 4);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ConsentServer() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    std::string host() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string request() const {
        std::lock_guard lock(m_mutex);
        return m_request;
    }

private:
    void Serve() {
        const int c = ::accept(m_listen, nullptr, nullptr);
        if (c < 0) return;
        std::string req;
        char buf[1024];
        while (req.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        {
            std::lock_guard lock(m_mutex);
            m_request = req;
        }
        if (!m_reply.empty()) {
            ::send(c, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
        } else {
            while (!m_stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(c);
    }

    std::string m_reply;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::string m_request;
    std::thread m_thread;
};

std::string Reply(int status, const std::string& type, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A port with nothing listening on it: bound once to learn a free number, then closed.
int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

class SimpleGDPRTest : public apptest::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        E().services().Set<engine::IHttpClient>(std::make_unique<engine::CurlHttpClient>());
        auto poll = std::make_unique<engine::HttpPollSystem>();
        E().AddSystem(poll.get());
        E().services().Set<engine::HttpPollSystem>(std::move(poll));
        E().CreateObject("TimeHelper")->AddComponent<game::TimeHelper>();
        Frame();
    }

    struct Outcome {
        std::vector<bool> answers;  // every onFinish call
        int framesWhileWaiting = 0;
    };
    // Runs the check against `host`, stepping frames (with a little real time between them so the
    // transfer moves) until it answers or 10 s of real time have passed, then a few frames more.
    Outcome Run(const std::string& host) {
        SimpleGDPR::SetHost(host);
        Outcome o;
        SimpleGDPR::IsGDPRApplicable([&o](bool v) { o.answers.push_back(v); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (o.answers.empty() && std::chrono::steady_clock::now() < deadline) {
            Frame();
            ++o.framesWhileWaiting;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Frames(5);
        return o;
    }
};

TEST_F(SimpleGDPRTest, AnswersOfALocalServer) {
    struct Case {
        const char* name;
        std::string reply;
        bool expected;
        const char* logLine;  // a log line the outcome writes
        engine::LogType type;
    };
    const std::string json = "application/json";
    const Case cases[] = {
        {"false answer", Reply(200, json, R"({"is_request_in_eea_or_unknown":false})"), false,
         R"(Is user in EEA or unknown: {"is_request_in_eea_or_unknown":false})", engine::LogType::Log},
        {"true answer", Reply(200, json, R"({"is_request_in_eea_or_unknown":true})"), true,
         R"(Is user in EEA or unknown: {"is_request_in_eea_or_unknown":true})", engine::LogType::Log},
        {"extra fields", Reply(200, json, R"({"vendors":[1,2],"is_request_in_eea_or_unknown":false,"x":{}})"),
         false, R"(Is user in EEA or unknown: {"is_request_in_eea_or_unknown":false})", engine::LogType::Log},
        {"empty body", Reply(200, json, ""), true, "Is user in EEA or unknown: JSON parsing failed!",
         engine::LogType::Log},
        {"HTML", Reply(200, "text/html", "<html><body>Service unavailable</body></html>"), true, "not JSON",
         engine::LogType::Exception},
        {"error status with a JSON body", Reply(503, json, R"({"is_request_in_eea_or_unknown":false})"),
         false, R"(Is user in EEA or unknown: {"is_request_in_eea_or_unknown":false})", engine::LogType::Log},
        {"body not UTF-8", Reply(200, json, "{\"is_request_in_eea_or_unknown\":false,\"n\":\"\xff\xfe\"}"),
         true, "not UTF-8", engine::LogType::Exception},
    };
    for (const Case& c : cases) {
        logs_.clear();
        ConsentServer server(c.reply);
        const Outcome o = Run(server.host());
        ASSERT_EQ(o.answers.size(), 1u) << c.name;  // exactly once
        EXPECT_EQ(o.answers[0], c.expected) << c.name;
        EXPECT_EQ(server.request().rfind("GET /getconfig/pubvendors HTTP/1.1\r\n", 0), 0u) << c.name;
        const apptest::LogEntry* line = FindLog(c.logLine);
        ASSERT_NE(line, nullptr) << c.name;
        EXPECT_EQ(line->type, c.type) << c.name;
    }
}

TEST_F(SimpleGDPRTest, NoServerOrASilentOneAnswersTrueWithoutHoldingFrames) {
    SimpleGDPR::SetTimeoutSeconds(1.0);
    {
        const Outcome refused = Run("http://127.0.0.1:" + std::to_string(ClosedPort()));
        ASSERT_EQ(refused.answers.size(), 1u);
        EXPECT_TRUE(refused.answers[0]);
        EXPECT_TRUE(Logged("Consent check: no answer from"));
    }
    ConsentServer silent("");
    const Outcome timedOut = Run(silent.host() + "/");
    ASSERT_EQ(timedOut.answers.size(), 1u);
    EXPECT_TRUE(timedOut.answers[0]);
    // The frames went on while the request waited for its second of silence.
    EXPECT_GT(timedOut.framesWhileWaiting, 20);
    EXPECT_EQ(SimpleGDPR::url(), silent.host() + "/getconfig/pubvendors");
}

TEST_F(SimpleGDPRTest, DecisionOnRecordsThatDoNotFit) {
    struct Case {
        const char* body;
        bool expected;
    };
    const Case cases[] = {
        {"null", true},                                      // no record
        {"[]", true},                                        // not an object
        {R"({"is_request_in_eea_or_unknown":"no"})", true},  // wrong type
        {R"({"is_request_in_eea_or_unknown":0})", true},
        {R"({})", false},                                   // the field's default
        {"  \r\n", true},                                   // blank
        {"{\"is_request_in_eea_or_unknown\":false", true},  // cut off
        {"\xc0\xaf{}", true},                               // an overlong UTF-8 form
    };
    for (const Case& c : cases) {
        engine::HttpResponse r;
        r.done = true;
        r.status = 200;
        const std::string body = c.body;
        r.body.assign(body.begin(), body.end());
        EXPECT_EQ(SimpleGDPR::Decide(r), c.expected) << c.body;
    }
}

TEST_F(SimpleGDPRTest, WithoutAnHttpClientTheCheckAnswersTrueOnce) {
    E().services().Remove<engine::IHttpClient>();
    std::vector<bool> answers;
    SimpleGDPR::IsGDPRApplicable([&](bool v) { answers.push_back(v); });
    Frames(3);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(Logged("there is no HTTP client"));
}

}  // namespace
