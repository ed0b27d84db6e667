#pragma once
// The UI gallery: one of every UI element in the game's look, for looking at and for screenshot
// tests. `zracer --scene ui-gallery` opens it.

namespace game {

inline constexpr const char* UI_GALLERY_SCENE = "ui-gallery";

// Registers the scene builder under "ui-gallery".
void RegisterUiGalleryScene();

}  // namespace game
