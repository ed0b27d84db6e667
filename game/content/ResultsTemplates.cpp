/*
 * Builds the object trees of the race results panel and the pause panel in code, and registers
 * both builders as resource templates. Each builder creates a root, adds the panel component, lays
 * out cards under the safe area and stores the texts, buttons and objects in that component's
 * fields, then returns the root inactive. Clicks run the other way: the buttons of the results
 * panel call its component's methods through onClick. One studio camera films the car for two
 * offer cards, so the studio has to be built before them. Positions are offsets from an anchor
 * point on the parent, and from a top anchor a negative y goes down.
 */
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "game/content/GarageTemplates.h"
#include "game/content/Layers.h"
#include "game/content/PanelKit.h"
#include "game/ui/GUIManager.h"
#include "game/ui/Icons.h"
#include "game/ui/PausePanel.h"
#include "game/ui/RaceFinishedPanel.h"
#include "game/ui/widgets/RenderTexureSetter.h"
#include "game/ui/widgets/TransformKeepers.h"

namespace game {
namespace {

using namespace kit;
using engine::SceneObject;
using engine::Transform;

// The top of the reward and offer cards, below the place header and the race's takings (canvas
// units below the top of the safe area).
constexpr float REWARD_CARD_TOP = -690.0f;

// Makes a label that starts at "0" with an animator on the same object that drives it. Callers get
// the animator, not the text; since both sit on one object, passing the animator to Place moves
// the label too.
BaseCounterAnimator* Counter(Transform* parent, const std::string& name, float size, glm::vec2 box,
                             glm::vec4 color, eu::TextAnchor align = eu::TextAnchor::MiddleCenter) {
    eu::Text* t = Label(parent, name, "0", size, box, color, true, align);
    auto* anim = t->gameObject()->AddComponent<BaseCounterAnimator>();
    anim->counter = t;
    anim->animationSpeed = 3.0f;
    return anim;
}

// Cards hang from the top centre of their parent, and `y` is the card's centre, not its top edge.
// A card 760 high that should start at -690 therefore needs y = -690 - 380 = -1070. The background
// takes no presses; buttons placed on the card have their own targets.
eu::Image* Card(Transform* parent, const std::string& name, glm::vec2 size, float y,
                glm::vec4 color = theme::PANEL) {
    eu::Image* card = gu::CreatePanel(parent, name, color, size);
    card->raycastTarget = false;
    Place(card, {0.5f, 1.0f}, {0.0f, y});
    return card;
}

// "icon  count" centred on `x` in a row of a card.
BaseCounterAnimator* StatLine(Transform* card, const std::string& name, ui::Icon icon, float x) {
    // The offsets keep icon and number apart: for x = -200 the icon covers -335 to -245 and the
    // left-aligned number box -230 to -10. A wider box has to be moved right by half the added
    // width, or it runs into the icon.
    Place(IconImage(card, name + "Icon", icon, 90.0f), {0.5f, 0.5f}, {x - 90.0f, 0.0f});
    BaseCounterAnimator* c =
        Counter(card, name, theme::FONT_HEADER, {220.0f, 90.0f}, theme::TEXT, eu::TextAnchor::MiddleLeft);
    Place(c, {0.5f, 0.5f}, {x + 80.0f, 0.0f});
    return c;
}

// A reward card (gems, or the bonus level's coins): the amount, the ad button with the multiplier
// and the multiplied amount, and the claim button that appears after a moment.
struct RewardCard {
    // These are plain pointers into the tree under the card, valid as long as its objects live.
    // The struct only carries them out of the builder, and the caller copies them into the panel's
    // fields at once.
    SceneObject* root;
    BaseCounterAnimator* amount;
    eu::Text* multiplier;
    eu::Text* multiplied;
    eu::Text* claimAmount;
    SceneObject* claimButton;
    Transform* icon;
};
// One builder serves both currencies: the icon and the two member function pointers are what
// differ. The amounts and the multiplier are left blank or at zero here, and the caller wires the
// returned parts to the panel's matching fields.
RewardCard BuildRewardCard(Transform* safe, RaceFinishedPanel* panel, const std::string& name, ui::Icon icon,
                           void (RaceFinishedPanel::*watch)(), void (RaceFinishedPanel::*claim)()) {
    RewardCard r{};
    eu::Image* card = Card(safe, name, {900.0f, 760.0f}, REWARD_CARD_TOP - 380.0f);
    r.root = card->gameObject();
    Transform* t = card->transform();
    eu::Image* big = IconImage(t, "Icon", icon, 150.0f);
    Place(big, {0.5f, 1.0f}, {-120.0f, -130.0f});
    r.icon = big->transform();
    r.amount =
        Counter(t, "Amount", theme::FONT_TITLE, {300.0f, 140.0f}, theme::GOLD, eu::TextAnchor::MiddleLeft);
    Place(r.amount, {0.5f, 1.0f}, {110.0f, -130.0f});

    // The empty key gives the button no text of its own, because its content is a row of separate
    // parts: play icon, multiplier, currency icon, multiplied amount.
    eu::Button* ad = LocButton(t, "WatchAdButton", "", gu::ButtonStyle::Green, {700.0f, 190.0f});
    Place(ad, {0.5f, 1.0f}, {0.0f, -375.0f});
    ad->onClick.Add(panel, watch);
    // The built-in label is hidden so it can't lie over the custom row. The test covers a button
    // that has no label.
    if (eu::Text* unused = ButtonLabel(ad)) unused->gameObject()->SetActive(false);
    Place(IconImage(ad->transform(), "Play", ui::Icon::Play, 80.0f), {0.0f, 0.5f}, {80.0f, 0.0f});
    r.multiplier = Label(ad->transform(), "Multiplier", "", theme::FONT_BUTTON, {280.0f, 80.0f}, theme::TEXT,
                         true, eu::TextAnchor::MiddleLeft);
    // The left parts are anchored to the button's left edge and the right parts to its right edge.
    // On the 700 wide button the multiplier box spans 140 to 420, the currency icon 440 to 516 and
    // the multiplied amount 525 to 685, so changing one width means checking its neighbours.
    Place(r.multiplier, {0.0f, 0.5f}, {280.0f, 0.0f});
    Place(IconImage(ad->transform(), "Icon", icon, 76.0f), {1.0f, 0.5f}, {-222.0f, 0.0f});
    r.multiplied = Label(ad->transform(), "Multiplied", "", theme::FONT_BUTTON, {160.0f, 80.0f}, theme::GOLD,
                         true, eu::TextAnchor::MiddleLeft);
    Place(r.multiplied, {1.0f, 0.5f}, {-95.0f, 0.0f});

    // Same approach as the ad button: an empty built-in label, hidden below, and a row of parts
    // around the centre. The word is right-aligned and ends at -5, the icon spans 5 to 65 and the
    // amount starts at 75, so the three read as one phrase whatever the length of the word.
    eu::Button* claimButton = LocButton(t, "JustClaimButton", "", gu::ButtonStyle::Blue, {420.0f, 130.0f});
    Place(claimButton, {0.5f, 0.0f}, {0.0f, 110.0f});
    claimButton->onClick.Add(panel, claim);
    if (eu::Text* unused = ButtonLabel(claimButton)) unused->gameObject()->SetActive(false);
    Place(LocLabel(claimButton->transform(), "Label", "results_take", theme::FONT_BODY, {200.0f, 70.0f},
                   theme::TEXT, true, eu::TextAnchor::MiddleRight),
          {0.5f, 0.5f}, {-105.0f, 0.0f});
    Place(IconImage(claimButton->transform(), "Icon", icon, 60.0f), {0.5f, 0.5f}, {35.0f, 0.0f});
    r.claimAmount = Label(claimButton->transform(), "Amount", "", theme::FONT_BODY, {120.0f, 70.0f},
                          theme::TEXT, true, eu::TextAnchor::MiddleLeft);
    Place(r.claimAmount, {0.5f, 0.5f}, {135.0f, 0.0f});
    r.claimButton = claimButton->gameObject();
    return r;
}

// Where the offered car is filmed: below the track, out of the race camera's sight, metres.
constexpr glm::vec3 STUDIO_POSITION{0.0f, -600.0f, 0.0f};
// The offer's picture of the car: canvas units, and the render texture's pixels (the same shape).
constexpr glm::vec2 CAR_VIEW_SIZE{820.0f, 300.0f};
// Both sizes have to keep one aspect ratio or the car looks stretched: 820 / 300 and 656 / 240 are
// both about 2.73. The texture has 0.8 pixels per canvas unit, so a resize of the view should
// scale both pairs alike.
constexpr glm::vec2 CAR_VIEW_PIXELS{656.0f, 240.0f};

// The studio: a camera that films only the "TextureRenders" layer, and the holder the offered
// car is placed under, turning slowly. It stays at STUDIO_POSITION at real size while it sits in
// the panel, and is hidden until an offer shows it.
SceneObject* BuildStudio(Transform* parent, RaceFinishedPanel* panel, engine::Camera*& camera) {
    // Returns the studio's root and hands the camera back through the reference parameter, while
    // the holder goes straight into the panel's field. The holder and the camera are children of
    // the studio, so their local positions are offsets from STUDIO_POSITION.
    SceneObject* studio = engine::Engine::Get().CreateObject("RenderCameraHolder", parent);
    studio->AddComponent<WorldPoseKeeper>()->worldPosition = STUDIO_POSITION;
    SceneObject* holder = engine::Engine::Get().CreateObject("RenderCarPositionHolder", studio->transform());
    // Only the starting heading; the Rotator added next turns the holder on from here. A car
    // parented to the holder turns with it, while the camera, a sibling, stays still.
    holder->transform()->SetLocalEulerAngles({0.0f, 150.0f, 0.0f});
    auto* turn = holder->AddComponent<Rotator>();
    turn->rotationSpeed = 25.0f;
    panel->renderCarPositionHolder = holder->transform();
    SceneObject* cameraObject = engine::Engine::Get().CreateObject("RenderCamera", studio->transform());
    cameraObject->SetLayer(layers::TEXTURE_RENDERS);
    // The camera stands 2.6 above and 7.4 behind the holder and tilts down 16 degrees. Its centre
    // line passes the holder at about 2.6 - 7.4 * tan(16°) = 0.48 above the ground point, so the
    // car's body rather than its wheels sits mid-picture. Height, distance and tilt have to be
    // changed together.
    cameraObject->transform()->SetLocalPosition({0.0f, 2.6f, -7.4f});
    cameraObject->transform()->SetLocalEulerAngles({16.0f, 0.0f, 0.0f});
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 28.0f;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 40.0f;
    // The mask holds a single layer bit, so a car put under the holder shows up only if its
    // rendered objects are on this layer too. Being a child of the holder is not enough.
    camera->cullingMask = 1u << layers::TEXTURE_RENDERS;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    // The card's colour with no alpha: the car stands on the card itself.
    camera->backgroundColor = glm::vec4(glm::vec3(theme::PANEL_INNER), 0.0f);
    camera->SetEnabled(false);  // the offer's picture gives it a texture and switches it on
    studio->SetActive(false);
    return studio;
}

// The picture of the filmed car in an offer card, at `y` below the card's top.
void CarView(Transform* card, engine::Camera* camera, float y) {
    // The panel-coloured backdrop lies behind the picture and shows through wherever the camera's
    // transparent background leaves the texture empty.
    eu::Image* backdrop = gu::CreatePanel(card, "CarBackdrop", theme::PANEL_INNER, CAR_VIEW_SIZE, false);
    backdrop->raycastTarget = false;
    Place(backdrop, {0.5f, 1.0f}, {0.0f, y});
    SceneObject* view = eu::CreateUiObject("CarView", backdrop->transform());
    eu::GetRect(view)->StretchToParent();
    auto* image = view->AddComponent<eu::RawImage>();
    image->raycastTarget = false;
    // The setter joins the image and the camera. Both offer cards get their own setter but the
    // same camera, so the two pictures are not independent views and are meant to be shown one at
    // a time.
    auto* setter = view->AddComponent<RenderTexureSetter>();
    setter->imageToSet = image;
    setter->renderCamera = camera;
    setter->imageSize = CAR_VIEW_PIXELS;
}

// The gem, coin, car and colour cards all start at REWARD_CARD_TOP and would cover one another if
// shown together. Only the car and colour cards are switched off while building; the gem and coin
// cards are left active under the inactive root.
SceneObject* BuildRaceFinishedPanel(engine::Engine&) {
    SceneObject* root = Root("RaceFinishedPanel");
    Dim(root, 0.7f, true);
    auto* panel = root->AddComponent<RaceFinishedPanel>();
    panel->canReceiveGlobalBackButtonClick = true;
    // The two flying icon templates are looked up while the panel is being built, so they have to
    // be registered before this builder runs.
    panel->flyingGemIcon = engine::Resources::Load(FLYING_GEM_TEMPLATE);
    panel->flyingCoinIcon = engine::Resources::Load(FLYING_COIN_TEMPLATE);
    Transform* safe = SafeArea(root);
    engine::Camera* studioCamera = nullptr;
    // Has to come before the CarView calls below, which take the camera this call fills in; until
    // then studioCamera is null. The studio hangs from the root rather than the safe area, as it
    // is not part of the layout.
    panel->renderCameraHolder = BuildStudio(root->transform(), panel, studioCamera);

    // The place, below the top panel's money and zombie counter.
    eu::Image* first = Card(safe, "FirstPlaceHeader", {860.0f, 170.0f}, -400.0f, theme::Rgb(0xC98A00));
    Place(IconImage(first->transform(), "Crown", ui::Icon::Crown, 110.0f), {0.0f, 0.5f}, {90.0f, 0.0f});
    panel->firstPlaceText = Label(first->transform(), "Text", "", theme::FONT_TITLE, {640.0f, 130.0f});
    Place(panel->firstPlaceText.Get(), {0.5f, 0.5f}, {50.0f, 0.0f});
    panel->firstPlaceHeaderGO = first->gameObject();
    // Takes exactly the same place as the first-place header, from -315 to -485, so just one of
    // the two can be visible at a time. The panel gets both objects along with their texts.
    eu::Image* lost = Card(safe, "LostPlaceHeader", {860.0f, 170.0f}, -400.0f, theme::PANEL_HEADER);
    panel->lostPlaceText = Label(lost->transform(), "Text", "", theme::FONT_TITLE, {780.0f, 130.0f});
    panel->lostPlaceHeaderGO = lost->gameObject();

    // What the race brought in.
    eu::Image* stats = Card(safe, "RaceStats", {860.0f, 140.0f}, -590.0f, theme::PANEL_INNER);
    panel->raceCoinsRewardTextAnim = StatLine(stats->transform(), "RaceCoins", ui::Icon::Coin, -200.0f);
    panel->zombiesCountTextAnim = StatLine(stats->transform(), "Zombies", ui::Icon::Zombie, 220.0f);

    // Each card's parts go into a separate set of panel fields. The gem and the coin set must not
    // be mixed, since their buttons call different methods.
    RewardCard gems = BuildRewardCard(safe, panel, "GemsRewardPanel", ui::Icon::Gem,
                                      &RaceFinishedPanel::OnWatchBonusAddButtonClick,
                                      &RaceFinishedPanel::OnJustClaimButtonClick);
    panel->gemsRewardPanelGO = gems.root;
    panel->raceGemsRewardTextAnim = gems.amount;
    panel->bonusAdMultiplierText = gems.multiplier;
    panel->bonusAdAdditionalGemsText = gems.multiplied;
    panel->justClaimBonusText = gems.claimAmount;
    panel->justClaimBonusButtonGO = gems.claimButton;
    panel->gameIconForGemsAnimation = gems.icon;

    RewardCard coins = BuildRewardCard(safe, panel, "BonusLevelRewardPanel", ui::Icon::Coin,
                                       &RaceFinishedPanel::OnWatchAddForCoinsBonusButtonClick,
                                       &RaceFinishedPanel::OnBonusLvlJustClaimBonusButtonClick);
    panel->bonusLevelRewardPanelGO = coins.root;
    panel->bonusLvlCoinsRewardTextAnim = coins.amount;
    panel->bonusLvlBonusAdMultiplierText = coins.multiplier;
    panel->bonusLvlBonusAdAdditionalCoinsText = coins.multiplied;
    panel->bonusLvlJustClaimBonusText = coins.claimAmount;
    panel->bonusLvlJustClaimBonusButtonGO = coins.claimButton;
    panel->gameIconForCoinsAnimation = coins.icon;

    // The next car: the car, the bar of first-place points, the ad (or claim) and the decline.
    eu::Image* car = Card(safe, "CarRewardPanel", {900.0f, 860.0f}, REWARD_CARD_TOP - 430.0f);
    Transform* ct = car->transform();
    Place(LocLabel(ct, "Title", "results_new_car", theme::FONT_HEADER, {800.0f, 90.0f}, theme::TEXT, true),
          {0.5f, 1.0f}, {0.0f, -70.0f});
    // The picture covers -130 to -430 on the card, between the title, which ends at -115, and the
    // progress bar, which starts at -440.
    CarView(ct, studioCamera, -280.0f);
    eu::Image* track = gu::CreatePanel(ct, "ProgressBar", theme::PANEL_INNER, {760.0f, 80.0f}, false);
    track->raycastTarget = false;
    Place(track, {0.5f, 1.0f}, {0.0f, -480.0f});
    eu::Image* fill = eu::CreateImage(track->transform(), "Fill", nullptr, theme::GREEN, {760.0f, 80.0f});
    fill->raycastTarget = false;
    eu::RectTransform* fillRect = fill->rectTransform();
    // Anchor and pivot both sit on the track's left edge, so a change of width grows the fill to
    // the right only. At a width of 380 it covers the left half of the 760 track; with a centred
    // pivot it would spread both ways.
    fillRect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    fillRect->SetPivot({0.0f, 0.5f});
    fillRect->SetAnchoredPosition({0.0f, 0.0f});
    eu::Text* percent = Label(track->transform(), "Percent", "", theme::FONT_BODY, {300.0f, 70.0f});
    auto* bar = percent->gameObject()->AddComponent<ProgressBarAnimator>();
    bar->counter = percent;
    bar->format = "{0:f0}%";
    bar->animationSpeed = 3.0f;
    bar->progressBarTransform = fillRect;
    // The full size of the fill, the same as the track and the fill image above. The three have to
    // be changed together, or a full bar would no longer match its track.
    bar->progressBarInitSize = {760.0f, 80.0f};
    panel->progressBarAnimator = bar;
    eu::Button* carAd = LocButton(ct, "WatchAdForCarButton", "", gu::ButtonStyle::Green, {560.0f, 150.0f},
                                  ui::GetIcon(ui::Icon::Play));
    Place(carAd, {0.5f, 0.0f}, {0.0f, 250.0f});
    carAd->onClick.Add(panel, &RaceFinishedPanel::OnWatchAddForCarButtonClick);
    // The button was made with an empty key, so its label is blank until the panel writes to it.
    // The decline button below works the same way.
    panel->addByAdsForCarPercents = ButtonLabel(carAd);
    eu::Button* miss = LocButton(ct, "MissCarButton", "", gu::ButtonStyle::Grey, {380.0f, 110.0f});
    Place(miss, {0.5f, 0.0f}, {0.0f, 90.0f});
    miss->onClick.Add(panel, &RaceFinishedPanel::OnNoForCarButtonClick);
    panel->missCarByFirstPlacePointsText = ButtonLabel(miss);
    panel->missCarByFirstPlaceButtonGO = miss->gameObject();
    panel->carRewardPanelGO = car->gameObject();
    car->gameObject()->SetActive(false);  // shown by the offer

    // A new colour for the car just driven.
    eu::Image* color = Card(safe, "CarColorRewardPanel", {900.0f, 760.0f}, REWARD_CARD_TOP - 380.0f);
    Transform* pt = color->transform();
    Place(LocLabel(pt, "Title", "results_new_color", theme::FONT_HEADER, {800.0f, 90.0f}, theme::TEXT, true),
          {0.5f, 1.0f}, {0.0f, -70.0f});
    // Uses the studio camera a second time. This card is 100 shorter than the car card because it
    // has no progress bar, but the picture sits at the same height in both.
    CarView(pt, studioCamera, -280.0f);
    eu::Button* colorAd = LocButton(pt, "WatchAdForColorButton", "results_get_color", gu::ButtonStyle::Green,
                                    {560.0f, 150.0f}, ui::GetIcon(ui::Icon::Play));
    Place(colorAd, {0.5f, 0.0f}, {0.0f, 235.0f});  // clear of the car's picture above
    colorAd->onClick.Add(panel, &RaceFinishedPanel::OnWatchAdForCarColorButtonClick);
    eu::Button* noColor =
        LocButton(pt, "NoColorButton", "results_no_thanks", gu::ButtonStyle::Grey, {380.0f, 110.0f});
    Place(noColor, {0.5f, 0.0f}, {0.0f, 85.0f});
    noColor->onClick.Add(panel, &RaceFinishedPanel::OnNoForCarColorButtonClick);
    panel->noCarColorByFirstPlaceButtonGO = noColor->gameObject();
    panel->carColorRewardPanelGO = color->gameObject();
    color->gameObject()->SetActive(false);  // shown by the offer

    root->SetActive(false);
    return root;
}

// Over the paused race: the earnings card in the upper part of the screen, clear of the input
// area (the lower three quarters), so the finger that resumes the race lands on the input panel.
SceneObject* BuildPausePanel(engine::Engine&) {
    // The pause panel only displays values: it has no buttons and its slider is locked. The texts
    // that change are stored in the panel's fields, and the rest come from locale keys.
    SceneObject* root = Root("PausePanel");
    Dim(root, 0.45f, false);
    auto* panel = root->AddComponent<PausePanel>();
    panel->canReceiveGlobalBackButtonClick = true;
    Transform* safe = SafeArea(root);
    eu::Image* card = Card(safe, "Card", {900.0f, 900.0f}, -680.0f);
    Transform* t = card->transform();
    Place(LocLabel(t, "Title", "pause_header", theme::FONT_TITLE, {840.0f, 120.0f}, theme::TEXT, true),
          {0.5f, 1.0f}, {0.0f, -85.0f});
    // Bonus level progress: the zombies so far of those it needs.
    Place(LocLabel(t, "BonusLabel", "pause_bonus_level", theme::FONT_BODY, {520.0f, 70.0f}, theme::TEXT_MUTED,
                   false, eu::TextAnchor::MiddleLeft),
          {0.5f, 1.0f}, {-130.0f, -200.0f});
    eu::Text* bonusText = Label(t, "BonusText", "", theme::FONT_BODY, {240.0f, 70.0f}, theme::GOLD, true,
                                eu::TextAnchor::MiddleRight);
    Place(bonusText, {0.5f, 1.0f}, {290.0f, -200.0f});
    panel->bonusLevelSliderText = bonusText;
    eu::Slider* slider = gu::CreateSlider(t, "BonusLevelSlider", {780.0f, 60.0f});
    // The slider serves as a progress bar here, so the player must not be able to drag it.
    slider->SetInteractable(false);
    Place(slider, {0.5f, 1.0f}, {0.0f, -270.0f});
    panel->bonusLevelSlider = slider;
    // A row of the table below. The member pointer says which PausePanel field receives the row's
    // value text, so a new row needs only a table entry and a field, plus room on the card.
    struct Row {
        const char* name;
        const char* key;
        ui::Icon icon;
        engine::Ref<eu::Text> PausePanel::*field;
    };
    const Row rows[] = {{"Coins", "pause_coins", ui::Icon::Coin, &PausePanel::coinsRewardText},
                        {"Zombies", "pause_zombies", ui::Icon::Zombie, &PausePanel::zombiesRewardText},
                        {"Turn360", "pause_turns", ui::Icon::Trophy, &PausePanel::turn360RewardText}};
    // The rows land at -380, -485 and -590. After the loop y is -695, which puts the total at
    // -715, so the total moves down by itself when a row is added.
    float y = -380.0f;
    for (const Row& r : rows) {
        Place(IconImage(t, std::string(r.name) + "Icon", r.icon, 80.0f), {0.5f, 1.0f}, {-370.0f, y});
        Place(LocLabel(t, std::string(r.name) + "Label", r.key, theme::FONT_BODY, {330.0f, 70.0f},
                       theme::TEXT, false, eu::TextAnchor::MiddleLeft),
              {0.5f, 1.0f}, {-135.0f, y});
        eu::Text* value = Label(t, std::string(r.name) + "Reward", "", theme::FONT_BODY, {330.0f, 70.0f},
                                theme::TEXT, true, eu::TextAnchor::MiddleRight);
        Place(value, {0.5f, 1.0f}, {235.0f, y});
        // `r.field` is evaluated first, then applied to the panel, so this assigns the text to the
        // field named in the table.
        panel->*r.field = value;
        y -= 105.0f;
    }
    eu::Text* total = Label(t, "Total", "", theme::FONT_HEADER, {800.0f, 90.0f}, theme::GOLD);
    Place(total, {0.5f, 1.0f}, {0.0f, y - 20.0f});
    panel->totalCoinsText = total;
    eu::Text* hint = LocLabel(t, "Hint", "pause_hint", theme::FONT_BODY, {840.0f, 80.0f}, theme::TEXT_MUTED);
    Place(hint, {0.5f, 0.0f}, {0.0f, 70.0f});
    root->SetActive(false);
    return root;
}

}  // namespace

// Passes the builders on without running them. The names after the path prefix are part of the
// lookup key, so renaming one here breaks loads that use the old name.
void RegisterResultsTemplates() {
    const std::string panels = GUIManager::GUI_PANELS_RESOURCES_PATH;
    engine::Resources::RegisterTemplate(panels + "RaceFinishedPanel", BuildRaceFinishedPanel);
    engine::Resources::RegisterTemplate(panels + "PausePanel", BuildPausePanel);
}

}  // namespace game
