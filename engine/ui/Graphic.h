#pragma once
// Graphics: the drawable UI components. Each fills its RectTransform's rectangle; the UI system
// draws them in hierarchy order (parents before children, siblings in order, last on top).
//
//   Graphic   - the base: colour, a tint that controls (buttons, sliders) apply, raycast target.
//   Image     - a sprite (or plain colour), simple, nine-sliced or horizontally filled.
//   RawImage  - any texture, such as a render texture, with a texture rectangle.
//   RectMask  - clips the drawing and the pointer hits of its descendants to its rectangle.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

// What a graphic needs to know while it adds its quads.
struct PopulateContext {
    DrawList& list;
    float canvasScale = 1.0f;  // screen pixels per canvas unit
};

class Graphic : public Component {
public:
    // RGBA 0..1, straight alpha.
    glm::vec4 color{1.0f};
    // Multiplies the colour; set by the control that uses this graphic as its target.
    glm::vec4 tint{1.0f};
    // Whether pointer raycasts hit this graphic (also when it is fully transparent).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    glm::vec4 finalColor() const { return color * tint; }
    void SetColor(glm::vec4 c) { color = c; }
    void SetAlpha(float a) { color.a = a; }

    // Adds this graphic's quads (screen pixels) to the list.
    virtual void Populate(PopulateContext& ctx) = 0;

protected:
    // A quad for local rectangle r (relative to the pivot) with texture rectangle uv.
    void AddLocalQuad(PopulateContext& ctx, TextureRef tex, const Rect& r, glm::vec4 uv, glm::vec4 col) const;
};

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
public:
    // nullptr draws a plain colour rectangle.
    SpritePtr sprite;
    ImageType type = ImageType::Simple;
    // Filled: the visible fraction 0..1, growing from the left.
    float fillAmount = 1.0f;
    // Sliced: canvas units per sprite pixel of the border (0.5 halves the corner radius).
    float cornerScale = 1.0f;
    // Simple: keep the sprite's aspect ratio inside the rectangle, centred.
    bool preserveAspect = false;
    // A soft drop shadow under the image (alpha 0: none): offset and how far it spreads beyond the
    // rectangle, canvas units.
    glm::vec4 shadowColor{0.0f};
    glm::vec2 shadowOffset{0.0f, -10.0f};
    float shadowSpread = 18.0f;

    void SetSprite(SpritePtr s) { sprite = std::move(s); }
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();
    void Populate(PopulateContext& ctx) override;

private:
    void AddSliced(PopulateContext& ctx, const Sprite& s, const Rect& r, float scale, glm::vec4 col) const;
};

class RawImage : public Graphic {
public:
    TexturePtr texture;
    // u0, v0, u1, v1 of the texture shown.
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    void Populate(PopulateContext& ctx) override;
};

class RectMask : public Component {
public:
    RectTransform* rectTransform() const;
};

}  // namespace engine::ui
