#include "game/ui/LeaderboardsPanel.h"

#include "engine/platform/DesktopGameServices.h"
#include "game/locale/LocalizationManager.h"
#include "game/profile/GPGSManager.h"
#include "game/profile/GameServicesSettings.h"

namespace game {

std::optional<std::int64_t> LeaderboardsPanel::BestScore(const std::string& leaderboardId) {
    // Only the desktop's local service keeps the scores on this machine; a phone's services show
    // their own leaderboards screen instead of this panel.
    auto* local = dynamic_cast<engine::DesktopGameServices*>(GPGSManager::Services());
    return local ? local->BestScore(leaderboardId) : std::nullopt;
}

std::string LeaderboardsPanel::ScoreText(std::optional<std::int64_t> score) {
    return score ? std::to_string(*score) : LocalizationManager::GetLocale("leaderboards_no_score");
}

void LeaderboardsPanel::Refresh() {
    if (tracksScoreText)
        tracksScoreText->SetText(ScoreText(BestScore(GameServicesSettings::LEADERBOARD_TRACKS)));
    if (zombiesScoreText)
        zombiesScoreText->SetText(ScoreText(BestScore(GameServicesSettings::LEADERBOARD_TOTAL_ZOMBIES)));
}

void LeaderboardsPanel::OnCloseButtonClick() {
    Hide();
}

void LeaderboardsPanel::OnEnable() {
    Refresh();
}

}  // namespace game
