#pragma once
// HouseAdOverlay: the desktop's rewarded video, our own promotional card for the game's cars. It
// covers the whole screen on top of every canvas and takes every press, so nothing underneath
// reacts while it shows. A countdown in real seconds runs first; when it ends the close button
// appears and closing reports the video as watched (Finished). Leaving earlier, with the small
// skip button or the back key, reports it as Skipped. The game's sound is muted while it plays.
// The template is "Ads/HouseAdOverlay".

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/HouseAdService.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/Widgets.h"

namespace game {

class HouseAdOverlay : public engine::Component, public engine::IHouseAdView {
public:
    static constexpr const char* TEMPLATE_PATH = "Ads/HouseAdOverlay";
    // Above every panel and popup.
    static constexpr int SORTING_ORDER = 32000;

    engine::Ref<engine::ui::Text> countdownText;      // the seconds left, in the badge
    engine::Ref<engine::SceneObject> countdownBadge;  // shown during the countdown
    engine::Ref<engine::ui::Button> closeButton;      // shown once the countdown is over
    engine::Ref<engine::ui::Button> skipButton;       // leave early, without the reward
    engine::Ref<game::ui::ProgressBar> progressBar;   // how much of the video has played

    void Play(const std::string& placementId, float seconds,
              std::function<void(engine::ShowResult)> onClosed) override;

    // Seconds of the countdown left (0 once the close button shows).
    float remaining() const { return m_remaining; }
    bool playing() const { return m_playing; }

    void OnCloseButtonClick();
    void OnSkipButtonClick();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ShowCountdown();
    void Close(engine::ShowResult result);

    float m_duration = 0.0f;
    float m_remaining = 0.0f;
    bool m_playing = false;
    std::function<void(engine::ShowResult)> m_onClosed;
};

}  // namespace game
