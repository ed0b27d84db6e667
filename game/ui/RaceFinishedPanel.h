#pragma once
// RaceFinishedPanel: the results screen (template "GUI/Panels/RaceFinishedPanel"), opened by the
// garage canvas at the finish. Opening pays the race's coins and zombies into the profile. It then
// offers the gems (a bonus level: the bonus coins again), taken as they are or multiplied by a video
// ad; after a first place, progress towards the next car or a new colour for the car just driven.
// It ends by restarting the main state, which reloads the scene for the next race.
//
// Every reward is paid at most once: the claim flags, and the "leaving" flag once the next race is
// on its way, hold whatever order the buttons and the ad results come in.

#include <optional>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/data/DB.h"
#include "game/ui/BaseGUIPanel.h"
#include "game/ui/widgets/CounterAnimators.h"

namespace game {

class GUIManager;
class UserDataController;

class RaceFinishedPanel : public BaseGUIPanel {
public:
    static auto DependencyFields() {
        return DI::Dependencies<RaceFinishedPanel>()
            .Field("gdManager", &RaceFinishedPanel::gdManager)
            .Field("dbManager", &RaceFinishedPanel::dbManager)
            .Field("guiManager", &RaceFinishedPanel::guiManager);
    }

    GDManager* gdManager = nullptr;
    DB* dbManager = nullptr;
    GUIManager* guiManager = nullptr;

    // --- Template ---
    engine::Ref<engine::ui::Text> firstPlaceText, lostPlaceText, bonusAdMultiplierText,
        bonusAdAdditionalGemsText, justClaimBonusText, bonusLvlBonusAdMultiplierText,
        bonusLvlBonusAdAdditionalCoinsText, bonusLvlJustClaimBonusText, addByAdsForCarPercents,
        missCarByFirstPlacePointsText;
    engine::Ref<BaseCounterAnimator> raceGemsRewardTextAnim, raceCoinsRewardTextAnim, zombiesCountTextAnim,
        bonusLvlCoinsRewardTextAnim;
    engine::Ref<ProgressBarAnimator> progressBarAnimator;
    engine::Ref<engine::SceneObject> firstPlaceHeaderGO, lostPlaceHeaderGO, gemsRewardPanelGO,
        bonusLevelRewardPanelGO, carRewardPanelGO, carColorRewardPanelGO, justClaimBonusButtonGO,
        bonusLvlJustClaimBonusButtonGO, missCarByFirstPlaceButtonGO, noCarColorByFirstPlaceButtonGO,
        renderCameraHolder;
    engine::Ref<engine::Transform> renderCarPositionHolder;
    // Where the flying icons start, and the icon copies that fly.
    engine::Ref<engine::Transform> gameIconForGemsAnimation, gameIconForCoinsAnimation;
    engine::Template flyingGemIcon, flyingCoinIcon;

    // --- Working state ---
    int baseGemsReward = 20;
    int bonusLvlBaseCoinsReward = 20;
    int playerPlace = 1;
    bool baseRewardClaimed = false;
    bool bonusLvlBaseRewardClaimed = false;
    bool watchAddForCarButtonPressed = false;
    bool watchAddForCoinsButtonPressed = false;
    float animationDelayForBonuses = 2.0f;
    std::optional<CarColor> colorToUnlockAfterAd;
    engine::Ref<engine::Transform> gemsAnimationTarget, coinsAnimationTarget;
    // The car shown on the offer, if any.
    engine::Ref<engine::SceneObject> rewardCar;
    bool leaving() const { return m_leaving; }

    void OnJustClaimButtonClick();
    void OnWatchBonusAddButtonClick();
    void OnBonusLvlJustClaimBonusButtonClick();
    void OnWatchAddForCoinsBonusButtonClick();
    void OnWatchAddForCarButtonClick();
    void OnNoForCarButtonClick();
    void OnWatchAdForCarColorButtonClick();
    void OnNoForCarColorButtonClick();
    void OnAgainButtonClick();
    void OnGlobalBackButtonClick() override;

    // Unpauses and restarts the main state (once per panel).
    void GoToRace();

    void OnEnable() override;
    void OnDisable() override;

private:
    UserDataController* Profile() const;
    const CommonSettings* Settings() const;
    void SetupGUI(bool isBonusLevel, float raceCoins);
    void AfterClaim();
    void ShowCarOffer(const CarMeta& car);
    void ShowColorOffer();
    void PlaceRewardCar(const CarMeta& car, const Rgba& color);
    void OnGemsAdShowed();
    void OnBonusCoinsAdShowed();
    void OnCarAdShowed();
    void OnColorAdShowed();
    // Runs `step` after `seconds` if the panel still exists.
    void After(float seconds, void (RaceFinishedPanel::*step)());
    void RevealAfterDelay(const engine::Ref<engine::SceneObject>& button);

    bool m_leaving = false;
    bool m_carAdPaid = false;
    bool m_colorAdPaid = false;
};

}  // namespace game
