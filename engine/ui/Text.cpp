/*
 * Turns a string and its style into a cached raster and places that raster as one quad, with an
 * optional shadow quad beneath it. Rebuild compares its inputs with those of its last run, picks a
 * font size and asks the shared TextCache for the raster; Populate and preferredHeight both go
 * through it before they read the raster. Sizes are in canvas units, and the canvas scale converts
 * them to raster pixels and back.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine::ui {
namespace {
// Depends on the enum's order, three columns to a row: MiddleRight (5) gives column 2 here and row
// 1 in Row.
int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower
}  // namespace

TextKey Text::KeyFor(int size, float canvasScale, float width) const {
    TextKey k;
    k.text = m_text;
    k.pixelSize = std::max(1, static_cast<int>(std::lround(size * canvasScale)));
    k.bold = bold;
    // Rounded down to stay within the rectangle: 301 units at scale 0.5 wrap at 150 pixels. At
    // least 1, because 0 means no wrapping.
    k.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(width * canvasScale))) : 0;
    k.align = static_cast<LineAlign>(Column(alignment));
    return k;
}

void Text::Rebuild(float canvasScale) {
    RectTransform* rt = rectTransform();
    const glm::vec2 size = rt ? rt->size() : glm::vec2(0.0f);
    // Only the width matters unless the font must shrink to fit the height too.
    const glm::vec2 sizeKey = bestFit ? size : glm::vec2(wrap ? size.x : 0.0f, 0.0f);
    if (m_raster && m_text == m_lastText && fontSize == m_lastFontSize && bold == m_lastBold &&
        wrap == m_lastWrap && bestFit == m_lastFit && alignment == m_lastAlign && minFontSize == m_lastMin &&
        sizeKey == m_lastSize && canvasScale == m_lastScale)
        return;
    m_lastText = m_text, m_lastFontSize = fontSize, m_lastBold = bold, m_lastWrap = wrap, m_lastFit = bestFit;
    m_lastAlign = alignment, m_lastMin = minFontSize, m_lastSize = sizeKey, m_lastScale = canvasScale;

    auto& cache = TextCache::Get();
    int chosen = fontSize;
    if (bestFit && !m_text.empty() && size.x > 0 && size.y > 0) {
        // Each trial is a full render that goes into the cache; the half pixel absorbs rounding in
        // the scaled size.
        auto fits = [&](int s) {
            const auto r = cache.Render(KeyFor(s, canvasScale, size.x));
            return r->width <= size.x * canvasScale + 0.5f && r->height <= size.y * canvasScale + 0.5f;
        };
        if (!fits(chosen)) {
            // With sizes 12 to 40 and 20 the largest that fits, the search tries 25, 18, 21, 19
            // and 20. If nothing fits, the lower bound stays chosen and the text overflows.
            int lo = std::min(minFontSize, fontSize), hi = fontSize - 1;
            chosen = lo;
            while (lo <= hi) {  // the largest size that fits
                const int mid = (lo + hi) / 2;
                if (fits(mid))
                    chosen = mid, lo = mid + 1;
                else
                    hi = mid - 1;
            }
        }
    }
    m_shownSize = chosen;
    m_key = KeyFor(chosen, canvasScale, size.x);
    m_raster = cache.Render(m_key);
    m_rasterScale = canvasScale;
}

float Text::preferredWidth() {
    // The widest of the lines the text breaks into at '\n' (the font measures one line only).
    int widest = 0;
    // The <= lets an empty string, or the empty line after a trailing '\n', be measured too.
    // "ab\ncd" is measured from 0 and 3; the next start, 6, ends the loop.
    for (size_t start = 0; start <= m_text.size();) {
        size_t end = m_text.find('\n', start);
        if (end == std::string::npos) end = m_text.size();
        widest =
            std::max(widest, TextCache::Get().Measure(m_text.substr(start, end - start), fontSize, bold).x);
        start = end + 1;
    }
    return static_cast<float>(widest);
}

float Text::preferredHeight() {
    // Reusing the last scale lets Rebuild return early when nothing else changed; 1 stands in
    // before the first layout.
    const float scale = m_lastScale > 0.0f ? m_lastScale : 1.0f;
    Rebuild(scale);
    return m_raster ? m_raster->height / scale : 0.0f;
}

void Text::Populate(PopulateContext& ctx) {
    Rebuild(ctx.canvasScale);
    RectTransform* rt = rectTransform();
    if (!rt || !m_raster || !m_raster->bitmap) return;
    const Rect r = rt->rect();
    const float w = m_raster->width / m_rasterScale, h = m_raster->height / m_rasterScale;
    const int col = Column(alignment), row = Row(alignment);
    const float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - w * 0.5f : r.xMax() - w;
    const float y = row == 0 ? r.yMax() - h : row == 1 ? r.center().y - h * 0.5f : r.yMin();

    const glm::mat4& m = transform()->localToWorldMatrix();
    auto world = [&](float lx, float ly) { return glm::vec2(m * glm::vec4(lx, ly, 0.0f, 1.0f)); };
    glm::vec2 c[4] = {world(x, y), world(x, y + h), world(x + w, y + h), world(x + w, y)};
    // Unrotated text at its raster's own size lands on whole pixels, so glyphs stay crisp.
    if (std::abs((c[3].x - c[0].x) - m_raster->width) < 0.5f && c[0].x == c[1].x && c[0].y == c[3].y) {
        const glm::vec2 snap = glm::round(c[0]) - c[0];
        for (auto& p : c) p += snap;
    }
    // The quad carries a bare bitmap pointer, so m_raster has to keep the bitmap alive until the
    // list is drawn.
    const TextureRef tex{m_raster->bitmap.get(), 0};
    const glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    if (shadowColor.a > 0.0f) {
        // With w = 0 the offset is rotated and scaled like the text but not translated.
        const glm::vec2 off = glm::vec2(m * glm::vec4(shadowOffset, 0.0f, 0.0f));
        const glm::vec2 sc[4] = {c[0] + off, c[1] + off, c[2] + off, c[3] + off};
        glm::vec4 sh = shadowColor;
        sh.a *= finalColor().a;
        ctx.list.AddQuad(tex, sc, uv, sh);
    }
    ctx.list.AddQuad(tex, c, uv, finalColor());
}

}  // namespace engine::ui
