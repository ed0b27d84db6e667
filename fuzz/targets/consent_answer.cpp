// The consent answer: the body (and the network flag) of the consent endpoint's reply, as a server,
// a captive portal or a proxy may send it.
//
// What must hold:
//  - Decide never throws and never crashes, whatever the body;
//  - it answers exactly as the answer's record says: false only when no network failure happened,
//    the body is UTF-8 JSON holding an object, and that object's "is_request_in_eea_or_unknown" is
//    false or absent; every other answer (no network, empty, not UTF-8, not JSON, not an object,
//    the field of another type) is true, which shows the privacy panel;
//  - a failure is logged as an exception entry or one of the documented lines, never as an error.

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "game/services/SimpleGDPR.h"

namespace {

// The answer the endpoint's record asks for, worked out on its own.
bool Expected(const engine::HttpResponse& r, std::string_view body) {
    if (r.networkError) return true;
    if (!fuzz::ValidUtf8(body)) return true;
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return true;
    auto it = j.find("is_request_in_eea_or_unknown");
    if (it == j.end()) return false;
    if (!it->is_boolean()) return true;
    return it->get<bool>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::LogTap tap;
    tap.Clear();
    const auto [selector, body] = fuzz::TakeSelector(data, size);
    engine::HttpResponse response;
    response.done = true;
    response.networkError = (selector & 0x0F) == 0x0F;
    response.status = (selector & 0x10) ? 503 : 200;
    response.body.assign(body.begin(), body.end());
    if (response.networkError) response.error = "Couldn't connect to server";

    const bool answer = game::SimpleGDPR::Decide(response);
    FUZZ_CHECK(answer == Expected(response, body), std::string("the consent answer is ") +
                                                       (answer ? "true" : "false") + " for the body \"" +
                                                       std::string(body.substr(0, 200)) + "\"");
    const auto unexpected = tap.Unexpected(engine::LogType::Error, {});
    FUZZ_CHECK(unexpected.empty(), "an error was logged: " + unexpected.front());
    return 0;
}
