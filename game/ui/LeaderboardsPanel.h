#pragma once
// LeaderboardsPanel: the leaderboards screen of the desktop's game services (template
// "GUI/Panels/LeaderboardsPanel"). The garage's ranks button asks the services for their
// leaderboards screen; on the desktop the local service answers on a later frame and the garage
// shows this panel. It lists the best score kept for each of the game's two leaderboards, the
// track reached and the zombies run over in total, read from the service's file each time the
// panel opens, so scores reported by another install on the same folder count too. A leaderboard
// with nothing reported yet (or services that keep no scores here) reads "No score yet". The close
// button and the back key hide it.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/ui/Text.h"
#include "game/ui/BaseGUIPanel.h"

namespace game {

class LeaderboardsPanel : public BaseGUIPanel {
public:
    // Set in the template: the score of each leaderboard.
    engine::Ref<engine::ui::Text> tracksScoreText, zombiesScoreText;

    // The best score the local game services keep for a leaderboard; none when nothing was reported
    // or the services are not the desktop's local service.
    static std::optional<std::int64_t> BestScore(const std::string& leaderboardId);
    // The score as shown: the number, or the localized "No score yet".
    static std::string ScoreText(std::optional<std::int64_t> score);

    // Reads both scores again.
    void Refresh();
    void OnCloseButtonClick();

    void OnEnable() override;
};

}  // namespace game
