#pragma once
// HouseAdService: the desktop's rewarded-video service. It plays our own house ads: a full-screen
// view (an object template of the game's, found by resource path, carrying an IHouseAdView) with a
// countdown and a close button. Videos "load" for a few seconds of real time after Initialize and
// again after each video. While a video shows, game time stands still (time scale 0), as it does
// on a phone while the ad has the screen, and the previous time scale comes back afterwards.
//
// Listener calls are queued and delivered from Poll in the input phase of a later frame, on the
// main thread. InstallHouseAds puts the service into an Engine with its per-frame poll.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/platform/AdService.h"

namespace engine {

// What a house-ad template's root object carries: it plays one ad and answers once.
class IHouseAdView {
public:
    virtual ~IHouseAdView() = default;
    // Shows the ad for a countdown of `seconds` of real time. `onClosed` is called once: Finished
    // when the player closes it after the countdown, Skipped when they leave before it ends.
    virtual void Play(const std::string& placementId, float seconds,
                      std::function<void(ShowResult)> onClosed) = 0;
};

struct HouseAdOptions {
    AdMode mode = AdMode::Ready;
    float loadSeconds = 1.5f;    // real seconds from Initialize until the first video is ready
    float reloadSeconds = 3.0f;  // real seconds after a video until the next one is ready
    float videoSeconds = 5.0f;   // the countdown before the close button appears
    // The placements the service serves; any other id is never ready.
    std::vector<std::string> placements{"rewardedVideo"};
    // The template of the view (its root or a child carries the IHouseAdView).
    std::string viewTemplate = "Ads/HouseAdOverlay";
};

class HouseAdService final : public IAdService {
public:
    HouseAdService(Engine& engine, HouseAdOptions options);
    ~HouseAdService() override;
    HouseAdService(const HouseAdService&) = delete;
    HouseAdService& operator=(const HouseAdService&) = delete;

    void Initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override { return m_initialized; }
    void AddListener(IAdListener* listener) override;
    void RemoveListener(IAdListener* listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    bool isShowing() const override { return m_showing; }
    void Poll() override;

    const HouseAdOptions& options() const { return m_options; }
    bool testMode() const { return m_testMode; }
    // The view object while a video shows.
    SceneObject* view() const { return m_view.Get(); }

private:
    using Call = std::function<void(IAdListener&)>;
    void Queue(Call call);
    void Fail(const std::string& placementId, const std::string& message);
    void Closed(ShowResult result);
    bool Serves(const std::string& placementId) const;

    Engine& m_engine;
    HouseAdOptions m_options;
    bool m_initialized = false;
    bool m_testMode = false;
    bool m_ready = false;
    double m_readyAt = -1.0;  // real time at which the next video has loaded; < 0: none loading
    bool m_showing = false;
    std::string m_showingPlacement;
    Ref<SceneObject> m_view;
    float m_savedTimeScale = 1.0f;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);  // a view's answer checks it first
    std::vector<IAdListener*> m_listeners;
    struct Pending {
        std::int64_t frame;  // queued in this frame; delivered in a later one
        Call call;
    };
    std::vector<Pending> m_pending;
};

// Calls the engine's IAdService Poll in the input phase of every frame.
class AdPollSystem final : public EngineSystem {
public:
    int order() const override { return -40; }
    void OnInput() override;
};

// Sets a HouseAdService as the engine's IAdService and adds the poll system (replacing earlier ones).
HouseAdService& InstallHouseAds(Engine& engine, const HouseAdOptions& options = {});
// Sets any ad service (a fake in tests) with the same per-frame poll.
void InstallAdService(Engine& engine, std::unique_ptr<IAdService> service);

}  // namespace engine
