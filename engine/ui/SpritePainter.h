#pragma once
// Painting sprites on the CPU from signed-distance shapes. Shapes are written in a unit square
// (x right, y up; negative inside); distances are converted to pixels so edges get one pixel of
// anti-aliasing at any bitmap size. The engine's own shapes (panels, circles, glows) and a game's
// icons are painted with these.

#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Sprite.h"

namespace engine::ui {

// A colour from 0xRRGGBB and an alpha.
constexpr glm::vec4 Rgb(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

namespace sdf {

using Shape = std::function<float(glm::vec2)>;

float Circle(glm::vec2 p, glm::vec2 center, float radius);
// A box of half size `half` with corners rounded by `radius`.
float RoundBox(glm::vec2 p, glm::vec2 center, glm::vec2 half, float radius);
// A stroke from a to b, `halfWidth` either side.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth);
// A closed polygon (any winding).
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& vertices);
// The corners of a star with `points` tips, the first pointing up.
std::vector<glm::vec2> Star(glm::vec2 center, float outer, float inner, int points);

}  // namespace sdf

// A square bitmap being painted, premultiplied while painting.
class Painter {
public:
    explicit Painter(int size);

    // Paints where the shape's distance is negative, with a vertical gradient (bottom to top).
    void Fill(const sdf::Shape& shape, glm::vec4 bottom, glm::vec4 top);
    void Fill(const sdf::Shape& shape, glm::vec4 color) { Fill(shape, color, color); }
    // A shape with a dark rim `rim` wide (unit-square units) under its gradient fill.
    void Outlined(const sdf::Shape& shape, float rim, glm::vec4 rimColor, glm::vec4 bottom, glm::vec4 top);
    // Soft alpha from the shape's distance: full inside, fading over `soft` pixels outside.
    void Soft(const sdf::Shape& shape, glm::vec4 color, float soft);

    BitmapPtr Finish() const;

private:
    void Over(int x, int y, glm::vec4 c);
    int m_size;
    std::vector<glm::vec4> m_px;
};

// A sprite over the bitmap, with a nine-slice border (left, bottom, right, top pixels).
SpritePtr MakeSprite(BitmapPtr bitmap, glm::vec4 border = glm::vec4(0.0f));

}  // namespace engine::ui
