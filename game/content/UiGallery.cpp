/*
 * Builds one scene that shows the UI kit's widgets on a single canvas, at fixed places laid out
 * for a width of 1080 units. BuildGallery makes the backdrop, then the controller, then one
 * section after another from top to bottom. The section builders that have live parts store those
 * widgets in the controller's fields. Once the scene runs, the controller subscribes to the slider
 * and the play button in Start, moves the progress bar in Update and draws an immediate-mode
 * button in OnGUI.
 */
#include "game/content/UiGallery.h"

#include <cmath>
#include <string>

#include <SDL2/SDL_video.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "game/ui/Icons.h"
#include "game/ui/LoadingScreenLook.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game {
namespace {

using namespace engine;
using namespace engine::ui;
using namespace game::ui;

// Drives the gallery's live parts: the slider read-out, the animated progress bar, the click
// counter and the immediate-mode button.
class GalleryController : public Component {
public:
    // The Build functions fill these references after the component is added. Each use tests its
    // reference first, so a section can be left out of the gallery without breaking the rest.
    Ref<Slider> slider;
    Ref<Text> sliderText;
    Ref<ProgressBar> progress;
    Ref<Text> progressText;
    Ref<Text> clicksText;
    Ref<Button> playButton;
    int clicks = 0;
    bool logsOpen = false;

