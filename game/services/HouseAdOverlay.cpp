/*
 * Runs a timed full-screen ad and reports once how it was left. Play stores the callback and mutes
 * the game, Update counts down, and the buttons or the Cancel key lead to Close, which unmutes and
 * calls back. The time remaining decides between Skipped and Finished.
 */
#include "game/services/HouseAdOverlay.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/audio/GameAudio.h"

namespace game {

// A negative length counts as zero: the close button then shows at once and the progress bar is
// full.
void HouseAdOverlay::Play(const std::string&, float seconds,
                          std::function<void(engine::ShowResult)> onClosed) {
    m_duration = std::max(0.0f, seconds);
    m_remaining = m_duration;
    m_onClosed = std::move(onClosed);
    m_playing = true;
    // The ad has the screen and the speakers: the game is silent until it closes.
    GameAudio().SetMuted(true);
    ShowCountdown();
}

void HouseAdOverlay::OnEnable() {
    if (closeButton) closeButton->onClick.AddUnique(this, &HouseAdOverlay::OnCloseButtonClick);
    if (skipButton) skipButton->onClick.AddUnique(this, &HouseAdOverlay::OnSkipButtonClick);
}

void HouseAdOverlay::OnDisable() {
    if (closeButton) closeButton->onClick.Remove(this, &HouseAdOverlay::OnCloseButtonClick);
    if (skipButton) skipButton->onClick.Remove(this, &HouseAdOverlay::OnSkipButtonClick);
}

void HouseAdOverlay::Update() {
    if (!m_playing) return;
    // Real time: game time stands still while the ad has the screen.
    if (m_remaining > 0.0f) {
        m_remaining = std::max(0.0f, m_remaining - engine::Time::unscaledDeltaTime());
        ShowCountdown();
    }
    // Read after the countdown step, so a press in the very frame that reaches zero counts as
    // Finished.
    if (engine::Input::GetButtonDown("Cancel"))
        Close(m_remaining > 0.0f ? engine::ShowResult::Skipped : engine::ShowResult::Finished);
}

void HouseAdOverlay::ShowCountdown() {
    const bool counting = m_remaining > 0.0f;
    // Rounded up, so 0.4 seconds left still reads 1 and 0 appears only at the end. With 7.5 of 30
    // seconds left the bar below stands at 0.75.
    if (countdownText) countdownText->SetText(std::to_string(static_cast<int>(std::ceil(m_remaining))));
    if (countdownBadge) countdownBadge->SetActive(counting);
    if (closeButton) closeButton->gameObject()->SetActive(!counting);
    if (skipButton) skipButton->gameObject()->SetActive(counting);
    if (progressBar) progressBar->SetProgress(m_duration > 0.0f ? 1.0f - m_remaining / m_duration : 1.0f);
}

void HouseAdOverlay::OnCloseButtonClick() {
    Close(m_remaining > 0.0f ? engine::ShowResult::Skipped : engine::ShowResult::Finished);
}

void HouseAdOverlay::OnSkipButtonClick() {
    Close(engine::ShowResult::Skipped);
}

void HouseAdOverlay::OnDestroy() {
    // Taken down from outside while playing: the game must not stay muted.
    if (m_playing) GameAudio().SetMuted(false);
}

// The playing flag drops first, which makes a second close do nothing. The callback is moved out
// and the member cleared before the call, so a callback that starts another ad through Play does
// not have its new callback wiped.
void HouseAdOverlay::Close(engine::ShowResult result) {
    if (!m_playing) return;
    m_playing = false;
    GameAudio().SetMuted(false);
    auto onClosed = std::move(m_onClosed);
    m_onClosed = nullptr;
    if (onClosed) onClosed(result);
}

}  // namespace game
