#pragma once
// AdsManager: the one way the game shows a rewarded video. ShowAds takes an action for a video that
// was watched to the end and one for a video that failed or was skipped; each runs at most once,
// at the next finish the advertising service reports. When no video is ready the request is
// dropped without a word and the calling screen stays as it was.
//
// One instance lives on a start-scene object that survives scene loads. The service delivers its
// calls on the main thread, so the actions touch the interface and the profile directly.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/platform/AdService.h"
#include "game/app/Action.h"
#include "game/services/ServiceSettings.h"

namespace game {

class AdsManager : public engine::Component, public engine::IAdListener {
public:
    // The game's id at the advertising service, and whether it asks for test ads.
    std::string gameId = service_settings::ADS_GAME_ID;
    bool testMode = service_settings::ADS_TEST_MODE;

    static constexpr const char* defaultPlacement = "rewardedVideo";

    AdsManager();
    ~AdsManager() override;

    // The live instance, or nullptr.
    static AdsManager* Instance();

    // Whether a video of the default placement can be shown now (false without a service).
    static bool IsAdvertismentReady();
    // Shows a rewarded video when one is ready (see the header comment). Either action may be none.
    static void ShowAds(Action successCallbackOnce, Action failCallback);

    // Persistent listeners: every completed video, and every video that failed or was skipped.
    static engine::Event<>& onAdsShowed();
    static engine::Event<>& onAdsShowFailed();
    // One-shot actions waiting for the next finish (read by tests and diagnostics).
    static std::size_t pendingSuccessActions();
    static std::size_t pendingFailActions();

    static constexpr const char* AD_FAILED_WARNING = "The ad did not finish due to an error.";

    // --- The advertising service's calls ---
    void OnAdReady(const std::string& placementId) override;
    void OnAdStarted(const std::string& placementId) override;
    void OnAdError(const std::string& message) override;
    void OnAdFinished(const std::string& placementId, engine::ShowResult result) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void HandleFinish(engine::ShowResult result);
};

}  // namespace game
