#pragma once
// DrawList: the frame's UI quads in screen pixels, batched by texture in drawing order, with
// rectangular clipping (scroll viewports).

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Bitmap;

// A texture for a quad: a UI bitmap (uploaded at draw time) or a GL texture name.
struct TextureRef {
    Bitmap* bitmap = nullptr;
    std::uint32_t glId = 0;
    friend bool operator==(const TextureRef&, const TextureRef&) = default;
};

struct UiVertex {
    glm::vec2 position;  // screen pixels, origin bottom left
    glm::vec2 uv;
    std::uint32_t color;  // RGBA8, straight alpha
};

struct DrawBatch {
    TextureRef texture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class DrawList {
public:
    void Clear();
    // A quad from its four screen corners (lower left, upper left, upper right, lower right) and
    // the matching texture rectangle (u0, v0, u1, v1). Axis-aligned quads are clipped exactly;
    // rotated ones are dropped only when wholly outside the clip.
    void AddQuad(TextureRef texture, const glm::vec2 corners[4], glm::vec4 uv, glm::vec4 color);
    void PushClip(const Rect& screenRect);  // intersected with the current clip
    void PopClip();
    bool HasClip() const { return !m_clips.empty(); }
    const Rect& clip() const { return m_clips.back(); }

    const std::vector<UiVertex>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    const std::vector<DrawBatch>& batches() const { return m_batches; }
    size_t quadCount() const { return m_indices.size() / 6; }

private:
    std::vector<UiVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<DrawBatch> m_batches;
    std::vector<Rect> m_clips;
};

std::uint32_t PackColor(glm::vec4 c);

}  // namespace engine::ui
