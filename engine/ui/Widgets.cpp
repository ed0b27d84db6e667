/*
 * Builds UI objects in steps: CreateUiObject makes the object with its RectTransform and layer,
 * then the canvas, image or text builder adds and fills its component. Images and texts also go
 * through Centered for their placement, while a canvas is fitted to the current screen. Objects
 * are made through Engine::Get().
 */
#include "engine/ui/Widgets.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// With both anchors on one point the size delta is the whole size: 200 x 80 gives a 200 x 80 rect,
// however large the parent is.
RectTransform* Centered(SceneObject* o, glm::vec2 size) {
    RectTransform* rt = GetRect(o);
    rt->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    rt->SetPivot(glm::vec2(0.5f));
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(glm::vec2(0.0f));
    return rt;
}

}  // namespace

SceneObject* CreateUiObject(const std::string& name, Transform* parent) {
    SceneObject* o = Engine::Get().CreateObject(name, parent, std::make_unique<RectTransform>());
    o->SetLayer(layers::UI);
    return o;
}

Canvas* CreateCanvas(const std::string& name, Transform* parent, int sortingOrder,
                     glm::vec2 referenceResolution) {
    SceneObject* o = CreateUiObject(name, parent);
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->referenceResolution = referenceResolution;
    auto* canvas = o->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->FitToScreen(UiSystem::Ensure().screenSize());
    return canvas;
}

Image* CreateImage(Transform* parent, const std::string& name, SpritePtr sprite, glm::vec4 color,
                   glm::vec2 size) {
    SceneObject* o = CreateUiObject(name, parent);
    Centered(o, size);
    auto* img = o->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    // The parameter was moved from above, so the test reads img->sprite. A null sprite, or one
    // whose four borders are 0, keeps the default type.
    if (img->sprite && img->sprite->border != glm::vec4(0.0f)) img->type = ImageType::Sliced;
    return img;
}

Text* CreateText(Transform* parent, const std::string& name, const std::string& text, int fontSize,
                 glm::vec4 color, glm::vec2 size, TextAnchor alignment, bool bold) {
    SceneObject* o = CreateUiObject(name, parent);
    Centered(o, size);
    auto* t = o->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    t->bold = bold;
    return t;
}

}  // namespace engine::ui
