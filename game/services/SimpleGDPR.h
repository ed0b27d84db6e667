#pragma once
// SimpleGDPR: whether the privacy-policy panel has to be shown. It asks the consent endpoint
// ("/getconfig/pubvendors" on the configured host) whether the player is in the European Economic
// Area or somewhere it cannot tell. Every failure (no network, a timeout, a body that is not UTF-8
// or not the expected JSON) answers true, which shows the panel.
//
// The request runs as a frame task on the scheduler and never blocks a frame; onFinish is called
// exactly once per check, on the main thread.

#include <string>

#include "engine/core/Json.h"
#include "engine/core/Task.h"
#include "engine/platform/PlatformServices.h"
#include "game/app/Action.h"

namespace game {

class SimpleGDPR {
public:
    // The endpoint's answer; other fields are ignored.
    struct ResponseType {
        bool is_request_in_eea_or_unknown = false;
    };

    static constexpr const char* CONSENT_PATH = "/getconfig/pubvendors";
    // Seconds of real time a check waits for the answer, the connection included.
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 5.0;

    // Starts the check; `onFinish(true)` means the privacy panel is to be shown.
    static void IsGDPRApplicable(ActionT<bool> onFinish);

    // The endpoint's scheme and host (and port), e.g. "https://consent.example.com"; a trailing
    // slash is dropped. The build's setting until changed.
    static void SetHost(std::string host);
    static std::string host();
    static std::string url();
    static void SetTimeoutSeconds(double seconds);

    // What the check answers for a response that arrived (exposed for the tests): the log lines
    // of the outcome are written here.
    static bool Decide(const engine::HttpResponse& response);

private:
    static engine::Task Check(ActionT<bool> onFinish);
};

ZR_JSON_RECORD(SimpleGDPR::ResponseType, is_request_in_eea_or_unknown)

}  // namespace game
