/*
 * Assembles themed controls out of plain images, texts and rectangles. A builder first creates the
 * root, then its decorative children, and last the component that drives them, because that
 * component needs pointers to the finished parts. Centered and Inset do the shared layout work,
 * and the colours come from the theme. Parts that should not take the pointer have raycastTarget
 * switched off, so that presses reach the object holding the control.
 */
#include "game/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "game/ui/Theme.h"

namespace game::ui {

using namespace engine::ui;
using engine::SceneObject;

namespace {

// With both anchors on one point the size delta is the full size, whatever the parent measures.
RectTransform* Centered(SceneObject* o, glm::vec2 size) {
    RectTransform* rt = GetRect(o);
    rt->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    rt->SetPivot(glm::vec2(0.5f));
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(glm::vec2(0.0f));
    return rt;
}

// Stretches over the parent, inset by left/bottom/right/top canvas units.
RectTransform* Inset(SceneObject* o, float l, float b, float r, float t) {
    RectTransform* rt = GetRect(o);
    // Anchors on opposite corners make the rectangle follow the parent's size. The right and top
    // insets are negated below because those offsets count from the upper right corner, where
    // inwards is negative.
    rt->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    rt->SetPivot(glm::vec2(0.5f));
    rt->SetSizeDelta(glm::vec2(0.0f));
    rt->SetOffsetMin({l, b});
    rt->SetOffsetMax({-r, -t});
    return rt;
}

}  // namespace

// Without a shadow the image keeps its own default shadow colour.
Image* CreatePanel(Transform* parent, const std::string& name, glm::vec4 color, glm::vec2 size, bool shadow) {
    Image* img = CreateImage(parent, name, GetSprite(SpriteId::RoundedPanel), color, size);
    if (shadow) img->shadowColor = theme::SHADOW;
    return img;
}

glm::vec4 ButtonFaceColor(ButtonStyle s) {
    switch (s) {
        case ButtonStyle::Green:
            return theme::GREEN;
        case ButtonStyle::Yellow:
            return theme::YELLOW;
        case ButtonStyle::Blue:
            return theme::BLUE;
        case ButtonStyle::Red:
            return theme::RED;
        case ButtonStyle::Grey:
            return theme::GREY;
    }
    // Reached when the value is none of the enumerators, for example after a cast; the button then
    // looks grey, and ButtonLipColor falls back to the matching lip.
    return theme::GREY;
}

glm::vec4 ButtonLipColor(ButtonStyle s) {
    switch (s) {
        case ButtonStyle::Green:
            return theme::GREEN_LIP;
        case ButtonStyle::Yellow:
            return theme::YELLOW_LIP;
        case ButtonStyle::Blue:
            return theme::BLUE_LIP;
        case ButtonStyle::Red:
            return theme::RED_LIP;
        case ButtonStyle::Grey:
            return theme::GREY_LIP;
    }
    return theme::GREY_LIP;
}

Button* CreateButton(Transform* parent, const std::string& name, const std::string& label, ButtonStyle style,
                     glm::vec2 size, SpritePtr icon) {
    // The lip is the whole button's hit area; the face sits on it, raised by the lip height.
    Image* lip = CreatePanel(parent, name, ButtonLipColor(style), size, true);
    lip->shadowOffset = {0.0f, -6.0f};
    lip->shadowSpread = 10.0f;
    SceneObject* root = lip->gameObject();
    // Scales the corners with the height: 150 units or more give 1, 120 give 0.8, and 75 or less
    // give 0.5. The face uses the same scale so that its corners match the lip's.
    const float corner = std::clamp(size.y / 150.0f, 0.5f, 1.0f);
    lip->cornerScale = corner;

    SceneObject* faceObj = CreateUiObject("Face", root->transform());
    Inset(faceObj, 0.0f, theme::BUTTON_LIP, 0.0f, 0.0f);
    auto* face = faceObj->AddComponent<Image>();
    face->sprite = GetSprite(SpriteId::RoundedPanel);
    face->type = ImageType::Sliced;
    face->cornerScale = corner;
    face->color = ButtonFaceColor(style);
    // The face covers most of the lip, so it must let the pointer through to the root, which
    // carries the Button.
    face->raycastTarget = false;

    // A soft gloss over the upper half of the face.
    SceneObject* glossObj = CreateUiObject("Gloss", faceObj->transform());
    RectTransform* g = Inset(glossObj, 10.0f, 0.0f, 10.0f, 8.0f);
    // Narrows the stretched rectangle to the top 48% of the face; the lower left offset is then
    // set again for the new anchors.
    g->SetAnchors({0.0f, 0.52f}, {1.0f, 1.0f});
    g->SetOffsetMin({10.0f, 0.0f});
    auto* gloss = glossObj->AddComponent<Image>();
    gloss->sprite = GetSprite(SpriteId::RoundedPanel);
    gloss->type = ImageType::Sliced;
    gloss->cornerScale = corner * 0.6f;
    gloss->color = {1.0f, 1.0f, 1.0f, 0.16f};
    gloss->raycastTarget = false;

    float textLeft = 16.0f;
    if (icon) {
        // For a height of 150 the icon is (150 - 10) * 0.62 = 86.8 units wide. Its centre lies at
        // 43.4 + 33 = 76.4, so it spans 33 to 119.8, and the label starts at 86.8 + 45 = 131.8, a
        // gap of 12.
        const float s = (size.y - theme::BUTTON_LIP) * 0.62f;
        Image* ic = CreateImage(faceObj->transform(), "Icon", std::move(icon), glm::vec4(1.0f), {s, s});
        ic->raycastTarget = false;
        ic->preserveAspect = true;
        RectTransform* irt = ic->rectTransform();
        irt->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        irt->SetAnchoredPosition({s * 0.5f + size.y * 0.22f, 0.0f});
        textLeft = s + size.y * 0.3f;
    }
    // A height of 100 gives 90 * 0.42 = 37.8, cut to 37 by the cast; from about 139 units upwards
    // the theme's 54 is the cap.
    const float fontSize = std::min(theme::FONT_BUTTON, (size.y - theme::BUTTON_LIP) * 0.42f);
    Text* text = CreateText(faceObj->transform(), "Label", label, static_cast<int>(fontSize), theme::TEXT,
                            size, TextAnchor::MiddleCenter, true);
    Inset(text->gameObject(), textLeft, 4.0f, 16.0f, 4.0f);
    // The label stays on one line, so a long one is fitted by shrinking its font, down to 20.
    text->wrap = false;
    text->bestFit = true;
    text->minFontSize = 20;
    text->shadowColor = theme::TEXT_SHADOW;
    text->shadowOffset = {0.0f, -4.0f};

    auto* button = root->AddComponent<Button>();
    // The press tint goes to the face, while the lip keeps its colour.
    button->targetGraphic = face;
    return button;
}

Button* CreateIconButton(Transform* parent, const std::string& name, SpritePtr icon, ButtonStyle style,
                         float d) {
    Image* lip = CreateImage(parent, name, GetSprite(SpriteId::Circle), ButtonLipColor(style), {d, d});
    lip->shadowColor = theme::SHADOW;
    lip->shadowSpread = 8.0f;
    lip->shadowOffset = {0.0f, -6.0f};
    SceneObject* root = lip->gameObject();
    SceneObject* faceObj = CreateUiObject("Face", root->transform());
    // The lip grows with the diameter here instead of using the theme's fixed height: 100 units
    // across leave 7 showing.
    Inset(faceObj, 0.0f, d * 0.07f, 0.0f, 0.0f);
    auto* face = faceObj->AddComponent<Image>();
    face->sprite = GetSprite(SpriteId::Circle);
    face->color = ButtonFaceColor(style);
    face->raycastTarget = false;
    Image* ic =
        CreateImage(faceObj->transform(), "Icon", std::move(icon), glm::vec4(1.0f), {d * 0.62f, d * 0.62f});
    ic->raycastTarget = false;
    auto* button = root->AddComponent<Button>();
    button->targetGraphic = face;
    return button;
}

Slider* CreateSlider(Transform* parent, const std::string& name, glm::vec2 size) {
    SceneObject* root = CreateUiObject(name, parent);
    Centered(root, size);
    const float h = size.y;

    Image* track = CreateImage(root->transform(), "Background", GetSprite(SpriteId::RoundedPanel),
                               theme::PANEL_INNER, size);
    // The track takes the middle 40% of the height, 32 units of an 80 unit slider. Its size delta
    // has to be cleared, since with stretched anchors it would be added on top of that span.
    GetRect(track->gameObject())->SetAnchors({0.0f, 0.3f}, {1.0f, 0.7f});
    GetRect(track->gameObject())->SetSizeDelta({0.0f, 0.0f});
    track->cornerScale = 0.5f;

    SceneObject* fillArea = CreateUiObject("Fill Area", root->transform());
    Inset(fillArea, 0.0f, 0.0f, 0.0f, 0.0f)->SetAnchors({0.0f, 0.3f}, {1.0f, 0.7f});
    Image* fill =
        CreateImage(fillArea->transform(), "Fill", GetSprite(SpriteId::RoundedPanel), theme::GREEN, size);
    fill->cornerScale = 0.5f;
    fill->raycastTarget = false;
    RectTransform* frt = fill->rectTransform();
    frt->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    // A pivot on the left edge keeps that edge in place when the width changes.
    frt->SetPivot({0.0f, 0.5f});
    frt->SetSizeDelta({h * 0.2f, 0.0f});  // at 0 the fill still shows a rounded stub under the handle
    frt->SetAnchoredPosition({0.0f, 0.0f});

    SceneObject* slideArea = CreateUiObject("Handle Slide Area", root->transform());
    // Insetting by half the height keeps the handle's centre off the ends. On a 600 by 80 slider
    // it travels from 40 to 560, and the handle, 88 across, reaches 4 units past either end.
    Inset(slideArea, h * 0.5f, 0.0f, h * 0.5f, 0.0f);
    Image* handle = CreateImage(slideArea->transform(), "Handle", GetSprite(SpriteId::Circle), theme::TEXT,
                                {h * 1.1f, h * 1.1f});
    handle->shadowColor = theme::SHADOW;
    handle->shadowSpread = 4.0f;
    handle->shadowOffset = {0.0f, -4.0f};
    Image* dot = CreateImage(handle->gameObject()->transform(), "Dot", GetSprite(SpriteId::Circle),
                             theme::GREEN, {h * 0.45f, h * 0.45f});
    dot->raycastTarget = false;

    auto* slider = root->AddComponent<Slider>();
    slider->fillRect = frt;
    slider->handleRect = handle->rectTransform();
    slider->targetGraphic = handle;
    // Comes after the rectangles are assigned, so the starting value has parts to act on.
    slider->SetValueWithoutNotify(0.0f);
    return slider;
}

Scrollbar* CreateScrollbar(Transform* parent, const std::string& name, glm::vec2 size,
                           ScrollbarDirection direction) {
    Image* bg = CreateImage(parent, name, GetSprite(SpriteId::RoundedPanel), theme::PANEL_INNER, size);
    // Uses the shorter side, so horizontal and vertical bars of equal thickness get equal corners:
    // 24 units give 0.3.
    bg->cornerScale = std::min(size.x, size.y) / 80.0f;
    SceneObject* root = bg->gameObject();
    SceneObject* area = CreateUiObject("Sliding Area", root->transform());
    Inset(area, 5.0f, 5.0f, 5.0f, 5.0f);
    Image* handle =
        CreateImage(area->transform(), "Handle", GetSprite(SpriteId::RoundedPanel), theme::TEXT_MUTED, size);
    handle->cornerScale = bg->cornerScale * 0.8f;
    handle->raycastTarget = false;
    // Clears the size passed at creation, so the handle is as large as the span between its
    // anchors, without extra.
    handle->rectTransform()->SetSizeDelta(glm::vec2(0.0f));
    auto* bar = root->AddComponent<Scrollbar>();
    bar->direction = direction;
    bar->handleRect = handle->rectTransform();
    bar->targetGraphic = handle;
    bar->SetValueWithoutNotify(0.0f);
    return bar;
}

void ProgressBar::SetProgress(float t) {
    // A NaN would pass through std::clamp, because its comparisons are false; infinities do clamp,
    // to 0 or 1.
    if (std::isnan(t)) return;  // keeps the last progress rather than a NaN-sized fill
    m_progress = std::clamp(t, 0.0f, 1.0f);
    // The fill's size delta is zero, so the anchor alone sets its width: 0.25 on an inner track of
    // 400 units gives 100. If the fill is gone, the progress is still stored.
    if (RectTransform* f = fill.Get()) f->SetAnchorMax({m_progress, 1.0f});
}

ProgressBar* CreateProgressBar(Transform* parent, const std::string& name, glm::vec2 size,
                               glm::vec4 fillColor) {
    Image* track = CreateImage(parent, name, GetSprite(SpriteId::RoundedPanel), theme::PANEL_INNER, size);
    track->cornerScale = std::min(1.0f, size.y / 64.0f);
    SceneObject* area = CreateUiObject("Fill Area", track->gameObject()->transform());
    // The margin is 12% of the height but at least 4 units: a bar 50 high gets 6, one 20 high gets
    // 4 instead of 2.4.
    const float pad = std::max(4.0f, size.y * 0.12f);
    Inset(area, pad, pad, pad, pad);
    Image* fill = CreateImage(area->transform(), "Fill", GetSprite(SpriteId::RoundedPanel), fillColor, size);
    fill->cornerScale = track->cornerScale * 0.8f;
    fill->raycastTarget = false;
    RectTransform* frt = fill->rectTransform();
    frt->SetPivot({0.0f, 0.5f});
    frt->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    // Any width left here would be added to the progress and keep an empty bar from looking empty.
    frt->SetSizeDelta({0.0f, 0.0f});
    frt->SetAnchoredPosition({0.0f, 0.0f});
    // As a child of the fill, the gloss stretches and shrinks with the progress.
    Image* gloss =
        CreateImage(frt, "Gloss", GetSprite(SpriteId::RoundedPanel), {1.0f, 1.0f, 1.0f, 0.22f}, size);
    Inset(gloss->gameObject(), 6.0f, 0.0f, 6.0f, 4.0f)->SetAnchors({0.0f, 0.55f}, {1.0f, 1.0f});
    gloss->cornerScale = fill->cornerScale * 0.5f;
    gloss->raycastTarget = false;
    auto* bar = track->gameObject()->AddComponent<ProgressBar>();
    bar->fill = frt;
    // Needs the fill assigned above; it puts the rectangle and the stored progress at the same
    // starting point.
    bar->SetProgress(0.0f);
    return bar;
}

ScrollRect* CreateScrollView(Transform* parent, const std::string& name, glm::vec2 size, bool horizontal,
                             bool vertical) {
    Image* bg = CreatePanel(parent, name, theme::PANEL_INNER, size, false);
    SceneObject* root = bg->gameObject();
    root->AddComponent<RectMask>();
    SceneObject* content = CreateUiObject("Content", root->transform());
    RectTransform* crt = GetRect(content);
    // Anchors and pivot share the top left corner, so enlarging the content extends it right and
    // down while its beginning stays in view.
    crt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    crt->SetPivot({0.0f, 1.0f});
    // The content starts as large as the viewport; whoever adds more than fits has to enlarge it
    // to have something to scroll.
    crt->SetSizeDelta(size);
    crt->SetAnchoredPosition({0.0f, 0.0f});
    auto* scroll = root->AddComponent<ScrollRect>();
    scroll->content = crt;
    scroll->horizontal = horizontal;
    scroll->vertical = vertical;
    return scroll;
}

}  // namespace game::ui
