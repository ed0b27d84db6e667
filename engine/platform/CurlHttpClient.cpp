/*
 * Runs GET requests side by side on one curl multi handle, without a thread of its own for them.
 * Get checks the address, sets up an easy handle and adds it to the multi handle; Poll moves the
 * transfers on, takes the finished ones out of the list and then hands their responses to the
 * callbacks. A request that cannot start goes into a second list, which Poll answers first.
 */
#include "engine/platform/CurlHttpClient.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <curl/curl.h>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

void GlobalInit() {
    static std::once_flag once;
    // curl's global setup has to come before its other calls; call_once lets several clients be
    // constructed, even on different threads, with a single setup.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl hands over the body in pieces, which are appended in order. Returning any number other than
// the bytes offered would make curl abort the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(user);
    const size_t n = size * count;
    body->insert(body->end(), reinterpret_cast<std::uint8_t*>(data),
                 reinterpret_cast<std::uint8_t*>(data) + n);
    return n;
}

void RunCallback(const IHttpClient::Callback& cb, const HttpResponse& response) {
    if (cb) GuardedCall("an HTTP request callback", [&] { cb(response); });
}

}  // namespace

// curl writes into response.body and errorText by address, so a request lives on the heap and must
// not move while its transfer runs; the list may grow, as it holds only pointers.
struct CurlHttpClient::Request {
    CURL* easy = nullptr;
    std::string url;
    Callback onDone;
    HttpResponse response;
    char errorText[CURL_ERROR_SIZE] = {};
};

CurlHttpClient::CurlHttpClient() {
    GlobalInit();
    m_multi = curl_multi_init();
    if (!m_multi) log::Error("HTTP: curl_multi_init failed; every request will fail");
}

CurlHttpClient::~CurlHttpClient() {
    // Easy handles leave the multi handle before they are freed, and the multi handle goes last,
    // as libcurl requires.
    for (auto& r : m_requests) {
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), r->easy);
        curl_easy_cleanup(r->easy);
    }
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void CurlHttpClient::Get(const std::string& url, Callback onDone, double timeoutSeconds) {
    // Takes the callback out of onDone, so onDone must hold it when this is called; the later
    // failure paths move it back from the request first.
    auto fail = [&](std::string why) {
        log::Errorf("HTTP GET {}: {}", url, why);
        HttpResponse r;
        r.done = true;
        r.networkError = true;
        r.error = std::move(why);
        m_failed.emplace_back(std::move(onDone), std::move(r));
    };
    if (!m_multi) return fail("no HTTP client");
    const std::string lower = [&] {
        std::string s = url.substr(0, 8);
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
        return fail("only http and https addresses are fetched");
    // Written as a negation so that NaN also falls back to 10 seconds, like zero and negative
    // values.
    if (!(timeoutSeconds > 0.0) || !std::isfinite(timeoutSeconds)) timeoutSeconds = 10.0;

    auto req = std::make_unique<Request>();
    req->url = url;
    req->onDone = std::move(onDone);
    req->easy = curl_easy_init();
    if (!req->easy) {
        onDone = std::move(req->onDone);
        return fail("curl_easy_init failed");
    }
    CURL* e = req->easy;
    // Rounded up, because 0.0004 s cut down to 0 ms would mean no time limit to curl.
    const long totalMs = static_cast<long>(std::ceil(timeoutSeconds * 1000.0));
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(totalMs, 10000L));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "ZRacer/1.0");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &req->response.body);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, req->errorText);
    curl_easy_setopt(e, CURLOPT_PRIVATE, req.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        onDone = std::move(req->onDone);
        return fail("could not start the transfer");
    }
    m_requests.push_back(std::move(req));
}

void CurlHttpClient::Poll() {
    // Failures found when a request was made are answered here, a frame later, like every answer.
    auto failed = std::move(m_failed);
    // The list was taken over first, so a callback whose own Get fails adds to m_failed for the
    // next Poll instead of changing the list being walked.
    m_failed.clear();
    for (auto& [cb, r] : failed) RunCallback(cb, r);
    if (!m_multi || m_requests.empty()) return;

    auto* multi = static_cast<CURLM*>(m_multi);
    int running = 0;
    if (CURLMcode mc = curl_multi_perform(multi, &running); mc != CURLM_OK)
        log::Errorf("HTTP: curl_multi_perform: {}", curl_multi_strerror(mc));

    std::vector<std::unique_ptr<Request>> finished;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The message is no longer valid once its handle is removed, so handle and result are
        // copied out now.
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        auto it =
            std::find_if(m_requests.begin(), m_requests.end(), [&](auto& r) { return r->easy == easy; });
        if (it == m_requests.end()) continue;
        Request& r = **it;
        r.response.done = true;
        // An HTTP error status still counts as a completed transfer: a 404 arrives with status
        // 404, its body and no networkError.
        if (result == CURLE_OK) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.response.status);
        } else {
            r.response.networkError = true;
            r.response.error = r.errorText[0] ? r.errorText : curl_easy_strerror(result);
            // Drops what arrived before the failure, so no callback takes part of a body for a
            // whole one.
            r.response.body.clear();
            log::Warningf("HTTP GET {} failed: {}", r.url, r.response.error);
        }
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        r.easy = nullptr;
        finished.push_back(std::move(*it));
        m_requests.erase(it);
    }
    // Callbacks run after the bookkeeping, so one may start a new request.
    for (auto& r : finished) RunCallback(r->onDone, r->response);
}

}  // namespace engine
