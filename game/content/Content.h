#pragma once
// Registers the game's scenes ("Start", "Main", "CarShop", "Empty") and object templates with the
// engine's registries. Called once by main and by tests before the first scene loads.

namespace game {
void RegisterGameContent();
}
