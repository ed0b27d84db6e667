/*
 * Builds the settings panel's object tree in code and registers the builder as a resource
 * template. The window is laid out from top to bottom with a running `y`, measured down from its
 * top edge, so a change to one step moves everything below it except the back button, which hangs
 * from the bottom. Small helpers create localized texts, icons and two-button switches; the
 * builder stores the controls in SettingsPanel's fields and connects their events to its methods.
 * Saved settings are not read here: the controls get only a starting state.
 */
#include "game/content/SettingsPanelTemplate.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/ui/Widgets.h"
#include "game/locale/TextLocalization.h"
#include "game/ui/GUIManager.h"
#include "game/ui/Icons.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/SettingsPanelIcons.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game {
namespace {

namespace eu = engine::ui;
namespace gu = game::ui;
namespace theme = game::ui::theme;
using engine::SceneObject;
using engine::Transform;

// Sizes in canvas units of the 1080 x 1920 reference canvas.
constexpr glm::vec2 WINDOW_SIZE{960.0f, 1560.0f};
// The first row starts 110 below the header, so a taller header pushes all the rows down towards
// the back button. The last row's switch ends at -1286 and the back button starts at -1370, which
// leaves 84 units to spare.
constexpr float HEADER_HEIGHT = 150.0f;
constexpr glm::vec2 SWITCH_SIZE{260.0f, 112.0f};
constexpr float ICON_SIZE = 104.0f;
// With the window 960 wide this leaves a margin of 80. Centre-anchored items need half their width
// added: an icon's centre is -400 + 52 = -348.
constexpr float LEFT = -400.0f;  // left edge of a row's content, from the window's centre
// The sensitivity the slider offers: from half to twice the default steering.
constexpr float SENSITIVITY_MIN = 0.5f;
// The slider's midpoint is not the default: with this range 1.0 sits a third of the way along,
// (1.0 - 0.5) / 1.5.
constexpr float SENSITIVITY_MAX = 2.0f;

// Both anchors go to the same point, so the element keeps its own size instead of stretching with
// the parent, and `pos` is a plain offset from that point.
void Place(engine::Component* c, glm::vec2 anchor, glm::vec2 pos) {
    eu::RectTransform* rt = eu::GetRect(c->gameObject());
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
}

// The text is created empty and gets its content from the key through TextLocalization. Wrapping
// is off and best fit is on, so a long translation shrinks to fit its box on one line rather than
// spilling into the next row.
eu::Text* LocalizedText(Transform* parent, const std::string& name, const std::string& key, float size,
                        glm::vec4 color, glm::vec2 box, eu::TextAnchor align, bool bold,
                        bool uppercase = false) {
    eu::Text* t = eu::CreateText(parent, name, "", static_cast<int>(size), color, box, align, bold);
    t->shadowColor = theme::TEXT_SHADOW;
    t->wrap = false;
    t->bestFit = true;
    auto* loc = t->gameObject()->AddComponent<TextLocalization>();
    loc->key = key;
    loc->uppercase = uppercase;
    return t;
}

// A button whose label is the text of a locale key.
eu::Button* LocalizedButton(Transform* parent, const std::string& name, const std::string& key,
                            gu::ButtonStyle style, glm::vec2 size) {
    eu::Button* b = gu::CreateButton(parent, name, "", style, size);
    // The localizer has to sit on the object that holds the text, which is a child of the button.
    // A button without a text child is returned as it is, with no label.
    if (auto* label = b->gameObject()->GetComponentInChildren<eu::Text>()) {
        auto* loc = label->gameObject()->AddComponent<TextLocalization>();
        loc->key = key;
        loc->uppercase = true;
    }
    return b;
}

// The white tint leaves the sprite's own colours unchanged, and the aspect is kept so that a
// sprite that isn't square isn't stretched into the square box. `pos` is the icon's centre,
// measured from the parent's top centre.
eu::Image* Icon(Transform* parent, const std::string& name, eu::SpritePtr sprite, glm::vec2 pos) {
    eu::Image* img =
        eu::CreateImage(parent, name, std::move(sprite), glm::vec4(1.0f), {ICON_SIZE, ICON_SIZE});
    img->preserveAspect = true;
    img->raycastTarget = false;
    Place(img, {0.5f, 1.0f}, pos);
    return img;
}

// A switch of two buttons at `pos`: `activeKey` shows in the active state, `passiveKey` in the
// passive one. Each button flips the switch (its own listener) and tells the panel the new state.
DoubleButton* Switch(Transform* parent, const std::string& name, glm::vec2 pos, const std::string& activeKey,
                     gu::ButtonStyle activeStyle, const std::string& passiveKey,
                     gu::ButtonStyle passiveStyle) {
    SceneObject* o = eu::CreateUiObject(name, parent);
    eu::GetRect(o)->SetSizeDelta(SWITCH_SIZE);
    Place(o->transform(), {0.5f, 1.0f}, pos);
    // Both buttons fill the same rectangle, so DoubleButton has to show one at a time; it gets
    // both through these two fields.
    auto* sw = o->AddComponent<DoubleButton>();
    sw->activeStateButton =
        LocalizedButton(o->transform(), "ActiveState", activeKey, activeStyle, SWITCH_SIZE);
    sw->passiveStateButton =
        LocalizedButton(o->transform(), "PassiveState", passiveKey, passiveStyle, SWITCH_SIZE);
    return sw;
}

// One vibration row: the icon (dimmed while the vibration is off), the label and the on/off switch.
DoubleButton* VibrationRow(Transform* window, SettingsPanel* panel, const std::string& name,
                           eu::SpritePtr icon, const std::string& key, float y,
                           void (SettingsPanel::*set)(bool)) {
    eu::Image* img = Icon(window, name + "Icon", std::move(icon), {LEFT + ICON_SIZE * 0.5f, y});
    // The dark disc is a child of the icon, so it moves with it and lies over it. At 120 across it
    // reaches 8 units past the 104 icon on each side and covers its corners better than a disc of
    // equal size would.
    eu::Image* off = eu::CreateImage(img->transform(), "Off", eu::GetSprite(eu::SpriteId::Circle),
                                     theme::Rgb(0x141A33, 0.6f), {ICON_SIZE + 16.0f, ICON_SIZE + 16.0f});
    off->raycastTarget = false;
    eu::Text* label = LocalizedText(window, name + "Label", key, theme::FONT_BODY, theme::TEXT,
                                    {400.0f, 90.0f}, eu::TextAnchor::MiddleLeft, true);
    // The terms are the left edge, the icon, a gap of 30 and half the label's width of 400, which
    // gives -66. The label then ends at 134, just short of the switch, which starts at 150.
    Place(label, {0.5f, 1.0f}, {LEFT + ICON_SIZE + 30.0f + 200.0f, y});
    DoubleButton* sw = Switch(window, name + "Buttons", {280.0f, y}, "settings_on", gu::ButtonStyle::Green,
                              "settings_off", gu::ButtonStyle::Grey);
    // Tying the disc to the passive state lets the switch dim the icon by itself, with no extra
    // call from the panel.
    sw->additionalPassiveObjects = {off->gameObject()};
    // The button on screen shows the current state, so a press asks for the opposite one: pressing
    // "on" sends false and pressing "off" sends true. Swapping the values would make each press
    // confirm the state it should leave.
    sw->activeStateButton->onClick.Add(panel, [panel, set] { (panel->*set)(false); });
    sw->passiveStateButton->onClick.Add(panel, [panel, set] { (panel->*set)(true); });
    return sw;
}

// Creates the panel component before the controls, because their listeners and fields refer to it.
SceneObject* BuildSettingsPanel(engine::Engine&) {
    SceneObject* root = eu::CreateUiObject("SettingsPanel");
    eu::GetRect(root)->StretchToParent();
    // The 100 x 100 size is only a start value; the stretch on the next line makes the dim cover
    // the whole root.
    eu::Image* dim =
        eu::CreateImage(root->transform(), "Dim", nullptr, theme::Rgb(0x05081A, 0.7f), {100.0f, 100.0f});
    dim->rectTransform()->StretchToParent();
    dim->raycastTarget = true;  // nothing behind the panel takes a press
    auto* panel = root->AddComponent<SettingsPanel>();
    panel->canReceiveGlobalBackButtonClick = true;

    eu::Image* window = gu::CreatePanel(root->transform(), "Window", theme::PANEL, WINDOW_SIZE);
    window->raycastTarget = true;
    Transform* w = window->transform();
    eu::Image* header =
        gu::CreatePanel(w, "Header", theme::PANEL_HEADER, {WINDOW_SIZE.x, HEADER_HEIGHT}, false);
    header->raycastTarget = false;
    Place(header, {0.5f, 1.0f}, {0.0f, -HEADER_HEIGHT * 0.5f});
    eu::Text* title = LocalizedText(header->transform(), "Title", "settings_header", theme::FONT_TITLE,
                                    theme::TEXT, {WINDOW_SIZE.x - 80.0f, HEADER_HEIGHT - 20.0f},
                                    eu::TextAnchor::MiddleCenter, true, true);
    title->shadowOffset = {0.0f, -6.0f};

    // Steering sensitivity: a heading and the slider under it.
    float y = -HEADER_HEIGHT - 110.0f;
    Icon(w, "SensitivityIcon", gu::GetSettingsIcon(gu::SettingsIcon::SteeringWheel),
         {LEFT + ICON_SIZE * 0.5f, y});
    Place(LocalizedText(w, "SensitivityLabel", "settings_sensitivity", theme::FONT_HEADER, theme::TEXT,
                        {680.0f, 90.0f}, eu::TextAnchor::MiddleLeft, true),
          {0.5f, 1.0f}, {LEFT + ICON_SIZE + 30.0f + 340.0f, y});
    y -= 130.0f;
    eu::Slider* slider = gu::CreateSlider(w, "SensitivitySlider", {800.0f, 90.0f});
    Place(slider, {0.5f, 1.0f}, {0.0f, y});
    slider->SetRange(SENSITIVITY_MIN, SENSITIVITY_MAX);
    // Set after the range, so that 1.0 is checked against the right limits, and without notifying,
    // so that building the panel doesn't count as a change made by the player.
    slider->SetValueWithoutNotify(1.0f);
    slider->onValueChanged.Add(panel, &SettingsPanel::OnSensitivitySliderUpdate);
    panel->sensitivitySlider = slider;
    y -= 80.0f;
    // The two captions line up with the ends of the 800 wide slider: this one starts at -400, and
    // the right-aligned one ends at 400.
    Place(LocalizedText(w, "SlowLabel", "settings_sensitivity_low", theme::FONT_SMALL, theme::TEXT_MUTED,
                        {300.0f, 60.0f}, eu::TextAnchor::MiddleLeft, false),
          {0.5f, 1.0f}, {-250.0f, y});
    Place(LocalizedText(w, "FastLabel", "settings_sensitivity_high", theme::FONT_SMALL, theme::TEXT_MUTED,
                        {300.0f, 60.0f}, eu::TextAnchor::MiddleRight, false),
          {0.5f, 1.0f}, {250.0f, y});

    // Graphics quality: the switch shows the current level; its active state is low quality.
    y -= 150.0f;
    Icon(w, "QualityIcon", gu::GetSettingsIcon(gu::SettingsIcon::Picture), {LEFT + ICON_SIZE * 0.5f, y});
    Place(LocalizedText(w, "QualityLabel", "settings_graphics", theme::FONT_HEADER, theme::TEXT,
                        {400.0f, 90.0f}, eu::TextAnchor::MiddleLeft, true),
          {0.5f, 1.0f}, {LEFT + ICON_SIZE + 30.0f + 200.0f, y});
    DoubleButton* quality = Switch(w, "QualityButtons", {280.0f, y}, "settings_quality_low",
                                   gu::ButtonStyle::Grey, "settings_quality_high", gu::ButtonStyle::Blue);
    // The handlers look crossed but follow the rule of the vibration rows: the active button reads
    // "low", so pressing it asks for high quality, and the passive one asks for low.
    quality->activeStateButton->onClick.Add(panel, &SettingsPanel::OnSetHighQualbuttonClick);
    quality->passiveStateButton->onClick.Add(panel, &SettingsPanel::OnSetLowQualButtonClick);
    panel->qualityButtons = quality;

    // Vibration: a heading, then one row per kind of hit.
    y -= 180.0f;
    Icon(w, "VibrationIcon", gu::GetSettingsIcon(gu::SettingsIcon::Vibration), {LEFT + ICON_SIZE * 0.5f, y});
    Place(LocalizedText(w, "VibrationLabel", "settings_vibration", theme::FONT_HEADER, theme::TEXT,
                        {680.0f, 90.0f}, eu::TextAnchor::MiddleLeft, true),
          {0.5f, 1.0f}, {LEFT + ICON_SIZE + 30.0f + 340.0f, y});
    eu::Image* rule = eu::CreateImage(w, "Rule", nullptr, theme::Rgb(0xFFFFFF, 0.15f), {820.0f, 4.0f});
    rule->raycastTarget = false;
    Place(rule, {0.5f, 1.0f}, {0.0f, y - 70.0f});
    // The rows end up at -950, -1090 and -1230. Each step of 140 leaves 20 units between the 120
    // high discs of neighbouring icons.
    y -= 150.0f;
    panel->vibrateOnZombiesButtons =
        VibrationRow(w, panel, "Zombies", gu::GetIcon(gu::Icon::Zombie), "settings_vibrate_zombies", y,
                     &SettingsPanel::SetVibrationForZombies);
    y -= 140.0f;
    panel->vibrateOnCarsButtons =
        VibrationRow(w, panel, "Cars", gu::GetSettingsIcon(gu::SettingsIcon::Car), "settings_vibrate_cars", y,
                     &SettingsPanel::SetVibrationForCars);
    y -= 140.0f;
    panel->vibrateOnObstaclesButtons =
        VibrationRow(w, panel, "Obstacles", gu::GetSettingsIcon(gu::SettingsIcon::Obstacle),
                     "settings_vibrate_obstacles", y, &SettingsPanel::SetVibrationForObstacles);

    // Back: the press bounce plays, then the panel saves and closes.
    eu::Button* back =
        LocalizedButton(w, "BackButton", "common_back", gu::ButtonStyle::Green, {420.0f, 140.0f});
    Place(back, {0.5f, 0.0f}, {0.0f, 120.0f});
    engine::Ref<eu::RectTransform> backRect = eu::GetRect(back->gameObject());
    // One listener makes both calls so that their order is fixed: the bounce starts before the
    // panel handles the press. The rectangle is captured as a Ref and resolved at the time of the
    // click.
    back->onClick.Add(panel, [panel, backRect] {
        panel->PlayButtonPressAnimation(backRect.Get());
        panel->OnBackButtonClick();
    });

    root->SetActive(false);
    return root;
}

}  // namespace

// The path prefix and "SettingsPanel" together form the key under which the template is found. The
// builder is only handed over here, not run.
void RegisterSettingsPanelTemplate() {
    engine::Resources::RegisterTemplate(std::string(GUIManager::GUI_PANELS_RESOURCES_PATH) + "SettingsPanel",
                                        BuildSettingsPanel);
}

}  // namespace game
