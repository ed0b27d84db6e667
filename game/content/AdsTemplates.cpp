/*
 * Builds in code the object tree of the house ad overlay, a small scene for previewing it and the
 * ads manager object. Small helpers position rectangles and draw the artwork from plain shapes,
 * and the overlay builder combines them into a card with bars above and below. The widgets that
 * change while the ad runs are handed to the HouseAdOverlay component through its fields. The
 * builders are private to this file and reached by the names registered at the end, so
 * registration has to come before the first lookup.
 */
#include "game/content/AdsTemplates.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/locale/LocalizationManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HouseAdOverlay.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {

namespace ui = engine::ui;
namespace gui = game::ui;
namespace theme = game::ui::theme;
using engine::SceneObject;
using engine::Transform;
using ui::GetRect;
using ui::SpriteId;

// Anchors a rectangle at a point of its parent (fractions), with an offset and a size.
void Place(SceneObject* o, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    // Both anchors are the same point, so the size delta is the whole size and does not grow with
    // the parent. Anchor {0.5, 1} with offset {0, -120} centres the rectangle 120 units below the
    // middle of the parent's top edge.
    ui::RectTransform* rt = GetRect(o);
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
}

// Stretches over the parent, inset by left/bottom/right/top canvas units.
void Inset(SceneObject* o, float l, float b, float r, float t) {
    // Replaces the nominal 100 x 100 size that callers pass at creation. Right and top are negated
    // because the max offset is measured from the parent's upper right corner: insets of 50, 230,
    // 50, 200 become min {50, 230} and max {-50, -200}.
    ui::RectTransform* rt = GetRect(o);
    rt->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    rt->SetSizeDelta(glm::vec2(0.0f));
    rt->SetOffsetMin({l, b});
    rt->SetOffsetMax({-r, -t});
}

// Adds a decorative image that ignores presses, so artwork can't take them from the buttons or the
// screen behind it. The image is returned so that callers can chain a setting such as cornerScale.
ui::Image* Shape(Transform* parent, const char* name, engine::ui::SpritePtr sprite, glm::vec4 color,
                 glm::vec2 offset, glm::vec2 size) {
    ui::Image* img = ui::CreateImage(parent, name, std::move(sprite), color, size);
    GetRect(img->gameObject())->SetAnchoredPosition(offset);
    img->raycastTarget = false;
    return img;
}
ui::Image* Shape(Transform* parent, const char* name, SpriteId sprite, glm::vec4 color, glm::vec2 offset,
                 glm::vec2 size) {
    return Shape(parent, name, ui::GetSprite(sprite), color, offset, size);
}

// A cartoon car seen from the side, `scale` times 600 x 300 canvas units, centred on `offset`.
void Car(Transform* parent, const char* name, glm::vec2 offset, float scale, glm::vec4 paint) {
    SceneObject* car = ui::CreateUiObject(name, parent);
    Place(car, glm::vec2(0.5f), offset, {600.0f, 300.0f});
    // The parts below are laid out at full size and shrunk together here: a scale of 0.55 makes
    // the car 330 x 165 units.
    car->transform()->SetLocalScale(glm::vec3(scale, scale, 1.0f));
    Transform* t = car->transform();
    // The cabin is a darker shade of the paint; the last factor is 1 so that the alpha stays as
    // given.
    const glm::vec4 dark = paint * glm::vec4(0.62f, 0.62f, 0.62f, 1.0f);
    Shape(t, "Shadow", SpriteId::Glow, theme::Rgb(0x000000, 0.55f), {0.0f, -118.0f}, {640.0f, 70.0f});
    Shape(t, "Cabin", SpriteId::RoundedPanel, dark, {-30.0f, 58.0f}, {330.0f, 150.0f});
    // The cabin spans x from -195 to 135. The windows cover -175 to -45 and -25 to 115, which
    // leaves 20 units of frame at both ends and between them, so moving one means adjusting the
    // others.
    Shape(t, "WindowBack", SpriteId::RoundedPanel, theme::Rgb(0xBFE6FF), {-110.0f, 64.0f}, {130.0f, 96.0f})
        ->cornerScale = 0.6f;
    Shape(t, "WindowFront", SpriteId::RoundedPanel, theme::Rgb(0xBFE6FF), {45.0f, 64.0f}, {140.0f, 96.0f})
        ->cornerScale = 0.6f;
    Shape(t, "Body", SpriteId::RoundedPanel, paint, {0.0f, -28.0f}, {600.0f, 150.0f});
    Shape(t, "Stripe", SpriteId::RoundedPanel, theme::Rgb(0xFFFFFF, 0.85f), {-10.0f, -22.0f}, {470.0f, 26.0f})
        ->cornerScale = 0.3f;
    Shape(t, "Headlight", SpriteId::RoundedPanel, theme::GOLD, {272.0f, -8.0f}, {46.0f, 34.0f})->cornerScale =
        0.4f;
    Shape(t, "Taillight", SpriteId::RoundedPanel, theme::RED, {-282.0f, -8.0f}, {28.0f, 34.0f})->cornerScale =
        0.4f;
    for (float x : {-175.0f, 175.0f}) {
        Shape(t, "Wheel", SpriteId::Circle, theme::Rgb(0x1A1A22), {x, -100.0f}, {150.0f, 150.0f});
        Shape(t, "Hub", SpriteId::Circle, theme::Rgb(0xC8CCD8), {x, -100.0f}, {70.0f, 70.0f});
    }
}

