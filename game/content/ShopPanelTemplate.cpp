// The car shop's panel template "GUI/Panels/ShopPanel" and its colour swatch
// "GUI/Items/CarColorItem". Top to bottom: the back button and the gem balance, the car's name
// plate, the browsing area over the 3D car (invisible, it catches the swipes) with a thin position
// bar, the colour strip, and the row of action buttons at the thumb: play, or the colour's video
// button with the small play button, or for a locked car its gem and video unlock buttons.

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/ui/Layout.h"
#include "game/content/PanelKit.h"
#include "game/content/ShopScene.h"
#include "game/ui/GUIManager.h"
#include "game/ui/Icons.h"
#include "game/ui/TopSubPanel.h"
#include "game/ui/shop/CarColorGUIItem.h"
#include "game/ui/shop/CarScroller.h"
#include "game/ui/shop/ShopPanel.h"

namespace game {
namespace {

using namespace kit;
using engine::SceneObject;
using engine::Transform;

constexpr float SWATCH = 150.0f;  // the swatch's size, canvas units
constexpr float STRIP_HEIGHT = 230.0f;
constexpr float STRIP_Y = 560.0f;    // the strip's centre above the safe area's bottom
constexpr float ACTIONS_Y = 250.0f;  // the action buttons' centre above the safe area's bottom
constexpr float CAR_AREA_HEIGHT = 820.0f;

// A swatch: the frame behind, the rounded paint chip, and the lock on a dark disc. It is a
// button, so a tap slides it to the centre.
SceneObject* BuildColorItem(engine::Engine&) {
    SceneObject* root = eu::CreateUiObject("CarColorItem");
    eu::GetRect(root)->SetSizeDelta({SWATCH, SWATCH});
    auto* item = root->AddComponent<CarColorGUIItem>();
    eu::Image* border =
        eu::CreateImage(root->transform(), "Border", eu::GetSprite(eu::SpriteId::RoundedPanel), theme::GOLD,
                        {SWATCH + 34.0f, SWATCH + 34.0f});
    border->type = eu::ImageType::Sliced;
    border->cornerScale = 1.2f;
    border->raycastTarget = false;
    border->shadowColor = theme::Rgb(0xFFD040, 0.45f);
    border->shadowOffset = {0.0f, 0.0f};
    border->shadowSpread = 22.0f;
    item->border = border;
    eu::Image* chip = eu::CreateImage(root->transform(), "Color", eu::GetSprite(eu::SpriteId::RoundedPanel),
                                      glm::vec4(1.0f), {SWATCH, SWATCH});
    chip->type = eu::ImageType::Sliced;
    chip->cornerScale = 1.0f;
    chip->shadowColor = theme::SHADOW;
    chip->shadowOffset = {0.0f, -6.0f};
    chip->shadowSpread = 8.0f;
    item->color = chip;
    // A soft shine on the upper half of the chip, so dark paints still read as paint.
    eu::Image* shine = eu::CreateImage(chip->transform(), "Shine", eu::GetSprite(eu::SpriteId::RoundedPanel),
                                       glm::vec4(1.0f, 1.0f, 1.0f, 0.18f), {SWATCH - 24.0f, SWATCH * 0.42f});
    shine->type = eu::ImageType::Sliced;
    shine->cornerScale = 0.6f;
    shine->raycastTarget = false;
    Place(shine, {0.5f, 1.0f}, {0.0f, -SWATCH * 0.25f});
    eu::Image* lockBack = eu::CreateImage(root->transform(), "Locked", eu::GetSprite(eu::SpriteId::Circle),
                                          theme::Rgb(0x0B1030, 0.7f), {84.0f, 84.0f});
    lockBack->raycastTarget = false;
    Place(IconImage(lockBack->transform(), "Lock", ui::Icon::Lock, 62.0f), {0.5f, 0.5f}, {0.0f, 0.0f});
    item->lockedIcon = lockBack;
    auto* button = root->AddComponent<eu::Button>();
    button->targetGraphic = chip;
    return root;
}

// A button with a caption above it (hidden with it) and an icon beside its text.
eu::Button* CaptionedButton(Transform* parent, const std::string& name, const std::string& captionKey,
                            gu::ButtonStyle style, glm::vec2 size, ui::Icon icon, glm::vec2 pos) {
    eu::Button* b = gu::CreateButton(parent, name, "", style, size, ui::GetIcon(icon));
    Place(b, {0.5f, 0.0f}, pos);
    Place(LocLabel(b->transform(), "Caption", captionKey, theme::FONT_SMALL, {size.x + 40.0f, 56.0f},
                   theme::TEXT_MUTED, true),
          {0.5f, 1.0f}, {0.0f, 40.0f});
    return b;
}

SceneObject* BuildShopPanel(engine::Engine&) {
    SceneObject* root = Root("ShopPanel");
    auto* panel = root->AddComponent<ShopPanel>();
    panel->canReceiveGlobalBackButtonClick = true;
    panel->carColorsItemTemplate = engine::Resources::Load(CAR_COLOR_ITEM_TEMPLATE);

    // The browsing area first, so every control is drawn over it and takes its presses first. It
    // is invisible; the car scroller centres it on the car and sizes its content.
    eu::ScrollRect* cars =
        gu::CreateScrollView(root->transform(), "CarScroll", {1080.0f, CAR_AREA_HEIGHT}, true, false);
    if (auto* bg = cars->GetComponent<eu::Image>()) {
        bg->color = glm::vec4(0.0f);
        bg->shadowColor = glm::vec4(0.0f);
    }
    eu::RectTransform* carsRect = eu::GetRect(cars->gameObject());
    carsRect->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    carsRect->SetSizeDelta({0.0f, CAR_AREA_HEIGHT});
    cars->movementType = eu::MovementType::Elastic;
    auto* scroller = cars->gameObject()->AddComponent<CarScroller>();
    scroller->carScroll = cars;
    scroller->minSpeed = 0.3f;
    scroller->adjustmentSpeedCoef = 8.0f;

    Transform* safe = SafeArea(root);

    // Where in the row the browsed car stands: a thin bar over the colour strip. It only shows:
    // nothing of it catches presses (a disabled bar would be drawn greyed out).
    eu::Scrollbar* bar = gu::CreateScrollbar(safe, "CarScrollbar", {420.0f, 22.0f});
    if (auto* track = bar->GetComponent<eu::Image>()) {
        track->raycastTarget = false;
        track->color = theme::Rgb(0x0B1030, 0.55f);
    }
    if (auto* handle = dynamic_cast<eu::Image*>(bar->targetGraphic.Get())) handle->color = theme::TEXT;
    Place(bar, {0.5f, 0.0f}, {0.0f, STRIP_Y + STRIP_HEIGHT * 0.5f + 50.0f});
    cars->SetHorizontalScrollbar(bar);
    panel->scrollToFollow = bar;

    // Top: back and the gems.
    eu::Button* back = LocButton(safe, "BackButton", "common_back", gu::ButtonStyle::Blue, {250.0f, 120.0f});
    Place(back, {0.0f, 1.0f}, {160.0f, -90.0f});
    back->onClick.Add(panel, &ShopPanel::OnBackButtonClick);
    SceneObject* money = eu::CreateUiObject("MoneyPanel", safe);
    eu::GetRect(money)->StretchToParent();
    auto* sub = money->AddComponent<TopSubPanel>();
    eu::Image* pill =
        gu::CreatePanel(money->transform(), "Gems", theme::Rgb(0x0B1030, 0.75f), {330.0f, 100.0f}, false);
    pill->raycastTarget = false;
    Place(pill, {1.0f, 1.0f}, {-200.0f, -90.0f});
    Place(IconImage(pill->transform(), "Icon", ui::Icon::Gem, 90.0f), {0.0f, 0.5f}, {50.0f, 0.0f});
    eu::Text* gems = Label(pill->transform(), "Count", "0", theme::FONT_HEADER, {220.0f, 80.0f}, theme::TEXT,
                           true, eu::TextAnchor::MiddleRight);
    Place(gems, {1.0f, 0.5f}, {-130.0f, 0.0f});
    auto* gemsAnim = gems->gameObject()->AddComponent<BaseCounterAnimator>();
    gemsAnim->counter = gems;
    gemsAnim->animationSpeed = 4.0f;
    sub->hardMoneyText = gemsAnim;

    // The car's name on its plate, with a lock while the car is locked.
    eu::Image* plate = gu::CreatePanel(safe, "NamePlate", theme::PANEL_HEADER, {780.0f, 150.0f});
    plate->raycastTarget = false;
    Place(plate, {0.5f, 1.0f}, {0.0f, -265.0f});
    eu::Text* name = Label(plate->transform(), "CarName", "", theme::FONT_TITLE * 0.8f, {640.0f, 110.0f});
    panel->carNameText = name;
    eu::Image* locked = IconImage(plate->transform(), "Locked", ui::Icon::Lock, 86.0f);
    Place(locked, {0.0f, 1.0f}, {10.0f, -10.0f});
    panel->lockedCarGO = locked->gameObject();

    // The colour strip: swatches side by side, the browsed one at the centre.
    eu::ScrollRect* strip = gu::CreateScrollView(safe, "CarColors", {1080.0f, STRIP_HEIGHT}, true, false);
    if (auto* bg = strip->GetComponent<eu::Image>()) bg->color = theme::Rgb(0x0B1030, 0.6f);
    eu::RectTransform* stripRect = eu::GetRect(strip->gameObject());
    stripRect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    stripRect->SetSizeDelta({0.0f, STRIP_HEIGHT});
    stripRect->SetAnchoredPosition({0.0f, STRIP_Y});
    strip->movementType = eu::MovementType::Elastic;
    strip->decelerationRate = 0.05f;
    eu::RectTransform* content = strip->content.Get();
    content->SetSizeDelta({1080.0f, STRIP_HEIGHT});
    auto* layout = content->gameObject()->AddComponent<eu::HorizontalLayoutGroup>();
    layout->childAlignment = eu::TextAnchor::MiddleLeft;
    layout->spacing = ShopPanel::COLOR_ITEMS_SPACING;
    SceneObject* sample = engine::Resources::InstantiateUnder(panel->carColorsItemTemplate, content);
    sample->SetName("CarColorItemTemplate");
    panel->carColorsParent = content->gameObject();
    panel->carColorsParentRect = content;
    panel->carColorsPrefab = sample->GetComponent<CarColorGUIItem>();
    panel->carColorsPrefabRect = eu::GetRect(sample);
    panel->carColorsContentLayoutGroup = layout;
    panel->carColorsScrollRect = strip;

    // The actions.
    eu::Button* play = LocButton(safe, "PlayButton", "shop_play", gu::ButtonStyle::Green, {620.0f, 190.0f},
                                 ui::GetIcon(ui::Icon::Play));
    Place(play, {0.5f, 0.0f}, {0.0f, ACTIONS_Y});
    play->onClick.Add(panel, &ShopPanel::OnPlayButtonClick);
    panel->playButton = play;
    eu::Button* playSmall = LocButton(safe, "PlayButtonSmall", "shop_play", gu::ButtonStyle::Green,
                                      {360.0f, 170.0f}, ui::GetIcon(ui::Icon::Play));
    Place(playSmall, {0.5f, 0.0f}, {270.0f, ACTIONS_Y});
    playSmall->onClick.Add(panel, &ShopPanel::OnPlayButtonClick);
    panel->playButtonSmall = playSmall;
    eu::Button* colorAd =
        CaptionedButton(safe, "BuyColorForAdsButton", "shop_unlock_color", gu::ButtonStyle::Yellow,
                        {440.0f, 170.0f}, ui::Icon::Play, {-210.0f, ACTIONS_Y});
    colorAd->onClick.Add(panel, &ShopPanel::OnBuyColorForAdsButtonClick);
    panel->buyColorForAdsButton = colorAd;
    panel->buyColorForAdsButtonText = ButtonLabel(colorAd);

    eu::Button* gemsButton =
        CaptionedButton(safe, "BuyForGemsButton", "shop_unlock_gems", gu::ButtonStyle::Yellow,
                        {440.0f, 190.0f}, ui::Icon::Gem, {-240.0f, ACTIONS_Y});
    gemsButton->onClick.Add(panel, &ShopPanel::OnBuyForGemsButtonClick);
    panel->buyForGemsButton = gemsButton;
    panel->buyForGemsButtonText = ButtonLabel(gemsButton);
    eu::Button* adsButton =
        CaptionedButton(safe, "BuyForAdsButton", "shop_unlock_videos", gu::ButtonStyle::Green,
                        {440.0f, 190.0f}, ui::Icon::Play, {240.0f, ACTIONS_Y});
    adsButton->onClick.Add(panel, &ShopPanel::OnBuyForAdsButtonClick);
    panel->buyForAdsButton = adsButton;
    panel->buyForAdsButtonText = ButtonLabel(adsButton);

    // Until the first frame has read the browsed car, only back shows.
    for (eu::Button* b : {play, playSmall, colorAd, gemsButton, adsButton}) b->gameObject()->SetActive(false);
    strip->gameObject()->SetActive(false);
    locked->gameObject()->SetActive(false);

    root->SetActive(false);
    return root;
}

}  // namespace

void RegisterShopPanelTemplate() {
    engine::Resources::RegisterTemplate(CAR_COLOR_ITEM_TEMPLATE, BuildColorItem);
    engine::Resources::RegisterTemplate(std::string(GUIManager::GUI_PANELS_RESOURCES_PATH) + "ShopPanel",
                                        BuildShopPanel);
}

}  // namespace game
