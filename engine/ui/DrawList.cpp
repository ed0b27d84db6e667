/*
 * Turns quads into one vertex and index buffer plus a list of batches, each a run of indices
 * sharing a texture. Callers push clips, add quads back to front and pop; a quad is cut or dropped
 * against the top clip as it is added, so later clip changes leave it alone.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace engine::ui {

std::uint32_t PackColor(glm::vec4 c) {
    // Adding 0.5 before truncation rounds to nearest, so 0.5 becomes 128.
    const glm::vec4 s = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return static_cast<std::uint32_t>(s.r) | (static_cast<std::uint32_t>(s.g) << 8) |
           (static_cast<std::uint32_t>(s.b) << 16) | (static_cast<std::uint32_t>(s.a) << 24);
}

void DrawList::Clear() {
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
    m_clips.clear();
}

void DrawList::PushClip(const Rect& r) {
    if (m_clips.empty()) {
        m_clips.push_back(r);
        return;
    }
    const Rect& c = m_clips.back();
    const glm::vec2 mn = glm::max(c.min(), r.min());
    // Clips that do not overlap collapse to zero size rather than a negative one: 0..100 with
    // 150..200 gives 150..150.
    const glm::vec2 mx = glm::max(mn, glm::min(c.max(), r.max()));
    m_clips.push_back(Rect::MinMax(mn, mx));
}

void DrawList::PopClip() {
    if (!m_clips.empty()) m_clips.pop_back();
}

void DrawList::AddQuad(TextureRef texture, const glm::vec2 corners[4], glm::vec4 uv, glm::vec4 color) {
    if (color.a <= 0.0f) return;
    glm::vec2 p[4] = {corners[0], corners[1], corners[2], corners[3]};
    glm::vec2 t[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    // Also requires a positive width and height, which keeps the divisions in lerpU and lerpV from
    // hitting zero.
    const bool axisAligned = p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y &&
                             p[0].x < p[3].x && p[0].y < p[1].y;
    if (!m_clips.empty()) {
        const Rect& c = m_clips.back();
        glm::vec2 mn = p[0], mx = p[0];
        for (auto& q : p) {
            mn = glm::min(mn, q);
            mx = glm::max(mx, q);
        }
        if (mx.x <= c.xMin() || mn.x >= c.xMax() || mx.y <= c.yMin() || mn.y >= c.yMax()) return;
        if (axisAligned) {
            const float x0 = std::max(p[0].x, c.xMin()), x1 = std::min(p[3].x, c.xMax());
            const float y0 = std::max(p[0].y, c.yMin()), y1 = std::min(p[1].y, c.yMax());
            // Texture coordinates shrink with the edges: a quad from x 0 to 100 with u 0..1, cut
            // at x 25, starts at u 0.25.
            auto lerpU = [&](float x) { return uv.x + (uv.z - uv.x) * (x - p[0].x) / (p[3].x - p[0].x); };
            auto lerpV = [&](float y) { return uv.y + (uv.w - uv.y) * (y - p[0].y) / (p[1].y - p[0].y); };
            const float u0 = lerpU(x0), u1 = lerpU(x1), v0 = lerpV(y0), v1 = lerpV(y1);
            p[0] = {x0, y0}, p[1] = {x0, y1}, p[2] = {x1, y1}, p[3] = {x1, y0};
            t[0] = {u0, v0}, t[1] = {u0, v1}, t[2] = {u1, v1}, t[3] = {u1, v0};
        }
    }
    // Only the last batch may grow; joining an earlier one with the same texture would change the
    // drawing order.
    if (m_batches.empty() || !(m_batches.back().texture == texture))
        m_batches.push_back({texture, static_cast<std::uint32_t>(m_indices.size()), 0});
    const auto base = static_cast<std::uint32_t>(m_vertices.size());
    const std::uint32_t rgba = PackColor(color);
    for (int i = 0; i < 4; ++i) m_vertices.push_back({p[i], t[i], rgba});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m_indices.push_back(base + i);
    m_batches.back().indexCount += 6;
}

}  // namespace engine::ui