// A few lines of wind behind a moving car.
void SpeedLines(Transform* parent, glm::vec2 from) {
    // Each line is shifted left by half its length, so all three end at from.x whatever their
    // lengths. With from.x at -170, the 180 unit line is centred on -260 and runs from -350 to
    // -170. The rows lie 60 units apart around from.y.
    const float lengths[] = {180.0f, 260.0f, 140.0f};
    for (int i = 0; i < 3; ++i)
        Shape(parent, "SpeedLine", SpriteId::RoundedPanel, theme::Rgb(0xFFFFFF, 0.5f),
              {from.x - lengths[i] * 0.5f, from.y + 60.0f * float(i - 1)}, {lengths[i], 16.0f})
            ->cornerScale = 0.2f;
}

// Takes a locale key, not the text itself. The key is looked up once, while the label is built,
// and is not kept here. A fractional font size is cut to a whole number, and bestFit lets
// translations of different lengths adapt to the box.
ui::Text* Label(Transform* parent, const char* name, const std::string& key, float size, glm::vec4 color,
                glm::vec2 anchor, glm::vec2 offset, glm::vec2 box, bool bold) {
    ui::Text* t = ui::CreateText(parent, name, LocalizationManager::GetLocale(key), int(size), color, box,
                                 ui::TextAnchor::MiddleCenter, bold);
    Place(t->gameObject(), anchor, offset, box);
    t->shadowColor = theme::TEXT_SHADOW;
    t->bestFit = true;
    return t;
}

