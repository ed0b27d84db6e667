#pragma once
// IHttpClient on libcurl's multi interface: GETs run inside Poll(), which the frame calls once per
// frame, so no frame ever waits for the network. Only http and https are allowed (redirects too);
// TLS peer and host verification stay on.

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/PlatformServices.h"

namespace engine {

class CurlHttpClient final : public IHttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;  // pending requests are dropped without their callbacks
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    // Starts a GET. `timeoutSeconds` bounds the whole transfer (the connection gets at most
    // 10 s of it). A malformed or non-http(s) address, or a transfer that cannot start, answers
    // with networkError from the next Poll(), never from inside Get().
    void Get(const std::string& url, Callback onDone, double timeoutSeconds = 10.0) override;
    // Advances every transfer and runs the callbacks of those that finished.
    void Poll() override;
    bool busy() const override { return !m_requests.empty() || !m_failed.empty(); }

private:
    struct Request;
    void* m_multi = nullptr;  // CURLM
    std::vector<std::unique_ptr<Request>> m_requests;
    std::vector<std::pair<Callback, HttpResponse>> m_failed;  // answered at the next Poll
};

}  // namespace engine
