#pragma once
// The render gallery: a scene that shows every renderer feature at once (procedural and combined
// meshes, painted material instances, a scrolling texture, lit and unlit materials, sun, ambient,
// fog and shadows, hundreds of instanced coins, particles, a curve-driven jump and a render
// texture on a billboard). `zracer --scene render-gallery` opens it.

namespace game {

inline constexpr const char* RENDER_GALLERY_SCENE = "render-gallery";

// Registers the scene builder under RENDER_GALLERY_SCENE (safe to call more than once).
void RegisterRenderGalleryScene();

// Where the gallery's reference objects stand (tests look for them on screen).
inline constexpr float GALLERY_RED_BOX_X = -2.6f;  // metres; a red lit box on the road
inline constexpr float GALLERY_RED_BOX_Z = 9.0f;

}  // namespace game
