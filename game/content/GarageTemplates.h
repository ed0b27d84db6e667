#pragma once
// The templates of the garage and race HUD: "GUI/Panels/MainTopPanel" (with the money counters and
// the place marker inside), "GUI/Panels/MainBottomPanel", "GUI/Panels/PausePanel",
// "GUI/Panels/RaceFinishedPanel", "GUI/Panels/RateUsPanel", "GUI/Panels/PrivacyPanel",
// "GUI/Panels/LeaderboardsPanel", and the
// flying reward icons "GUI/Icons/FlyingGem" and "GUI/Icons/FlyingCoin".

namespace game {

inline constexpr const char* FLYING_GEM_TEMPLATE = "GUI/Icons/FlyingGem";
inline constexpr const char* FLYING_COIN_TEMPLATE = "GUI/Icons/FlyingCoin";

void RegisterGarageTemplates();
void RegisterResultsTemplates();
void RegisterGarageDialogTemplates();

}  // namespace game
