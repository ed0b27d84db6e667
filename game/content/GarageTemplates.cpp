/*
 * Builds the top and bottom HUD panels and the two flying reward icons as object trees in code,
 * and registers their builders by resource path. A panel builder adds the panel component first,
 * then creates the widgets, stores the ones the component has to drive in its fields and binds
 * button clicks to its methods, so the component finds everything wired when it runs. Both panel
 * roots are switched off before they are returned, the flying icons are not.
 * RegisterGarageTemplates is the entry point and has to run before these paths are loaded; it also
 * calls the registration of the results and dialog templates.
 */
#include "game/content/GarageTemplates.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "game/content/PanelKit.h"
#include "game/ui/GUIManager.h"
#include "game/ui/Icons.h"
#include "game/ui/MainBottomPanel.h"
#include "game/ui/MainTopPanel.h"
#include "game/ui/TopSubPanel.h"
#include "game/ui/UserPlacePanel.h"

namespace game {
namespace {

using namespace kit;
using engine::SceneObject;
using engine::Transform;

// A counter in a dark pill: the icon on the left, the animated number beside it.
BaseCounterAnimator* MoneyPill(Transform* parent, const std::string& name, ui::Icon icon, glm::vec2 pos,
                               engine::Ref<Transform>& iconOut) {
    eu::Image* pill = gu::CreatePanel(parent, name, theme::Rgb(0x0B1030, 0.75f), {330.0f, 100.0f}, false);
    pill->raycastTarget = false;
    Place(pill, {0.5f, 1.0f}, pos);
    eu::Image* img = IconImage(pill->transform(), "Icon", icon, 90.0f);
    Place(img, {0.0f, 0.5f}, {50.0f, 0.0f});
    // Goes straight into the caller's field, because the return value is already taken by the
    // animator.
    iconOut = img->transform();
    eu::Text* count = Label(pill->transform(), "Count", "0", theme::FONT_HEADER, {220.0f, 80.0f}, theme::TEXT,
                            true, eu::TextAnchor::MiddleRight);
    // The offset counts from the pill's right edge: a 220 wide text centred 130 units in ends 20
    // units short of the edge, and longer numbers grow to the left.
    Place(count, {1.0f, 0.5f}, {-130.0f, 0.0f});
    // The animator sits on the text's own object and is given that text as its counter; without
    // the link it would have no text to drive.
    auto* anim = count->gameObject()->AddComponent<BaseCounterAnimator>();
    anim->counter = count;
    anim->animationSpeed = 4.0f;
    return anim;
}

// Lays out the widgets of the garage, the start, the race and the finish together and leaves the
// choice of what shows to MainTopPanel. Several share the same place, so the panel needs the
// object references stored here to keep them from overlapping; a new widget that belongs to one
// state needs one too.
SceneObject* BuildMainTopPanel(engine::Engine&) {
    SceneObject* root = Root("MainTopPanel");
    auto* panel = root->AddComponent<MainTopPanel>();
    panel->canReceiveGlobalBackButtonClick = false;  // the bottom bar or the results take the key
    Transform* safe = SafeArea(root);

    // Money and settings, hidden during the race.
    SceneObject* money = eu::CreateUiObject("MoneyPanel", safe);
    eu::GetRect(money)->StretchToParent();
    auto* sub = money->AddComponent<TopSubPanel>();
    sub->softMoneyText =
        MoneyPill(money->transform(), "Coins", ui::Icon::Coin, {-330.0f, -80.0f}, panel->coinsCountIcon);
    sub->hardMoneyText =
        MoneyPill(money->transform(), "Gems", ui::Icon::Gem, {40.0f, -80.0f}, panel->gemsCountIcon);
    // Hiding this object hides both pills but not the settings button, which is its sibling; that
    // is why the button's object is handed to the panel separately below.
    panel->moneyPanels.emplace_back(money);
    eu::Button* settings = gu::CreateIconButton(safe, "SettingsButton", ui::GetIcon(ui::Icon::Settings),
                                                gu::ButtonStyle::Blue, 120.0f);
    Place(settings, {0.5f, 1.0f}, {420.0f, -80.0f});
    settings->onClick.Add(panel, &MainTopPanel::OnSettingsButtonClick);
    sub->settingsButton = settings;
    panel->settingsButtonGO = settings->gameObject();

    // The track badge under the money.
    eu::Image* badge = gu::CreatePanel(safe, "TrackBadge", theme::PANEL_HEADER, {420.0f, 110.0f});
    badge->raycastTarget = false;
    Place(badge, {0.5f, 1.0f}, {0.0f, -215.0f});
    // Word and number meet near the middle: the right-aligned word ends at -60 + 115 = 55 and the
    // left-aligned number starts at 160 - 100 = 60, so they read as one phrase whatever their
    // lengths.
    Place(LocLabel(badge->transform(), "Label", "hud_track", theme::FONT_BODY, {230.0f, 80.0f},
                   theme::TEXT_MUTED, true, eu::TextAnchor::MiddleRight),
          {0.5f, 0.5f}, {-60.0f, 0.0f});
    eu::Text* trackNum = Label(badge->transform(), "TrackNum", "", theme::FONT_HEADER, {200.0f, 90.0f},
                               theme::GOLD, true, eu::TextAnchor::MiddleLeft);
    Place(trackNum, {0.5f, 0.5f}, {160.0f, 0.0f});
    panel->trackNumText = trackNum;

    // The banners before the start.
    eu::Image* base = gu::CreatePanel(safe, "TrackNumBasePanel", theme::PANEL, {760.0f, 230.0f});
    base->raycastTarget = false;
    Place(base, {0.5f, 1.0f}, {0.0f, -425.0f});
    Place(LocLabel(base->transform(), "Label", "hud_track", theme::FONT_HEADER, {700.0f, 80.0f},
                   theme::TEXT_MUTED, true),
          {0.5f, 1.0f}, {0.0f, -60.0f});
    eu::Text* small =
        Label(base->transform(), "TrackNum", "", theme::FONT_TITLE, {700.0f, 120.0f}, theme::GOLD);
    Place(small, {0.5f, 0.0f}, {0.0f, 75.0f});
    panel->trackNumTextSmall = small;
    panel->trackNumBasePanelGO = base->gameObject();

    // Covers nearly the same area as the plain banner, 305 to 565 down against 310 to 540, so
    // showing one means hiding the other; each has its own object reference for that.
    eu::Image* bonus = gu::CreatePanel(safe, "TrackNumBonusPanel", theme::Rgb(0x7A2BB5), {760.0f, 260.0f});
    bonus->raycastTarget = false;
    Place(bonus, {0.5f, 1.0f}, {0.0f, -435.0f});
    eu::Text* bonusText =
        Label(bonus->transform(), "Title", "", theme::FONT_TITLE, {700.0f, 120.0f}, theme::GOLD);
    Place(bonusText, {0.5f, 1.0f}, {0.0f, -75.0f});
    panel->trackNumBonusText = bonusText;
    Place(IconImage(bonus->transform(), "Zombie", ui::Icon::Zombie, 80.0f), {0.5f, 0.0f}, {-90.0f, 65.0f});
    eu::Text* bonusCount = Label(bonus->transform(), "Count", "", theme::FONT_HEADER, {200.0f, 80.0f},
                                 theme::TEXT, true, eu::TextAnchor::MiddleLeft);
    Place(bonusCount, {0.5f, 0.0f}, {60.0f, 65.0f});
    auto* bonusAnim = bonusCount->gameObject()->AddComponent<BaseCounterAnimator>();
    bonusAnim->counter = bonusCount;
    bonusAnim->animationSpeed = 2.0f;
    panel->zombiesCountBonusText = bonusAnim;
    panel->trackNumBonusPanelGO = bonus->gameObject();

    // The zombie counter after the finish, where the badge was.
    eu::Image* zombies =
        gu::CreatePanel(safe, "ZombiesCounter", theme::Rgb(0x0B1030, 0.75f), {360.0f, 100.0f}, false);
    zombies->raycastTarget = false;
    Place(zombies, {0.5f, 1.0f}, {0.0f, -215.0f});
    Place(IconImage(zombies->transform(), "Icon", ui::Icon::Zombie, 84.0f), {0.0f, 0.5f}, {55.0f, 0.0f});
    eu::Text* zText = Label(zombies->transform(), "Count", "", theme::FONT_HEADER, {230.0f, 80.0f},
                            theme::TEXT, true, eu::TextAnchor::MiddleRight);
    Place(zText, {1.0f, 0.5f}, {-135.0f, 0.0f});
    auto* zAnim = zText->gameObject()->AddComponent<BaseCounterAnimator>();
    zAnim->counter = zText;
    zAnim->animationSpeed = 3.0f;
    panel->zombiesCounterText = zAnim;
    panel->zombiesCounterGO = zombies->gameObject();

    // During the race: the place, the progress and the power-up lamps in one strip.
    eu::Text* place = Label(safe, "PlayerPos", "", theme::FONT_TITLE, {240.0f, 120.0f}, theme::GOLD);
    // The strip lies in the same band as the money row, so the two exclude each other. From left
    // to right the place spans -510 to -270, the slider -210 to 250, the magnet 285 to 375 and the
    // shield 395 to 485, which leaves little room for wider pieces.
    Place(place, {0.5f, 1.0f}, {-390.0f, -90.0f});
    panel->playerPosText = place;
    eu::Slider* progress = gu::CreateSlider(safe, "SliderPlayerPosition", {460.0f, 60.0f});
    Place(progress, {0.5f, 1.0f}, {20.0f, -90.0f});
    progress->SetInteractable(false);
    panel->sliderPlayerPosition = progress;
    eu::Image* magnet = IconImage(safe, "MagnetIcon", ui::Icon::Magnet, 90.0f);
    Place(magnet, {0.5f, 1.0f}, {330.0f, -90.0f});
    eu::Image* shield = IconImage(safe, "ShieldIcon", ui::Icon::Shield, 90.0f);
    Place(shield, {0.5f, 1.0f}, {440.0f, -90.0f});
    panel->magnetIcon = magnet;
    panel->shieldIcon = shield;
    panel->iconsInactiveColor = theme::Rgb(0x8A94B0, 0.45f);

    // A magnet for the start, for watching an ad.
    eu::Button* getMagnet = LocButton(safe, "GetMagnetButton", "hud_magnet_ad", gu::ButtonStyle::Yellow,
                                      {300.0f, 120.0f}, ui::GetIcon(ui::Icon::Magnet));
    // Just under the banner, clear of the place marker over the car on a 9:16 screen.
    Place(getMagnet, {0.5f, 1.0f}, {0.0f, -615.0f});
    getMagnet->onClick.Add(panel, &MainTopPanel::OnGetMagnetButtonClick);
    panel->getMagnetButtonGO = getMagnet->gameObject();

    // The place marker over the car (placed in screen units of the whole canvas, not the safe area).
    SceneObject* marker = eu::CreateUiObject("UserPlacePanel", root->transform());
    eu::GetRect(marker)->SetSizeDelta({200.0f, 110.0f});
    auto* userPlace = marker->AddComponent<UserPlacePanel>();
    // The marker is a panel component of its own, so the top panel's refusal of the back key does
    // not cover it.
    userPlace->canReceiveGlobalBackButtonClick = false;
    userPlace->positionUpDelta = 2.2f;
    eu::Image* crown = IconImage(marker->transform(), "Crown", ui::Icon::Crown, 100.0f);
    userPlace->userPlaceCrown = crown->gameObject();
    userPlace->userPlaceText = Label(marker->transform(), "Place", "", theme::FONT_HEADER, {200.0f, 90.0f});

    root->SetActive(false);
    return root;
}

// One upgrade card: the name, the value at the offered level and the price with a coin.
MainBottomPanel::CarUpgradeButton UpgradeCard(Transform* parent, MainBottomPanel* panel, UpgradeType type,
                                              const std::string& key, float x,
                                              void (MainBottomPanel::*click)()) {
    MainBottomPanel::CarUpgradeButton b;
    b.type = type;
    // The key serves twice, as the object's name and as the text key of the name label, so
    // renaming it changes both.
    eu::Button* button = gu::CreateButton(parent, key, "", gu::ButtonStyle::Blue, {310.0f, 300.0f});
    // The card lays out its own texts, so the button's built-in caption is switched off; the test
    // covers a button that has none.
    if (eu::Text* unused = ButtonLabel(button)) unused->gameObject()->SetActive(false);
    // Cards 310 wide at -340, 0 and 340 leave gaps of 30. With the centre 450 up and a height of
    // 300 the lower edge is at 300, above the ride button, which ends at 175 + 85 = 260.
    Place(button, {0.5f, 0.0f}, {x, 450.0f});
    button->onClick.Add(panel, click);
    Transform* t = button->transform();
    Place(LocLabel(t, "Name", key, theme::FONT_SMALL, {280.0f, 60.0f}, theme::TEXT, true), {0.5f, 1.0f},
          {0.0f, -45.0f});
    eu::Text* value = Label(t, "Value", "", theme::FONT_HEADER, {280.0f, 80.0f}, theme::GOLD);
    Place(value, {0.5f, 0.5f}, {0.0f, 10.0f});
    b.upgradeValueGUIText = value;
    eu::Image* price = gu::CreatePanel(t, "Price", theme::Rgb(0x0B1030, 0.6f), {250.0f, 76.0f}, false);
    price->raycastTarget = false;
    Place(price, {0.5f, 0.0f}, {0.0f, 60.0f});
    Place(IconImage(price->transform(), "Coin", ui::Icon::Coin, 56.0f), {0.0f, 0.5f}, {38.0f, 0.0f});
    eu::Text* cost = Label(price->transform(), "Cost", "", theme::FONT_BODY, {170.0f, 64.0f}, theme::TEXT,
                           true, eu::TextAnchor::MiddleRight);
    Place(cost, {1.0f, 0.5f}, {-100.0f, 0.0f});
    b.coinsCostText = cost;
    b.pricePanelGO = price->gameObject();
    // Created last and as large as the button, so it covers the name, the value and the price. It
    // takes no raycasts, so greying a card does not by itself block the click, and the click
    // handler has to cope with that case.
    eu::Image* grey = eu::CreateImage(t, "Gray", nullptr, theme::Rgb(0x141A33, 0.55f), {310.0f, 300.0f});
    grey->raycastTarget = false;
    b.grayBottomGO = grey->gameObject();
    b.mainButton = button;
    return b;
}

SceneObject* BuildMainBottomPanel(engine::Engine&) {
    SceneObject* root = Root("MainBottomPanel");
    auto* panel = root->AddComponent<MainBottomPanel>();
    panel->canReceiveGlobalBackButtonClick = true;
    Transform* safe = SafeArea(root);
    // Elements of a braced list are evaluated left to right, so the cards are created and stored
    // in this order; each also carries its type, so a card can be found without relying on its
    // index.
    panel->upgradeButtons = {
        UpgradeCard(safe, panel, UpgradeType::Speed, "garage_speed", -340.0f,
                    &MainBottomPanel::OnSpeedBonusButtonClick),
        UpgradeCard(safe, panel, UpgradeType::Coins, "garage_coins", 0.0f,
                    &MainBottomPanel::OnCoinsBonusButtonClick),
        UpgradeCard(safe, panel, UpgradeType::StartBoost, "garage_boost", 340.0f,
                    &MainBottomPanel::OnBoostBonusButtonClick),
    };
    eu::Button* cars =
        LocButton(safe, "CarsButton", "garage_cars", gu::ButtonStyle::Yellow, {250.0f, 150.0f});
    Place(cars, {0.5f, 0.0f}, {-375.0f, 175.0f});
    cars->onClick.Add(panel, &MainBottomPanel::OnCarsButtonClick);
    eu::Button* ride =
        LocButton(safe, "HoldToRideButton", "garage_hold_to_ride", gu::ButtonStyle::Green, {440.0f, 170.0f});
    Place(ride, {0.5f, 0.0f}, {0.0f, 175.0f});
    ride->onClick.Add(panel, &MainBottomPanel::OnHoldToRideButtonClick);
    eu::Button* ranks =
        LocButton(safe, "RanksButton", "garage_ranks", gu::ButtonStyle::Blue, {250.0f, 150.0f}, nullptr);
    Place(ranks, {0.5f, 0.0f}, {375.0f, 175.0f});
    ranks->onClick.Add(panel, &MainBottomPanel::OnRanksButtonClick);
    root->SetActive(false);
    return root;
}

// Makes an icon without a parent and, unlike the panels, leaves it switched on.
SceneObject* FlyingIcon(const char* name, ui::Icon icon) {
    SceneObject* o = eu::CreateUiObject(name);
    eu::Image* img =
        eu::CreateImage(o->transform(), "Image", ui::GetIcon(icon), glm::vec4(1.0f), {90.0f, 90.0f});
    // An icon crossing the screen must not swallow taps meant for the buttons below.
    img->raycastTarget = false;
    eu::GetRect(o)->SetSizeDelta({90.0f, 90.0f});
    return o;
}

std::string PanelPath(const char* name) {
    return std::string(GUIManager::GUI_PANELS_RESOURCES_PATH) + name;
}

}  // namespace

void RegisterGarageTemplates() {
    engine::Resources::RegisterTemplate(PanelPath("MainTopPanel"), BuildMainTopPanel);
    engine::Resources::RegisterTemplate(PanelPath("MainBottomPanel"), BuildMainBottomPanel);
    // FlyingIcon takes no engine, so a lambda adapts it to the builder signature and fixes the
    // name and icon of each template.
    engine::Resources::RegisterTemplate(
        FLYING_GEM_TEMPLATE, [](engine::Engine&) { return FlyingIcon("FlyingGem", ui::Icon::Gem); });
    engine::Resources::RegisterTemplate(
        FLYING_COIN_TEMPLATE, [](engine::Engine&) { return FlyingIcon("FlyingCoin", ui::Icon::Coin); });
    RegisterResultsTemplates();
    RegisterGarageDialogTemplates();
}

}  // namespace game
