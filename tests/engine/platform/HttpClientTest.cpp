/*
 * Exercises the HTTP client over real loopback sockets, so no outside network is needed. A small
 * server thread plays the remote side with a canned reply or with silence, while the test thread
 * starts a request and polls until the callback has stored the answer. One test goes through the
 * engine's frame loop instead of polling by hand. Answers are expected from polling and not from
 * the call that starts the request, and the waiting loops give up after ten seconds so that a lost
 * answer fails instead of hanging.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/DesktopServices.h"

namespace engine {
namespace {

// A one-connection HTTP server on 127.0.0.1 with an ephemeral port. It answers `reply` verbatim,
// or with an empty reply holds the connection open without answering (for timeouts).
class TinyServer {
public:
    // The socket is listening before the thread starts, so the port is known to url() and a client
    // may connect even if the thread has not reached accept yet.
    explicit TinyServer(std::string reply) : m_reply(std::move(reply)) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back which one it
        // was.
        addr.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        ::listen(m_listen, 4);
        m_thread = std::thread([this] { Serve(); });
    }
    // The order matters for the join: the flag ends the holding loop of a silent server, and the
    // shutdown wakes a thread still blocked in accept because no client came.
    ~TinyServer() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    std::string url(const std::string& path = "/getconfig/pubvendors") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Call this only after the reply has arrived; the server thread fills the text before it
    // sends.
    std::string request() const { return m_request; }

private:
    // Handles a single connection and then ends, so each expected request needs its own server.
    void Serve() {
        const int c = ::accept(m_listen, nullptr, nullptr);
        // Accept fails when the destructor shuts the listener down before a client has connected.
        if (c < 0) return;
        std::string req;
        char buf[1024];
        // Headers may arrive in pieces, so the blank line that ends them is searched for in all
        // the text so far. A GET has no body to wait for after it.
        while (req.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        m_request = req;
        // MSG_NOSIGNAL turns a send to a client that has already gone into an error instead of a
        // signal that would end the test process.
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
    // Atomic because the destroying thread sets it while the server thread reads it.
    std::atomic<bool> m_stop{false};
    std::string m_request;
    std::thread m_thread;
};

// Polls until the answer arrives (at most 10 s of real time).
std::optional<HttpResponse> Fetch(IHttpClient& http, const std::string& url, double timeout = 5.0) {
    // The callback writes here by reference. It stays empty if the deadline passes, so callers
    // assert on the result before using it.
    std::optional<HttpResponse> got;
    http.Get(
        url, [&](const HttpResponse& r) { got = r; }, timeout);
    EXPECT_FALSE(got) << "answers arrive from Poll, never from inside Get";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!got && std::chrono::steady_clock::now() < deadline) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
}

// The length is counted from the body, so "busy" is announced as 4 bytes. Connection: close
// matches a server that answers once.
std::string Reply(int status, const std::string& reason, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(HttpClient, AnswerYieldsTheBodyAndStatusThroughTheFramePoll) {
    const std::string body = R"({"is_request_in_eea_or_unknown":true})";
    TinyServer server(Reply(200, "OK", body));
    EngineConfig config;
    auto clock = std::make_unique<ManualClock>();
    // Taken before the clock is moved into the config; valid as long as the engine owns the clock.
    ManualClock* manual = clock.get();
    config.clock = std::move(clock);
    Engine engine(std::move(config));
    InstallDesktopServices(engine);
    IHttpClient* http = engine.services().Get<IHttpClient>();
    ASSERT_NE(http, nullptr);
    std::optional<HttpResponse> got;
    http->Get(server.url(), [&](const HttpResponse& r) { got = r; });
    EXPECT_TRUE(http->busy());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!got && std::chrono::steady_clock::now() < deadline) {
        // Poll is not called here, so an answer can only come from the engine's frame. The manual
        // clock moves game time, while the short sleep gives the real transfer time to proceed.
        manual->Advance(1.0 / 60.0);
        engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->done);
    EXPECT_FALSE(got->networkError);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(std::string(got->body.begin(), got->body.end()), body);
    EXPECT_FALSE(http->busy());
    // Searching backwards from position 0 can match only at the start, so this checks the request
    // line as a prefix.
    EXPECT_EQ(server.request().rfind("GET /getconfig/pubvendors HTTP/1.1\r\n", 0), 0u);
}

TEST(HttpClient, HttpErrorIsAnAnswerNotANetworkFailure) {
    TinyServer server(Reply(503, "Service Unavailable", "busy"));
    CurlHttpClient http;
    auto got = Fetch(http, server.url());
    ASSERT_TRUE(got);
    // A complete reply came back, so the 503 is passed on with its body and not treated as a
    // failed transfer.
    EXPECT_FALSE(got->networkError);
    EXPECT_EQ(got->status, 503);
    EXPECT_EQ(std::string(got->body.begin(), got->body.end()), "busy");
}

TEST(HttpClient, RefusedConnectionIsANetworkFailure) {
    // A port that was just free: nothing listens there.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one. The socket is never set to listen.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    ::close(s);
    CurlHttpClient http;
    auto got = Fetch(http, "http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->networkError);
    // No status line was received, so the status stays 0 and the error text carries the reason.
    EXPECT_EQ(got->status, 0);
    EXPECT_TRUE(got->body.empty());
    EXPECT_FALSE(got->error.empty());
}

TEST(HttpClient, SilentServerTimesOut) {
    TinyServer server("");
    CurlHttpClient http;
    const auto start = std::chrono::steady_clock::now();
    // The limit of 0.3 s is far below the 5 s bound checked next, which leaves room for a slow
    // machine but would catch a client falling back to Fetch's default of 5 s.
    auto got = Fetch(http, server.url(), 0.3);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->networkError);
    EXPECT_LT(took, 5.0);
}

TEST(HttpClient, OtherSchemesAreRefusedWithoutAnyTransfer) {
    CurlHttpClient http;
    // The last entry has no scheme at all. Fetch also checks that even these refusals arrive from
    // Poll and not inside Get.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "not a url"}) {
        SCOPED_TRACE(url);
        auto got = Fetch(http, url);
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->networkError);
        EXPECT_TRUE(got->body.empty());
    }
}

TEST(HttpClient, ACallbackMayStartTheNextRequest) {
    TinyServer first(Reply(200, "OK", "one"));
    TinyServer second(Reply(200, "OK", "two"));
    CurlHttpClient http;
    std::string bodies;
    http.Get(first.url("/a"), [&](const HttpResponse& r) {
        bodies.append(r.body.begin(), r.body.end());
        // Runs while Poll is delivering the first answer, so the client must accept a new request
        // at that moment. The second starts only here, which fixes the order "one" then "two".
        http.Get(second.url("/b"),
                 [&](const HttpResponse& r2) { bodies.append(r2.body.begin(), r2.body.end()); });
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the combined text instead of the first answer, since the second request does not
    // exist until the first has been delivered.
    while (bodies != "onetwo" && std::chrono::steady_clock::now() < deadline) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(bodies, "onetwo");
}

}  // namespace
}  // namespace engine