SceneObject* BuildHouseAdOverlay(engine::Engine&) {
    ui::Canvas* canvas = ui::CreateCanvas("HouseAdOverlay", nullptr, HouseAdOverlay::SORTING_ORDER);
    SceneObject* root = canvas->gameObject();
    // Added before the widgets exist; its pointers to the bar, countdown and buttons are filled in
    // further down, so they are not yet set while the component is being added.
    auto* view = root->AddComponent<HouseAdOverlay>();
    Transform* rootT = root->transform();

    // The whole screen is the video: nothing underneath gets a press while it shows.
    ui::Image* screen = ui::CreateImage(rootT, "Screen", nullptr, theme::BACKGROUND, {100.0f, 100.0f});
    Inset(screen->gameObject(), 0, 0, 0, 0);
    screen->raycastTarget = true;
    Transform* s = screen->transform();

    // The card, with the top bar (ad label, countdown, close) above it and the skip link below.
    ui::Image* card = gui::CreatePanel(s, "Card", theme::PANEL, {100.0f, 100.0f});
    // The insets leave room for the bars. The skip button reaches from 60 to 170 units above the
    // bottom edge and the card starts at 230; the countdown and close button reach from 40 to 160
    // below the top edge and the card starts at 200.
    Inset(card->gameObject(), 50.0f, 230.0f, 50.0f, 200.0f);
    card->raycastTarget = false;
    Transform* c = card->transform();

    ui::Image* sky = ui::CreateImage(c, "Sky", ui::GetSprite(SpriteId::RoundedPanel), theme::BACKGROUND_LIGHT,
                                     {100.0f, 100.0f});
    Inset(sky->gameObject(), 24.0f, 24.0f, 24.0f, 24.0f);
    sky->raycastTarget = false;
    Transform* k = sky->transform();

    // The game's name is the same in every language.
    Label(k, "Title", "", theme::FONT_TITLE * 1.15f, theme::GOLD, {0.5f, 1.0f}, {0.0f, -120.0f},
          {900.0f, 130.0f}, true)
        ->SetText("ZRACER");
    Label(k, "Subtitle", "ads_house_subtitle", theme::FONT_HEADER, theme::TEXT, {0.5f, 1.0f}, {0.0f, -240.0f},
          {900.0f, 80.0f}, true);

    // The road with three cars racing on it, as wide as the card.
    SceneObject* road = ui::CreateUiObject("Road", k);
    Place(road, {0.5f, 0.5f}, {0.0f, -10.0f}, {1000.0f, 560.0f});
    // Overrides the fixed width set by Place: with anchors at both sides and a width delta of 0,
    // the road follows the width of its parent. The offset of -10 and the height of 560 remain.
    GetRect(road)->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    GetRect(road)->SetSizeDelta({0.0f, 560.0f});
    Transform* r = road->transform();
    // A horizontal strip over the full width of the road. The width of 100 given to Shape is
    // replaced by the stretched anchors, so only the height counts.
    const auto band = [&](const char* name, glm::vec4 color, float y, float height) {
        ui::Image* img = Shape(r, name, SpriteId::White, color, {0.0f, y}, {100.0f, height});
        GetRect(img->gameObject())->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
        GetRect(img->gameObject())->SetSizeDelta({0.0f, height});
    };
    // Centred on -40 with a height of 360, the asphalt reaches from -220 to 140. The two kerbs are
    // centred on exactly those edges, so the three lines have to change together.
    band("Asphalt", theme::Rgb(0x3A3F52), -40.0f, 360.0f);
    band("Kerb", theme::Rgb(0xFFFFFF, 0.8f), 140.0f, 10.0f);
    band("Kerb", theme::Rgb(0xFFFFFF, 0.8f), -220.0f, 10.0f);
    // Dash centres run from -400 to 400 in steps of 200, which leaves gaps of 90 between dashes
    // 110 wide. They share the asphalt's centre height of -40 and, unlike the bands, don't stretch
    // with the card.
    for (int i = 0; i < 5; ++i)
        Shape(r, "Lane", SpriteId::White, theme::Rgb(0xFFFFFF, 0.7f), {-400.0f + 200.0f * i, -40.0f},
              {110.0f, 12.0f});
    // The cars go from far to near, each lower and larger than the one before: y 150 at 0.55, 120
    // at 0.6 and -70 at full size.
    Car(r, "CarBack", {-250.0f, 150.0f}, 0.55f, theme::BLUE);
    Car(r, "CarMiddle", {270.0f, 120.0f}, 0.6f, theme::YELLOW);
    // The front car's body starts at x = 70 - 300 = -230, so the lower two lines, ending at -170,
    // reach 60 units into it and seem to come from behind the car.
    SpeedLines(r, {-170.0f, -60.0f});
    Car(r, "CarFront", {70.0f, -70.0f}, 1.0f, theme::RED);

    Label(k, "Tagline", "ads_house_tagline", theme::FONT_BODY * 1.1f, theme::TEXT, {0.5f, 0.0f},
          {0.0f, 330.0f}, {880.0f, 150.0f}, false)
        ->wrap = true;
    // What the shop takes for a car: gems or watched videos.
    SceneObject* prices = ui::CreateUiObject("Prices", k);
    // This part of the card is stacked upwards from the bottom edge of the sky: the progress bar
    // takes 48 to 92, this row 115 to 225 and the tagline 255 to 405. A taller row needs its
    // neighbours moved.
    Place(prices, {0.5f, 0.0f}, {0.0f, 170.0f}, {800.0f, 110.0f});
    // Two pairs of icon and text share the row, placed from its centre: the gem ends at -252 and
    // its text box begins at -250. The white colour leaves the icon untinted.
    Shape(prices->transform(), "Gem", gui::GetIcon(gui::Icon::Gem), glm::vec4(1.0f), {-300.0f, 0.0f},
          {96.0f, 96.0f})
        ->preserveAspect = true;
    Label(prices->transform(), "GemsText", "ads_house_gems", theme::FONT_BODY, theme::TEXT, {0.5f, 0.5f},
          {-150.0f, 0.0f}, {200.0f, 80.0f}, true);
    Shape(prices->transform(), "Play", gui::GetIcon(gui::Icon::Play), glm::vec4(1.0f), {70.0f, 0.0f},
          {96.0f, 96.0f})
        ->preserveAspect = true;
    Label(prices->transform(), "VideosText", "ads_house_videos", theme::FONT_BODY, theme::TEXT, {0.5f, 0.5f},
          {240.0f, 0.0f}, {260.0f, 80.0f}, true);

    // How much of the video has played.
    gui::ProgressBar* bar = gui::CreateProgressBar(k, "Progress", {860.0f, 44.0f}, theme::GREEN);
    Place(bar->gameObject(), {0.5f, 0.0f}, {0.0f, 70.0f}, {860.0f, 44.0f});
    view->progressBar = bar;

    // Top bar: the "AD" label on the left, the countdown or the close button on the right.
    ui::Image* tag = gui::CreatePanel(s, "AdTag", theme::GREY, {150.0f, 80.0f}, false);
    Place(tag->gameObject(), {0.0f, 1.0f}, {130.0f, -100.0f}, {150.0f, 80.0f});
    tag->raycastTarget = false;
    tag->cornerScale = 0.6f;
    Label(tag->transform(), "Text", "ads_house_ad_label", theme::FONT_SMALL, theme::TEXT, {0.5f, 0.5f},
          {0.0f, 0.0f}, {140.0f, 70.0f}, true);

    ui::Image* badge = ui::CreateImage(s, "Countdown", ui::GetSprite(SpriteId::Circle),
                                       theme::Rgb(0x000000, 0.5f), {120.0f, 120.0f});
    Place(badge->gameObject(), {1.0f, 1.0f}, {-120.0f, -100.0f}, {120.0f, 120.0f});
    badge->raycastTarget = false;
    // Made directly and not through Label, which would treat the digit as a locale key. As a child
    // of the badge, the number is shown and hidden with it.
    ui::Text* count = ui::CreateText(badge->transform(), "Seconds", "5", int(theme::FONT_HEADER), theme::TEXT,
                                     {120.0f, 120.0f}, ui::TextAnchor::MiddleCenter, true);
    view->countdownText = count;
    // The view gets the badge object as well as the text, so the disc and its number can be
    // switched as one.
    view->countdownBadge = badge->gameObject();

    ui::Button* close = gui::CreateButton(s, "CloseButton", "X", gui::ButtonStyle::Red, {130.0f, 120.0f});
    // The same anchor and offset as the countdown badge, so the two overlap if both are active.
    // Neither is hidden here; the view holds both and can swap them.
    Place(close->gameObject(), {1.0f, 1.0f}, {-120.0f, -100.0f}, {130.0f, 120.0f});
    view->closeButton = close;

    ui::Button* skip = gui::CreateButton(s, "SkipButton", LocalizationManager::GetLocale("ads_house_skip"),
                                         gui::ButtonStyle::Grey, {520.0f, 110.0f});
    Place(skip->gameObject(), {0.5f, 0.0f}, {0.0f, 115.0f}, {520.0f, 110.0f});
    view->skipButton = skip;
    return root;
}

