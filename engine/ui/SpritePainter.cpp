/*
 * Paints anti-aliased shapes on the CPU from signed distances, negative inside, in coordinates
 * that run 0..1 across a square canvas. Fill and Soft sample the shape at pixel centres, turn
 * distance into alpha and pass the colour to Over, so later calls land on top of earlier ones. The
 * canvas holds premultiplied floats until Finish converts a copy to 8-bit straight alpha.
 */
#include "engine/ui/SpritePainter.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace engine::ui {

namespace sdf {

float Circle(glm::vec2 p, glm::vec2 c, float r) {
    return glm::length(p - c) - r;
}

float RoundBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
    // The first term measures outside the box, the second inside it; subtracting r rounds the
    // corners without enlarging the box.
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Distances stay squared until the end, so one square root is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Each edge crossed by a ray from p flips the sign, so an odd count means inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<glm::vec2> Star(glm::vec2 c, float outer, float inner, int points) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at +y and alternates outer and inner corners; 5 points give 10 corners, 36
        // degrees apart.
        const float a = 3.14159265f * 0.5f + i * 3.14159265f / points;
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return v;
}

}  // namespace sdf

Painter::Painter(int size) : m_size(size), m_px(static_cast<size_t>(size) * size, glm::vec4(0.0f)) {}

void Painter::Fill(const sdf::Shape& shape, glm::vec4 bottom, glm::vec4 top) {
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size; ++x) {
            const glm::vec2 p((x + 0.5f) / m_size, (y + 0.5f) / m_size);
            // Scaled to pixels, the edge blends over one pixel: a centre on the edge gets 0.5, one
            // half a pixel inside gets 1.
            const float cover = std::clamp(0.5f - shape(p) * m_size, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            glm::vec4 c = glm::mix(bottom, top, p.y);
            c.a *= cover;
            Over(x, y, c);
        }
}

void Painter::Outlined(const sdf::Shape& shape, float rim, glm::vec4 rimColor, glm::vec4 bottom,
                       glm::vec4 top) {
    // The rim grows outwards by rim, in canvas fractions, and must be painted first so that the
    // fill covers its middle.
    Fill([&](glm::vec2 p) { return shape(p) - rim; }, rimColor);
    Fill(shape, bottom, top);
}

void Painter::Soft(const sdf::Shape& shape, glm::vec4 color, float soft) {
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size; ++x) {
            const glm::vec2 p((x + 0.5f) / m_size, (y + 0.5f) / m_size);
            const float d = shape(p) * m_size;
            const float t = std::clamp((d + soft) / (2.0f * soft), 0.0f, 1.0f);
            glm::vec4 c = color;
            // A smooth fade from full alpha at soft pixels inside the edge to none at soft pixels
            // outside, with half on the edge.
            c.a *= 1.0f - t * t * (3.0f - 2.0f * t);
            Over(x, y, c);
        }
}

BitmapPtr Painter::Finish() const {
    auto bmp = std::make_shared<Bitmap>(m_size, m_size);
    auto& out = bmp->pixels();
    for (size_t i = 0; i < m_px.size(); ++i) {
        const glm::vec4 c = m_px[i];
        // Undoes the premultiplication; fully clear pixels become white, which avoids dividing by
        // zero.
        const glm::vec3 rgb = c.a > 0.0f ? glm::vec3(c) / c.a : glm::vec3(1.0f);
        // Adding 0.5 makes the cast below round to nearest: 0.5 becomes 128.
        const glm::vec4 s = glm::clamp(glm::vec4(rgb, c.a), 0.0f, 1.0f) * 255.0f + 0.5f;
        for (int k = 0; k < 4; ++k) out[i * 4 + k] = static_cast<std::uint8_t>(s[k]);
    }
    return bmp;
}

void Painter::Over(int x, int y, glm::vec4 c) {
    glm::vec4& d = m_px[static_cast<size_t>(y) * m_size + x];
    const glm::vec4 pre(glm::vec3(c) * c.a, c.a);
    // Half-opaque white over opaque black gives colour 0.5 and alpha 0.5 + 0.5 = 1.
    d = pre + d * (1.0f - c.a);
}

SpritePtr MakeSprite(BitmapPtr bmp, glm::vec4 border) {
    auto s = std::make_shared<Sprite>();
    s->bitmap = std::move(bmp);
    s->border = border;
    return s;
}

}  // namespace engine::ui
