/*
 * Sells car upgrades for coins and routes the garage's other buttons to their screens. Prices and
 * maximum levels come from the database curves, while coins and current levels come from the
 * user's profile; the panel keeps no copy of either. UpdateUpgradeButtons turns the two into
 * button states, and OnBonusButtonClick reads them afresh, writes the purchase to the profile and
 * refreshes the buttons.
 */
#include "game/ui/MainBottomPanel.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/app/ShopState.h"
#include "game/app/States.h"
#include "game/app/TimeHelper.h"
#include "game/locale/LocalizationManager.h"
#include "game/profile/GPGSManager.h"
#include "game/profile/UserDataController.h"
#include "game/race/GameController.h"
#include "game/ui/GUIManager.h"
#include "game/ui/InputPanel.h"
#include "game/ui/MessagePanel.h"
#include "game/ui/QuitPanel.h"

DI_REGISTER_DEPENDENCIES(game::MainBottomPanel);

namespace game {

void MainBottomPanel::CarUpgradeButton::SetState(const CarUpgrade& upgradeData, int lvl, bool isMaxState,
                                                 bool isAvailable) {
    if (pricePanelGO) pricePanelGO->SetActive(!isMaxState);
    if (mainButton) mainButton->SetInteractable(!isMaxState);
    // The overlay means "too expensive", so a maxed upgrade never gets it, whatever isAvailable
    // says.
    if (grayBottomGO) grayBottomGO->SetActive(!isMaxState && !isAvailable);
    if (upgradeValueGUIText) upgradeValueGUIText->SetText(upgradeData.GetGuiValueForLvl(lvl));
    if (coinsCostText)
        coinsCostText->SetText(
            fmt::format("{}", static_cast<long long>(upgradeData.GetCoinsPriceForLvl(lvl))));
}

UserDataController* MainBottomPanel::userData() const {
    return gdManager ? gdManager->userDataController() : nullptr;
}

void MainBottomPanel::OnEnable() {
    // Must come first: the refresh below returns without touching a button while the profile or
    // the database is null.
    DI::DependencyInjector::MakeDependenciesInjected(this);
    UpdateUpgradeButtons();
}

void MainBottomPanel::UpdateUpgradeButtons() {
    const UserDataController* profile = userData();
    if (!profile || !dbManager) return;
    for (CarUpgradeButton& button : upgradeButtons) {
        const CarUpgrade* curve = dbManager->GetCarUpgrade(button.type);
        if (!curve) {
            // A type without a curve leaves its button as it was, and the loop goes on with the
            // others.
            engine::log::Error("SetNotMaxState nextLvlUpgrade is null!");
            continue;
        }
        const int current = profile->GetCurrentUpgradeLvl(button.type);
        // The button shows the level on offer, not the one owned. With a maximum of 10, level 9
        // offers 10 at its price, and level 10 shows the maxed state.
        if (current < curve->maxLvl) {
            const int offered = current + 1;
            const auto price = static_cast<long long>(curve->GetCoinsPriceForLvl(offered));
            button.SetState(*curve, offered, false, profile->softMoney() >= price);
        } else {
            button.SetState(*curve, curve->maxLvl, true, false);
        }
    }
}

void MainBottomPanel::OnBonusButtonClick(UpgradeType type) {
    UserDataController* profile = userData();
    const CarUpgrade* curve = dbManager ? dbManager->GetCarUpgrade(type) : nullptr;
    if (!profile || !curve) return;
    const int current = profile->GetCurrentUpgradeLvl(type);
    // The click checks the limits itself, since an unaffordable upgrade is only greyed over and
    // its button stays interactable.
    if (current >= curve->maxLvl) return;
    const auto price = static_cast<long long>(curve->GetCoinsPriceForLvl(current + 1));
    if (profile->softMoney() < price) return;  // the grey overlay has told the player
    // The check above ensures the coins cover the price, so the balance does not go below zero:
    // 500 coins less a price of 300 leaves 200.
    profile->SetSoftMoney(static_cast<int>(profile->softMoney() - price));
    profile->SetCurrentUpgradeLvl(type, current + 1);
    // Records the track on which speed was last bought. Without a running GameController the
    // earlier number stays.
    if (type == UpgradeType::Speed)
        if (GameController* gc = GameController::Instance())
            GameController::lastSpeedUpgradeTrackNum = gc->currentTrackGenerationData().trackNum;
    // Refreshes all the buttons, not just this one, because the spent coins may put the others out
    // of reach.
    UpdateUpgradeButtons();
}

void MainBottomPanel::OnCarsButtonClick() {
    // The callback captures nothing, so it does not depend on this panel still existing. States is
    // checked when the delay ends, not at the press.
    TimeHelper::AddCallback(CARS_BUTTON_DELAY, [] {
        if (States::isInited()) States::Change<ShopState>();
    });
}

void MainBottomPanel::OnHoldToRideButtonClick() {
    if (guiManager) guiManager->Show<InputPanel>();
    Hide();
}

void MainBottomPanel::OnRanksButtonClick() {
    // Signed out, the services show no leaderboards: the player is told why instead of nothing.
    const engine::IGameServices* services = GPGSManager::Services();
    // Only services that exist and report signed out get the message; a null pointer goes on to
    // ShowLeaderboards.
    if (services && !services->IsAuthenticated()) {
        MessagePanel::Show(LocalizationManager::GetLocale("leaderboards_header"),
                           LocalizationManager::GetLocale("leaderboards_signed_out"), nullptr);
        return;
    }
    GPGSManager::ShowLeaderboards();
}

void MainBottomPanel::OnGlobalBackButtonClick() {
    if (guiManager) guiManager->Show<QuitPanel>();
}

}  // namespace game
