#pragma once
// MainBottomPanel: the garage's bottom bar (template "GUI/Panels/MainBottomPanel"): the three car
// upgrades bought with coins (top speed, coin multiplier, start boost), the car shop, the
// leaderboards and the hold-to-ride button that hands the screen to the race's input panel. The
// upgrade buttons are refreshed when the bar opens and after each purchase.

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/data/CarUpgrade.h"
#include "game/data/DB.h"
#include "game/ui/BaseGUIPanel.h"

namespace game {

class GUIManager;
class UserDataController;

class MainBottomPanel : public BaseGUIPanel {
public:
    static auto DependencyFields() {
        return DI::Dependencies<MainBottomPanel>()
            .Field("gdManager", &MainBottomPanel::gdManager)
            .Field("dbManager", &MainBottomPanel::dbManager)
            .Field("guiManager", &MainBottomPanel::guiManager);
    }

    // Seconds between a press of the cars button and the change to the shop.
    static constexpr float CARS_BUTTON_DELAY = 0.1f;

    // One upgrade button of the template.
    struct CarUpgradeButton {
        UpgradeType type = UpgradeType::Speed;
        engine::Ref<engine::ui::Text> upgradeValueGUIText;  // the effect at the offered level
        engine::Ref<engine::ui::Text> coinsCostText;        // the price in coins
        engine::Ref<engine::SceneObject> pricePanelGO;
        engine::Ref<engine::ui::Button> mainButton;
        engine::Ref<engine::SceneObject> grayBottomGO;  // over an upgrade the player cannot afford

        // Shows level `lvl` of the curve: its value and price; at the maximum the price goes and the
        // button is disabled; below it an unaffordable upgrade is greyed out.
        void SetState(const CarUpgrade& upgradeData, int lvl, bool isMaxState, bool isAvailable);
    };

    GDManager* gdManager = nullptr;
    DB* dbManager = nullptr;
    GUIManager* guiManager = nullptr;
    std::vector<CarUpgradeButton> upgradeButtons;

    UserDataController* userData() const;

    void OnEnable() override;
    void UpdateUpgradeButtons();

    void OnSpeedBonusButtonClick() { OnBonusButtonClick(UpgradeType::Speed); }
    void OnCoinsBonusButtonClick() { OnBonusButtonClick(UpgradeType::Coins); }
    void OnBoostBonusButtonClick() { OnBonusButtonClick(UpgradeType::StartBoost); }
    // Buys the next level of `type` when the coins cover it; otherwise does nothing.
    void OnBonusButtonClick(UpgradeType type);
    void OnCarsButtonClick();
    void OnHoldToRideButtonClick();
    void OnRanksButtonClick();
    // The back key on the garage asks whether to quit.
    void OnGlobalBackButtonClick() override;
};

}  // namespace game