// The scene "house-ad": a stand-in garage behind a rewarded video that plays as soon as one is
// ready (for looking at the overlay: zracer --scene house-ad --screenshot FILE --frames 150).
class HouseAdPreview : public engine::Component {
public:
    // Polls once per frame and gives up early until the service exists and its placement is ready.
    // Initialize is repeated each frame until isInitialized reports true, so it has to tolerate
    // that. Setting m_shown after Show limits the preview to one ad.
    void Update() override {
        if (m_shown) return;
        engine::IAdService* ads = engine::Engine::Get().services().Get<engine::IAdService>();
        if (!ads) return;
        if (!ads->isInitialized()) ads->Initialize(service_settings::ADS_GAME_ID, true);
        if (!ads->IsReady(AdsManager::defaultPlacement)) return;
        ads->Show(AdsManager::defaultPlacement);
        m_shown = true;
    }

private:
    bool m_shown = false;
};

void BuildHouseAdPreview(engine::Scene&) {
    ui::Canvas* canvas = ui::CreateCanvas("PreviewCanvas");
    ui::Image* back = ui::CreateImage(canvas->transform(), "Background", nullptr, theme::BACKGROUND_LIGHT,
                                      {100.0f, 100.0f});
    Inset(back->gameObject(), 0, 0, 0, 0);
    // Only scenery for the overlay to cover: the caption is a literal, not a locale key, and no
    // press handler is attached here.
    gui::CreateButton(canvas->transform(), "Play", "HOLD TO RIDE", gui::ButtonStyle::Green, {640.0f, 170.0f});
    canvas->gameObject()->AddComponent<HouseAdPreview>();
}

// Does not look for an existing manager, so each call makes another object that outlives scene
// changes.
SceneObject* BuildAdsManager(engine::Engine& e) {
    SceneObject* o = e.CreateObject("AdsManager");
    o->AddComponent<AdsManager>();
    // A scene manager: it lives for the whole run.
    e.DontDestroyOnLoad(o);
    return o;
}

}  // namespace

// Only stores the builder functions under their names; no object is created until a template or
// the scene is asked for.
void RegisterAdsTemplates() {
    engine::Resources::RegisterTemplate(HouseAdOverlay::TEMPLATE_PATH, BuildHouseAdOverlay);
    engine::Resources::RegisterTemplate("Services/AdsManager", BuildAdsManager);
    engine::SceneManager::RegisterScene("house-ad", BuildHouseAdPreview);
}

}  // namespace game
