#pragma once
// Panel scenes for looking at the framework's panels over a stand-in garage backdrop, and for
// screenshots: `zracer --scene panels-popup` (the buy confirmation), "panels-money" (not enough
// coins), "panels-cloud" (local or cloud profile), "panels-message", "panels-quit", "panels-pause",
// "panels-leaderboards" (with sample scores).

namespace game {

void RegisterPanelGalleryScenes();

}  // namespace game
