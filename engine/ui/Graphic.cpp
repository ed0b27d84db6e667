/*
 * Turns UI elements into textured quads for the draw list. Each Populate reads its rectangle in
 * local units, picks a texture and its coordinates, and sends quads through AddLocalQuad, which
 * moves the corners to world space, where the draw list expects screen pixels. Images add their
 * shadow first so it lies beneath, then one quad or a nine-slice grid.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const {
    return GetRect(gameObject());
}
RectTransform* RectMask::rectTransform() const {
    return GetRect(gameObject());
}

void Graphic::AddLocalQuad(PopulateContext& ctx, TextureRef tex, const Rect& r, glm::vec4 uv,
                           glm::vec4 col) const {
    // Empty rectangles stop here, which lets AddSliced send all nine cells without checking for
    // missing borders.
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    const glm::mat4& m = transform()->localToWorldMatrix();
    auto w = [&](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    const glm::vec2 corners[4] = {w(r.xMin(), r.yMin()), w(r.xMin(), r.yMax()), w(r.xMax(), r.yMax()),
                                  w(r.xMax(), r.yMin())};
    ctx.list.AddQuad(tex, corners, uv, col);
}

void Image::SetNativeSize() {
    if (auto* rt = rectTransform(); rt && sprite) {
        const glm::vec2 s = sprite->pixelSize();
        rt->SetSizeWithCurrentAnchors(Axis::Horizontal, s.x);
        rt->SetSizeWithCurrentAnchors(Axis::Vertical, s.y);
    }
}

void Image::Populate(PopulateContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    const glm::vec4 col = finalColor();
    const SpritePtr s = sprite ? sprite : GetSprite(SpriteId::White);
    const TextureRef tex{s->bitmap.get(), 0};
    const glm::vec2 px = s->pixelSize();
    if (shadowColor.a > 0.0f) {
        const SpritePtr sh = GetSprite(SpriteId::Shadow);
        const float pad = shadowSpread + 24.0f;  // the shadow bitmap fades 24 px inside its edge
        // With a spread of 8 the pad is 32, so a 100-unit wide image gets a 164-unit wide shadow.
        const Rect sr{r.x + shadowOffset.x - pad, r.y + shadowOffset.y - pad, r.width + 2 * pad,
                      r.height + 2 * pad};
        AddSliced(ctx, *sh, sr, 1.0f, shadowColor * glm::vec4(1.0f, 1.0f, 1.0f, col.a));
    }

    if (type == ImageType::Filled) {
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        r.width *= f;
        // Width and texture are cut by the same fraction, so the picture is revealed from the
        // left, not squeezed: 0.25 of 200 units draws 50 with u up to 0.25.
        AddLocalQuad(ctx, tex, r, {0.0f, 0.0f, f, 1.0f}, col);
        return;
    }
    if (type == ImageType::Simple || s->border == glm::vec4(0.0f)) {
        if (preserveAspect && px.x > 0 && px.y > 0) {
            // The smaller ratio keeps the whole picture inside: 100 x 50 pixels in a 200 x 200
            // rectangle gives k 2, drawn 200 x 100 and centred.
            const float k = std::min(r.width / px.x, r.height / px.y);
            const glm::vec2 sz = px * k;
            r = {r.x + (r.width - sz.x) * 0.5f, r.y + (r.height - sz.y) * 0.5f, sz.x, sz.y};
        }
        AddLocalQuad(ctx, tex, r, {0.0f, 0.0f, 1.0f, 1.0f}, col);
        return;
    }
    AddSliced(ctx, *s, r, cornerScale, col);
}

void Image::AddSliced(PopulateContext& ctx, const Sprite& s, const Rect& r, float scale,
                      glm::vec4 col) const {
    // Nine-slice: corners keep their size (scaled, and shrunk to fit small rectangles).
    const TextureRef tex{s.bitmap.get(), 0};
    const glm::vec2 px = s.pixelSize();
    const glm::vec4 b = s.border;  // left, bottom, right, top in pixels
    float l = b.x * scale, bo = b.y * scale, ri = b.z * scale, to = b.w * scale;
    if (l + ri > r.width && l + ri > 0) {
        // Borders of 30 and 30 in a width of 40 give k 2/3 and become 20 each, leaving no middle.
        const float k = r.width / (l + ri);
        l *= k, ri *= k;
    }
    if (bo + to > r.height && bo + to > 0) {
        const float k = r.height / (bo + to);
        bo *= k, to *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - ri, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - to, r.yMax()};
    // These use the unscaled border: scale changes the corners' size on screen, not the part of
    // the bitmap they show.
    const float us[4] = {0.0f, b.x / px.x, 1.0f - b.z / px.x, 1.0f};
    const float vs[4] = {0.0f, b.y / px.y, 1.0f - b.w / px.y, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            AddLocalQuad(ctx, tex, Rect::MinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}),
                         {us[i], vs[j], us[i + 1], vs[j + 1]}, col);
}

void RawImage::Populate(PopulateContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    TextureRef tex{nullptr, texture ? texture->glId : 0};
    // Without a texture the White sprite fills in, so the rectangle is still drawn.
    if (!texture) tex.bitmap = GetSprite(SpriteId::White)->bitmap.get();
    AddLocalQuad(ctx, tex, rt->rect(), uvRect, finalColor());
}

}  // namespace engine::ui
