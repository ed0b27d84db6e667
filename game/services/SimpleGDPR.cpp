/*
 * Asks the consent endpoint whether the privacy panel is needed and hands the answer to a
 * callback. IsGDPRApplicable starts Check as a coroutine, which sends the request, waits frame by
 * frame and passes the response to Decide. Decide validates the bytes, parses the JSON and reads
 * one flag, falling back to true whenever a stage fails. Host and timeout are class-wide, and a
 * check reads them when it sends its request.
 */
#include "game/services/SimpleGDPR.h"

#include <memory>
#include <stdexcept>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/app/TimeHelper.h"
#include "game/services/ServiceSettings.h"
#include "game/services/UtilsCommon.h"

namespace game {

namespace {

struct ClassState {
    std::string host = service_settings::CONSENT_HOST;
    double timeout = SimpleGDPR::DEFAULT_TIMEOUT_SECONDS;
};

// The consent host and timeout, back to their settings when an engine is torn down.
engine::ClassWide<ClassState> s_state;

ClassState& State() {
    return *s_state;
}

// Throws when `bytes` is not well-formed UTF-8 (overlong forms, surrogates and code points past
// U+10FFFF included).
std::string DecodeUtf8(const std::vector<std::uint8_t>& bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const std::uint8_t b = bytes[i];
        int extra = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            throw std::runtime_error("The consent answer is not UTF-8 (byte " + std::to_string(i) + ")");
        }
        for (int k = 1; k <= extra; ++k) {
            // The bounds test comes first, so a sequence cut off at the end of the body is
            // rejected without reading past it.
            if (i + k >= n || (bytes[i + k] & 0xC0) != 0x80)
                throw std::runtime_error("The consent answer is not UTF-8 (byte " + std::to_string(i) + ")");
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        static constexpr std::uint32_t MIN_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
        // Checks the decoded value against the least one its length may carry. C0 80 decodes to 0,
        // below 0x80, and is refused as overlong; ED A0 80 gives 0xD800, a surrogate; E2 82 AC
        // gives 0x20AC and passes.
        if (cp < MIN_FOR_LENGTH[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            throw std::runtime_error("The consent answer is not UTF-8 (byte " + std::to_string(i) + ")");
        i += static_cast<std::size_t>(extra) + 1;
    }
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// All trailing slashes go, because CONSENT_PATH begins with one and url() simply joins the two.
void SimpleGDPR::SetHost(std::string host) {
    while (!host.empty() && host.back() == '/') host.pop_back();
    State().host = std::move(host);
}

std::string SimpleGDPR::host() {
    return State().host;
}
std::string SimpleGDPR::url() {
    return State().host + CONSENT_PATH;
}
// Zero, negative and NaN values all fail the comparison and select the default.
void SimpleGDPR::SetTimeoutSeconds(double seconds) {
    State().timeout = seconds > 0.0 ? seconds : DEFAULT_TIMEOUT_SECONDS;
}

void SimpleGDPR::IsGDPRApplicable(ActionT<bool> onFinish) {
    TimeHelper::RunCoroutine(Check(std::move(onFinish)));
}

bool SimpleGDPR::Decide(const engine::HttpResponse& response) {
    if (response.networkError) {
        engine::log::Warningf("Consent check: no answer from {} ({})", url(), response.error);
        return true;
    }
    // An error status is read like any other answer: its body decides.
    try {
        const std::string text = DecodeUtf8(response.body);
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
            // An empty answer holds no record.
            engine::log::Info("Is user in EEA or unknown: JSON parsing failed!");
            return true;
        }
        // With exceptions switched off, malformed text gives a discarded value instead of a throw,
        // so the error below can quote the start of the body. That throw ends in the catch at the
        // bottom, which logs it and answers true.
        const engine::OrderedJson j = engine::OrderedJson::parse(text, nullptr, false);
        if (j.is_discarded()) {
            // Not JSON at all (HTML, a cut-off answer, ...).
            throw std::runtime_error("The consent answer is not JSON: " +
                                     text.substr(0, std::min<std::size_t>(text.size(), 80)));
        }
        // A literal null is valid JSON, so the discarded test lets it through and it needs its own
        // branch before the record is read.
        if (j.is_null()) {
            engine::log::Info("Is user in EEA or unknown: JSON parsing failed!");
            return true;
        }
        ResponseType record = j.get<ResponseType>();
        engine::log::Info("Is user in EEA or unknown: " + engine::json::ToJsonText(record));
        return record.is_request_in_eea_or_unknown;
    } catch (...) {
        UtilsCommon::LogCurrentException();
        return true;
    }
}

engine::Task SimpleGDPR::Check(ActionT<bool> onFinish) {
    engine::Engine* engine = engine::Engine::Current();
    engine::IHttpClient* http = engine ? engine->services().Get<engine::IHttpClient>() : nullptr;
    if (!http) {
        engine::log::Error("Consent check: there is no HTTP client; the privacy panel is shown");
        UtilsCommon::SafeCall(onFinish, true);
        co_return;
    }
    // Shared with the HTTP callback, so a response that arrives after this coroutine is gone still
    // writes to live memory.
    auto answer = std::make_shared<engine::HttpResponse>();
    http->Get(
        url(),
        [answer](const engine::HttpResponse& r) {
            *answer = r;
            // Set after the copy, which overwrites the flag with the response's own value; the
            // loop below waits on it.
            answer->done = true;
        },
        State().timeout);
    while (!answer->done) co_await engine::NextFrame{};
    UtilsCommon::SafeCall(onFinish, Decide(*answer));
}

}  // namespace game
