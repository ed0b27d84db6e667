#pragma once
// The application frame's object templates and scenes: the "States" tree, the loading screen
// "GUI/LoadingScreens/LoadingScreenCanvas", and the scenes "Start", "Main", "CarShop", "Empty".

namespace game {

// Registers the state classes the "States" template uses, its templates and the scenes.
void RegisterAppTemplates();
void RegisterAppScenes();

}  // namespace game
