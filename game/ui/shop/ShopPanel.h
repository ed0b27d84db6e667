#pragma once
// ShopPanel: the car shop's screen (template "GUI/Panels/ShopPanel"). Every frame it reads the
// browsed car from the car scroller's scrollbar and the browsed paint from the colour strip, paints
// the browsed model with it, and shows the controls that fit: for a locked car the two unlock
// buttons (gems, or videos counted towards the car's ad cost), for an unlocked car the colour strip
// with the big play button, or the small play button beside the colour's video button while the
// browsed paint is still locked. A locked paint can be previewed on the model; only play stores the
// choice, and only what is unlocked. Back (and the back key) leaves at once and stores nothing.
//
// The buttons that ask for a video or leave act 0.1 s after the press, when the press animation has
// been seen.

#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/data/DB.h"
#include "game/ui/BaseGUIPanel.h"
#include "game/ui/shop/CarColorGUIItem.h"
#include "game/ui/shop/Cars3DRuller.h"

namespace game {

class UserDataController;

class ShopPanel : public BaseGUIPanel {
public:
    static auto DependencyFields() {
        return DI::Dependencies<ShopPanel>()
            .Field("gdManager", &ShopPanel::gdManager)
            .Field("dbManager", &ShopPanel::dbManager);
    }

    // Seconds between a press and the video request or the change to the garage.
    static constexpr float BUTTON_DELAY = 0.1f;
    // Canvas units between two swatches of the strip (the strip's layout spacing).
    static constexpr float COLOR_ITEMS_SPACING = 100.0f;

    GDManager* gdManager = nullptr;
    DB* dbManager = nullptr;
    UserDataController* userData() const;

    // --- Set in the template ---
    engine::Ref<engine::ui::Scrollbar> scrollToFollow;  // the car scroller's scrollbar
    engine::Ref<engine::ui::Text> carNameText;
    engine::Ref<engine::ui::Button> buyForGemsButton;
    engine::Ref<engine::ui::Text> buyForGemsButtonText;
    engine::Ref<engine::ui::Button> buyForAdsButton;
    engine::Ref<engine::ui::Text> buyForAdsButtonText;
    engine::Ref<engine::ui::Button> playButton;
    engine::Ref<engine::ui::Button> playButtonSmall;   // instead of playButton while the paint is locked
    engine::Ref<engine::SceneObject> carColorsParent;  // the strip's content
    engine::Ref<engine::ui::RectTransform> carColorsParentRect;
    engine::Ref<CarColorGUIItem> carColorsPrefab;  // the sample swatch inside the strip
    engine::Ref<engine::ui::RectTransform> carColorsPrefabRect;
    engine::Template carColorsItemTemplate;  // what each swatch is made from
    engine::Ref<engine::ui::HorizontalLayoutGroup> carColorsContentLayoutGroup;
    engine::Ref<engine::ui::ScrollRect> carColorsScrollRect;
    engine::Ref<engine::ui::Button> buyColorForAdsButton;
    engine::Ref<engine::ui::Text> buyColorForAdsButtonText;
    engine::Ref<engine::SceneObject> lockedCarGO;  // optional: shown over a locked car's name

    // --- Working state ---
    int currentCarIndex = -1;                                  // the browsed car in sortedCars
    std::vector<engine::Ref<CarColorGUIItem>> carColorsItems;  // in design colour order
    std::vector<CarMeta> sortedCars;                           // the shop order
    engine::Ref<Cars3DRuller> car3dRuller;
    int lastCarColorIndex = -1;     // the swatch under the strip's centre in the last frame
    int currentCarColorIndex = -2;  // ... and in this one

    // The browsed car, or nullptr before the first frame or without cars.
    const CarMeta* currentCar() const;
    // The swatch under the strip's centre (see the rule in the .cpp).
    int GetCurrentColorIndex() const;

    // Shows the browsed car's name and the controls for its lock and the browsed paint's lock;
    // `shouldMoveCarColors` first scrolls the strip to the car's chosen paint.
    void UpdateCarControls(bool shouldMoveCarColors);

    void OnBuyForGemsButtonClick();
    void OnBuyForAdsButtonClick();
    void OnShowCarAds();
    void OnBuyColorForAdsButtonClick();
    void OnShowColorAds();
    void OnPlayButtonClick();
    void OnBackButtonClick();
    void OnGlobalBackButtonClick() override;

    // Injects, takes the shop order, builds the colour strip and finds the row of cars.
    void OnEnable() override;
    void Update() override;

private:
    void BuildColorStrip();
    void UpdateCurrentCar();
    void UpdateCurrentColor();
    // Scrolls the strip so that swatch `index` is centred.
    void ScrollColorsTo(int index);
    // A tapped swatch slides to the centre over the next frames (SlideColors moves it).
    void SlideColorsTo(int index);
    void SlideColors();
    // Asks for one video 0.1 s from now; `onWatched` runs on a completed one. A second press while
    // one request is open is ignored, so one video never counts twice.
    void RequestVideo(void (ShopPanel::*onWatched)());
    void Play();

    std::optional<float> m_colorSlideTarget;  // the strip's normalized position being slid to
    bool m_videoRequested = false;
    bool m_leaving = false;
};

}  // namespace game
