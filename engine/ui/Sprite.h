#pragma once
// Sprites: a region of a bitmap with a nine-slice border, and the engine's procedural shapes,
// rasterised on the CPU the first time each is asked for (anti-aliased from signed distances). A
// game's own art is painted with engine/ui/SpritePainter.h.

#include <memory>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Bitmap.h"

namespace engine::ui {

struct Sprite {
    BitmapPtr bitmap;
    // Nine-slice border in bitmap pixels: left, bottom, right, top (0: no slicing).
    glm::vec4 border{0.0f};
    glm::vec2 pixelSize() const {
        return bitmap ? glm::vec2(bitmap->width(), bitmap->height()) : glm::vec2(0.0f);
    }
};
using SpritePtr = std::shared_ptr<const Sprite>;

enum class SpriteId {
    White,           // 4x4 opaque white: plain coloured rectangles
    RoundedPanel,    // white rounded rectangle, sliced; corner radius 32 px
    RoundedOutline,  // white rounded frame 6 px thick, sliced
    Shadow,          // soft dark rounded shadow, sliced
    Circle,          // white disc
    Glow,            // soft white radial glow, fading out towards the edge
    Count
};

// The corner radius of RoundedPanel in its own pixels (an Image's cornerScale maps them to canvas
// units).
constexpr float ROUNDED_PANEL_RADIUS = 32.0f;

// The shared sprite (made on first use; the set is cleared when an engine is torn down).
SpritePtr GetSprite(SpriteId id);
// "white", "rounded-panel", "circle", ... or nullptr (logged) for an unknown name.
SpritePtr GetSprite(std::string_view name);
const char* SpriteName(SpriteId id);

}  // namespace engine::ui
