#pragma once
// Small building blocks shared by the garage, HUD and results templates: placing on an anchor, a
// text (plain or localized), a button with a localized label, a full-screen panel root with the
// safe area inside it. Sizes are canvas units of the 1080 x 1920 reference canvas.

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/locale/TextLocalization.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"
#include "game/ui/widgets/SafeAreaFromFullScreenSetter.h"

namespace game::kit {

namespace eu = engine::ui;
namespace gu = game::ui;
namespace theme = game::ui::theme;

inline eu::RectTransform* Place(engine::Component* c, glm::vec2 anchor, glm::vec2 pos) {
    eu::RectTransform* rt = eu::GetRect(c->gameObject());
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
    return rt;
}
inline eu::RectTransform* Place(engine::SceneObject* o, glm::vec2 anchor, glm::vec2 pos) {
    return Place(o->transform(), anchor, pos);
}

inline eu::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text,
                       float size, glm::vec2 box, glm::vec4 color = theme::TEXT, bool bold = true,
                       eu::TextAnchor align = eu::TextAnchor::MiddleCenter) {
    eu::Text* t = eu::CreateText(parent, name, text, static_cast<int>(size), color, box, align, bold);
    t->shadowColor = theme::TEXT_SHADOW;
    t->wrap = false;
    t->bestFit = true;
    return t;
}

inline eu::Text* LocLabel(engine::Transform* parent, const std::string& name, const std::string& key,
                          float size, glm::vec2 box, glm::vec4 color = theme::TEXT, bool uppercase = false,
                          eu::TextAnchor align = eu::TextAnchor::MiddleCenter) {
    eu::Text* t = Label(parent, name, "", size, box, color, true, align);
    auto* loc = t->gameObject()->AddComponent<TextLocalization>();
    loc->key = key;
    loc->uppercase = uppercase;
    return t;
}

// A button whose label shows a locale key (empty key: the label is left for the code to fill).
inline eu::Button* LocButton(engine::Transform* parent, const std::string& name, const std::string& key,
                             gu::ButtonStyle style, glm::vec2 size, eu::SpritePtr icon = nullptr) {
    eu::Button* b = gu::CreateButton(parent, name, "", style, size, std::move(icon));
    if (key.empty()) return b;
    if (auto* label = b->gameObject()->GetComponentInChildren<eu::Text>()) {
        auto* loc = label->gameObject()->AddComponent<TextLocalization>();
        loc->key = key;
        loc->uppercase = true;
    }
    return b;
}

// The text of a button made by CreateButton.
inline eu::Text* ButtonLabel(eu::Button* b) {
    return b->gameObject()->GetComponentInChildren<eu::Text>();
}

// A full-screen root, stored inactive.
// A square icon that keeps its proportions and lets presses through to what lies under it.
inline eu::Image* IconImage(engine::Transform* parent, const std::string& name, gu::Icon icon, float size) {
    eu::Image* img = eu::CreateImage(parent, name, gu::GetIcon(icon), glm::vec4(1.0f), {size, size});
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

inline engine::SceneObject* Root(const std::string& name) {
    engine::SceneObject* root = eu::CreateUiObject(name);
    eu::GetRect(root)->StretchToParent();
    return root;
}

// A darkening layer over the whole screen; `blocking` stops presses reaching what is behind.
inline void Dim(engine::SceneObject* root, float alpha, bool blocking) {
    eu::Image* dim =
        eu::CreateImage(root->transform(), "Dim", nullptr, theme::Rgb(0x05081A, alpha), {100.0f, 100.0f});
    dim->rectTransform()->StretchToParent();
    dim->raycastTarget = blocking;
}

// The screen's safe area under `root`: everything that must stay clear of a notch goes in it.
inline engine::Transform* SafeArea(engine::SceneObject* root) {
    engine::SceneObject* o = eu::CreateUiObject("SafeArea", root->transform());
    eu::GetRect(o)->StretchToParent();
    o->AddComponent<SafeAreaFromFullScreenSetter>();
    return o->transform();
}

}  // namespace game::kit