    void Start() override {
        if (slider) {
            slider->onValueChanged.AddUnique(this, &GalleryController::OnSlider);
            // The slider got its value without a notification and its read-out was created empty,
            // so the handler is called once by hand. With the starting value 0.5 the label reads
            // "0.50" before anyone drags.
            OnSlider(slider->value());
        }
        if (playButton) playButton->onClick.AddUnique(this, &GalleryController::OnPlay);
    }
    void OnDestroy() override {
        // Both handlers are bound to this component, so they are taken off before it goes;
        // otherwise a later event could call into a destroyed object.
        if (slider) slider->onValueChanged.Remove(this, &GalleryController::OnSlider);
        if (playButton) playButton->onClick.Remove(this, &GalleryController::OnPlay);
    }
    void Update() override {
        // Fills over four seconds and starts again; the first frames show it partly filled.
        const float t = std::fmod(0.62f + Time::unscaledTime() * 0.25f, 1.0f);
        // At time 0 the bar stands at 62%, and it first wraps to empty after 0.38 / 0.25 = 1.52
        // seconds. The remainder stays below 1 and the percentage is cut to an integer, so the
        // label goes from 99% to 0% and never reads 100%.
        if (progress) progress->SetProgress(t);
        if (progressText) progressText->SetText(fmt::format("{}%", static_cast<int>(t * 100.0f)));
    }
    void OnGUI() override {
        // Immediate-mode rectangles are screen pixels from the top left; this one is placed left of
        // the title, following the canvas scale so it stays clear of the panels on any screen.
        const Canvas* canvas = GetComponent<Canvas>();
        // The canvas is looked up on this same object, which is why BuildGallery adds the
        // controller there. Without a canvas or a current UI system there is no scale or screen
        // size to place the button by, so nothing is drawn.
        UiSystem* ui = UiSystem::Current();
        if (!canvas || !ui) return;
        const float s = canvas->scaleFactor();
        // The left edge of a 1080-unit column centred on the screen. On a screen 1080 pixels wide
        // with scale 0.5 the column is 540 pixels wide and starts at 270, so the button's left
        // edge is at 270 + 14 = 284. On a screen narrower than the scaled column this is negative.
        const float left = (ui->screenSize().x - 1080.0f * s) * 0.5f;
        if (GUI::Button({left + 28.0f * s, 165.0f * s, 190.0f * s, 76.0f * s}, "LOGS")) logsOpen = !logsOpen;
    }

private:
    void OnSlider(float v) {
        if (sliderText) sliderText->SetText(fmt::format("{:.2f}", v));
    }
    void OnPlay() {
        ++clicks;
        // The first press replaces the hint that BuildListAndTexts put in this label.
        if (clicksText) clicksText->SetText(fmt::format("PLAY PRESSED x{}", clicks));
    }
};

// A small road-at-dusk picture as a GL texture, standing in for a render texture; an empty
// texture (drawn white) when there is no GL context.
TexturePtr MakeDuskTexture() {
    auto tex = std::make_shared<Texture>();
    // The size is set before the context check, so the texture returned without GL still reports
    // 128 by 80.
    tex->width = 128;
    tex->height = 80;
    // GL calls need a context that is current on this thread, so the pixels are neither computed
    // nor uploaded without one.
    if (!SDL_GL_GetCurrentContext()) return tex;
    // Four bytes per pixel, 128 * 80 * 4 = 40960 in all, with no padding between rows.
    std::vector<std::uint8_t> px(static_cast<size_t>(tex->width) * tex->height * 4);
    for (int y = 0; y < tex->height; ++y)
        for (int x = 0; x < tex->width; ++x) {
            // v reaches exactly 0 and 1 on the outer rows, while u is taken at pixel centres. That
            // keeps the picture symmetric: columns 63 and 64 lie equally far from the middle at
            // 0.5.
            const float v = y / float(tex->height - 1), u = (x + 0.5f) / tex->width;  // v = 0 at the bottom
            // Above the horizon at 0.45 the sky blends from orange to purple. Dividing by 0.55
            // stretches the rest of the height to the range 0 to 1, so the top row gets the full
            // purple. The ground below is one flat colour.
            glm::vec4 c = v > 0.45f
                              ? glm::mix(theme::Rgb(0xFF8A3D), theme::Rgb(0x4B2C82), (v - 0.45f) / 0.55f)
                              : theme::Rgb(0x1C2235);
            // Half the road's width as a share of the picture: 0.06 at the horizon and 0.06 +
            // 0.405 = 0.465 on the bottom row, where the road spans u from 0.035 to 0.965. It is
            // still positive a little above the horizon, so the test of v below is what keeps the
            // road out of the sky.
            const float half = 0.06f + (0.45f - v) * 0.9f;  // the road narrows towards the horizon
            if (v <= 0.45f && std::abs(u - 0.5f) < half) {
                c = theme::Rgb(0x3A3F55);
                // The centre line takes 6% of the road's width, so it narrows along with the road.
                // v * 20 modulo 2 makes dashes: gold for v from 0 to 0.05, road colour from 0.05
                // to 0.1, and so on.
                if (std::abs(u - 0.5f) < half * 0.06f && std::fmod(v * 20.0f, 2.0f) < 1.0f) c = theme::GOLD;
            }
            // The cast drops the fraction and relies on channels between 0 and 1, since converting
            // a float outside the byte's range is undefined.
            for (int k = 0; k < 4; ++k)
                px[(static_cast<size_t>(y) * tex->width + x) * 4 + k] = std::uint8_t(c[k] * 255.0f);
        }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Tells GL that rows follow each other without padding. This is context state and stays set
    // after the function returns, as does the texture binding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px.data());
    // GL's default minifying filter expects mipmaps. Only level 0 is uploaded, so without this
    // line the texture would be incomplete and would not show its picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    tex->glId = id;
    return tex;
}

// Both anchors go to the same point of the parent, so the widget keeps its own size instead of
// stretching. The position is an offset from that point with y upwards: anchor {1, 1} with {-100,
// -120} is 100 units left of and 120 below the top right corner.
RectTransform* Place(Component* c, glm::vec2 anchor, glm::vec2 pos) {
    RectTransform* rt = GetRect(c->gameObject());
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// A panel with a header strip and its title, placed from the top of the canvas.
Image* Section(Transform* root, const std::string& title, float top, float height) {
    Image* panel = CreatePanel(root, title, theme::PANEL, {1000.0f, height});
    // The position is that of the panel's centre, so half the height is added to the top. BUTTONS,
    // with top 250 and height 430, is centred at -465 and ends at 680, which leaves 30 units
    // before the next section at 710. The later sections keep the same gap, so changing one height
    // means moving all the sections below it.
    Place(panel, {0.5f, 1.0f}, {0.0f, -top - height * 0.5f});
    Text* t = CreateText(panel->transform(), "Header", title, 40, theme::TEXT_MUTED, {920.0f, 60.0f},
                         TextAnchor::MiddleLeft, true);
    // The title covers the strip from 14 to 74 units below the panel's top, so a section's content
    // has to start below that.
    Place(t, {0.5f, 1.0f}, {0.0f, -44.0f});
    return panel;
}

void BuildTopBar(Transform* root) {
    Image* bar = CreatePanel(root, "TopBar", theme::PANEL_INNER, {1040.0f, 130.0f});
    Place(bar, {0.5f, 1.0f}, {0.0f, -85.0f});
    Transform* t = bar->transform();
    struct Counter {
        Icon icon;
        const char* value;
        float x;
    };
    // x is measured from the bar's middle. The pills cover -480 to -180 and -110 to 190; the
    // preview frame then starts at 220 and the settings button at 388, so a wider pill would run
    // into its neighbour.
    for (const Counter& c : {Counter{Icon::Coin, "12 500", -330.0f}, Counter{Icon::Gem, "340", 40.0f}}) {
        Image* pill = CreatePanel(t, "Counter", theme::BACKGROUND, {300.0f, 84.0f}, false);
        pill->cornerScale = 1.3f;
        Place(pill, {0.5f, 0.5f}, {c.x, 0.0f});
        Image* icon =
            CreateImage(pill->transform(), "Icon", GetIcon(c.icon), glm::vec4(1.0f), {104.0f, 104.0f});
        // The icon is larger than its pill on purpose of layout: it overhangs by 10 units above
        // and below and by 32 on the left, and ends 72 units into the pill. The value's box starts
        // at 78, just clear of it.
        Place(icon, {0.0f, 0.5f}, {20.0f, 0.0f});
        Text* v = CreateText(pill->transform(), "Value", c.value, 48, theme::TEXT, {200.0f, 84.0f},
                             TextAnchor::MiddleRight, true);
        Place(v, {1.0f, 0.5f}, {-122.0f, 0.0f});
    }
    // A raw image: any texture (here a generated one, in the game a camera's render texture).
    Image* frame = CreatePanel(t, "PreviewFrame", theme::TEXT, {150.0f, 100.0f}, false);
    frame->cornerScale = 0.35f;
    Place(frame, {0.5f, 0.5f}, {295.0f, 0.0f});
    SceneObject* rawObj = CreateUiObject("Preview", frame->transform());
    GetRect(rawObj)->StretchToParent();
    // The insets apply to the stretched rectangle, so they come after StretchToParent. Six units
    // on each side leave the frame visible as a border around a picture of 138 by 88.
    GetRect(rawObj)->SetOffsetMin({6.0f, 6.0f});
    GetRect(rawObj)->SetOffsetMax({-6.0f, -6.0f});
    auto* raw = rawObj->AddComponent<RawImage>();
    raw->texture = MakeDuskTexture();
    Button* settings = CreateIconButton(t, "Settings", GetIcon(Icon::Settings), ButtonStyle::Blue, 104.0f);
    Place(settings, {1.0f, 0.5f}, {-80.0f, 4.0f});
}

void BuildButtons(Transform* root, GalleryController* ctl) {
    Image* panel = Section(root, "BUTTONS", 250.0f, 430.0f);
    Transform* t = panel->transform();
    Button* play = CreateButton(t, "Play", "PLAY", ButtonStyle::Green, {440.0f, 150.0f}, GetIcon(Icon::Play));
    Place(play, {0.5f, 1.0f}, {-235.0f, -170.0f});
    Button* shop =
        CreateButton(t, "Shop", "SHOP", ButtonStyle::Yellow, {440.0f, 150.0f}, GetIcon(Icon::Trophy));
    Place(shop, {0.5f, 1.0f}, {235.0f, -170.0f});
    Button* ok = CreateButton(t, "Ok", "OK", ButtonStyle::Blue, {280.0f, 120.0f});
    // The lower row has three buttons of 280 at steps of 310 and the upper row two of 440 at 235
    // either side of the middle. Both leave gaps of 30 units.
    Place(ok, {0.5f, 1.0f}, {-310.0f, -335.0f});
    Button* quit = CreateButton(t, "Quit", "QUIT", ButtonStyle::Red, {280.0f, 120.0f});
    Place(quit, {0.5f, 1.0f}, {0.0f, -335.0f});
    Button* locked =
        CreateButton(t, "Locked", "LOCKED", ButtonStyle::Grey, {280.0f, 120.0f}, GetIcon(Icon::Lock));
    Place(locked, {0.5f, 1.0f}, {310.0f, -335.0f});
    // The grey style is only a look; this is what makes the button refuse presses.
    locked->SetInteractable(false);
    ctl->playButton = play;
}

void BuildSliders(Transform* root, GalleryController* ctl) {
    Image* panel = Section(root, "SLIDER AND PROGRESS", 710.0f, 330.0f);
    Transform* t = panel->transform();
    Text* label = CreateText(t, "SliderLabel", "SENSITIVITY", 40, theme::TEXT, {360.0f, 60.0f},
                             TextAnchor::MiddleLeft, true);
    Place(label, {0.0f, 1.0f}, {220.0f, -120.0f});
    Slider* slider = CreateSlider(t, "Slider", {400.0f, 56.0f});
    Place(slider, {0.0f, 1.0f}, {620.0f, -120.0f});
    // Nothing listens yet at this point. The controller reads this value in its Start and fills
    // the read-out from it.
    slider->SetValueWithoutNotify(0.5f);
    Text* value =
        CreateText(t, "SliderValue", "", 40, theme::GOLD, {120.0f, 60.0f}, TextAnchor::MiddleRight, true);
    Place(value, {1.0f, 1.0f}, {-100.0f, -120.0f});
    ProgressBar* bar = CreateProgressBar(t, "Progress", {760.0f, 64.0f}, theme::YELLOW);
    Place(bar, {0.0f, 1.0f}, {420.0f, -230.0f});
    // Right-aligned with the slider's read-out above it, 40 units in from the panel's edge.
    Text* pct = CreateText(t, "Percent", "", 44, theme::TEXT, {150.0f, 64.0f}, TextAnchor::MiddleRight, true);
    Place(pct, {1.0f, 1.0f}, {-115.0f, -230.0f});
    ctl->slider = slider;
    ctl->sliderText = value;
    ctl->progress = bar;
    ctl->progressText = pct;
}

void BuildSwatches(Transform* root) {
    Image* panel = Section(root, "SCROLL AREA", 1070.0f, 300.0f);
    Transform* t = panel->transform();
    ScrollRect* scroll = CreateScrollView(t, "Colors", {920.0f, 150.0f}, true, false);
    Place(scroll, {0.5f, 1.0f}, {0.0f, -165.0f});
    RectTransform* content = scroll->content.Get();
    auto* row = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // Left and right 20, top and bottom 15: the 120-unit swatches plus 30 fill the strip's height
    // of 150 exactly.
    row->padding = {20, 20, 15, 15};
    row->spacing = 24;
    row->childAlignment = TextAnchor::MiddleLeft;
    auto* fit = content->gameObject()->AddComponent<ContentSizeFitter>();
    // The content takes the width its row asks for: 12 swatches of 120, 11 gaps of 24 and 40 of
    // padding make 1744 units. That is wider than the view's 920, which gives the strip something
    // to scroll.
    fit->horizontalFit = FitMode::PreferredSize;
    const unsigned colors[] = {0xFF5252, 0xFF9F1C, 0xFFD23F, 0x3DD45C, 0x1FC8C8, 0x33A1FF,
                               0x7B61FF, 0xE056FD, 0xF5F5F5, 0x3A3F55, 0xA0522D, 0x00B894};
    // The count is written out here, so it has to change together with the colour array.
    for (int i = 0; i < 12; ++i) {
        Image* sw = CreatePanel(content, "Swatch", theme::Rgb(0xFFFFFF), {120.0f, 120.0f}, false);
        sw->cornerScale = 0.7f;
        Image* inner = CreateImage(sw->transform(), "Color", GetSprite(SpriteId::RoundedPanel),
                                   theme::Rgb(colors[i]), {104.0f, 104.0f});
        inner->cornerScale = 0.6f;
        inner->raycastTarget = false;
        // Puts a lock on every fourth swatch: indices 3, 7 and 11.
        if (i % 4 == 3) {
            Image* lock =
                CreateImage(sw->transform(), "Lock", GetIcon(Icon::Lock), glm::vec4(1.0f), {64.0f, 64.0f});
            lock->raycastTarget = false;
        }
    }
    Scrollbar* bar = CreateScrollbar(t, "Scrollbar", {920.0f, 30.0f});
    Place(bar, {0.5f, 1.0f}, {0.0f, -262.0f});
    // Ties the bar to the strip. The view ends 240 units below the panel's top and the bar starts
    // at 247, so they do not overlap.
    scroll->SetHorizontalScrollbar(bar);
}

void BuildIcons(Transform* root) {
    Image* panel = Section(root, "ICONS", 1400.0f, 220.0f);
    Transform* t = panel->transform();
    const Icon ids[] = {Icon::Coin,  Icon::Gem,  Icon::Zombie,   Icon::Shield, Icon::Magnet,
                        Icon::Crown, Icon::Lock, Icon::Settings, Icon::Trophy, Icon::Play};
    for (int i = 0; i < 10; ++i) {
        Image* bg =
            CreateImage(t, "IconBack", GetSprite(SpriteId::Circle), theme::PANEL_INNER, {88.0f, 88.0f});
        // Subtracting 4.5, the middle of the indices 0 to 9, centres the row: x runs from -432 to
        // 432. Steps of 96 leave 8 units between the discs. The height of 147 is halfway between
        // the header's end at 74 and the panel's bottom at 220.
        Place(bg, {0.5f, 1.0f}, {(i - 4.5f) * 96.0f, -147.0f});  // centred below the header
        Image* ic =
            CreateImage(bg->transform(), IconName(ids[i]), GetIcon(ids[i]), glm::vec4(1.0f), {80.0f, 80.0f});
        ic->raycastTarget = false;
    }
}

void BuildListAndTexts(Transform* root, GalleryController* ctl) {
    Image* panel = Section(root, "LIST AND TEXT", 1650.0f, 250.0f);
    Transform* t = panel->transform();
    ScrollRect* list = CreateScrollView(t, "List", {440.0f, 130.0f}, false, true);
    Place(list, {0.0f, 1.0f}, {260.0f, -150.0f});
    auto* col = list->content->gameObject()->AddComponent<VerticalLayoutGroup>();
    col->padding = {10, 10, 10, 10};
    col->spacing = 8;
    col->childControlWidth = true;
    col->childForceExpandWidth = true;
    // The group now sets the rows' width and height itself, so the size passed when a row is
    // created does not decide them.
    col->childControlHeight = true;
    auto* fit = list->content->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = FitMode::PreferredSize;
    const char* rows[] = {"1st  PLAYER", "2nd  BOT", "3rd  BOT", "4th  BOT", "5th  BOT"};
    for (int i = 0; i < 5; ++i) {
        Image* row = CreatePanel(list->content.Get(), "Row", i == 0 ? theme::PANEL_HEADER : theme::PANEL,
                                 {420.0f, 52.0f}, false);
        row->cornerScale = 0.4f;
        auto* le = row->gameObject()->AddComponent<LayoutElement>();
        // With the group controlling heights, this minimum is what keeps a row at 52 units. Five
        // rows, four gaps of 8 and 20 of padding make 312, more than the view's 130, so the list
        // scrolls.
        le->minHeight = 52.0f;
        Text* label = CreateText(row->transform(), "Label", rows[i], 32, theme::TEXT, {380.0f, 52.0f},
                                 TextAnchor::MiddleLeft, true);
        label->raycastTarget = false;
        if (i == 0) {
            Image* crown =
                CreateImage(row->transform(), "Crown", GetIcon(Icon::Crown), glm::vec4(1.0f), {44.0f, 44.0f});
            Place(crown, {1.0f, 0.5f}, {-34.0f, 0.0f});
        }
    }
    Text* ru = CreateText(t, "Cyrillic", "Привет, гонщик! Жми газ.", 32, theme::GOLD, {480.0f, 50.0f},
                          TextAnchor::MiddleLeft, true);
    ru->wrap = false;
    // Wrapping is off, so the line stays whole and its font size is fitted to the 480-unit box
    // instead.
    ru->bestFit = true;
    Place(ru, {1.0f, 1.0f}, {-260.0f, -105.0f});
    Text* clicks = CreateText(t, "Clicks", "Tap PLAY to count clicks; drag the colours and the list.", 30,
                              theme::TEXT_MUTED, {480.0f, 80.0f}, TextAnchor::UpperLeft, false);
    Place(clicks, {1.0f, 1.0f}, {-260.0f, -177.0f});
    ctl->clicksText = clicks;
}

void BuildGallery(Scene&) {
    Engine& engine = Engine::Get();
    Engine::ConstructionScope scope(engine);
    Canvas* canvas = CreateCanvas("GalleryCanvas");
    canvas->gameObject()->SetTag(MAIN_CANVAS_TAG);
    Transform* root = canvas->transform();
    Image* bg = CreateImage(root, "Background", nullptr, theme::BACKGROUND, {100.0f, 100.0f});
    // The stretch replaces the 100 by 100 size given above, so the backdrop follows the canvas on
    // any screen.
    bg->rectTransform()->StretchToParent();
    Image* glow =
        CreateImage(root, "Glow", GetSprite(SpriteId::Glow), theme::Rgb(0x2A3D8A, 0.8f), {2200.0f, 2200.0f});
    glow->raycastTarget = false;
    Place(glow, {0.5f, 0.75f}, {0.0f, 0.0f});

    // Added before the sections because their builders write into it, and on the canvas object
    // because OnGUI looks for the Canvas there.
    auto* ctl = canvas->gameObject()->AddComponent<GalleryController>();
    Text* title = CreateText(root, "Title", "UI GALLERY", 80, theme::TEXT, {1000.0f, 100.0f},
                             TextAnchor::MiddleCenter, true);
    title->shadowColor = theme::Rgb(0x000000, 0.45f);
    title->shadowOffset = {0.0f, -6.0f};
    // The title's box covers 150 to 250 units from the top, exactly the space between the top
    // bar's lower edge and the first section.
    Place(title, {0.5f, 1.0f}, {0.0f, -200.0f});
    BuildTopBar(root);
    BuildButtons(root, ctl);
    BuildSliders(root, ctl);
    BuildSwatches(root);
    BuildIcons(root);
    BuildListAndTexts(root, ctl);
}

}  // namespace

// BuildGallery has internal linkage, so this call is how other code reaches it; it has to run
// before the scene is asked for by name.
void RegisterUiGalleryScene() {
    SceneManager::RegisterScene(UI_GALLERY_SCENE, BuildGallery);
}

}  // namespace game
