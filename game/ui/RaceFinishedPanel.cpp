#include "game/ui/RaceFinishedPanel.h"

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Format.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "game/app/MainState.h"
#include "game/app/States.h"
#include "game/app/TimeHelper.h"
#include "game/audio/GameAudio.h"
#include "game/locale/LocalizationManager.h"
#include "game/profile/GPGSManager.h"
#include "game/profile/UserDataController.h"
#include "game/race/Car.h"
#include "game/race/CarBot.h"
#include "game/race/GameController.h"
#include "game/services/AdsManager.h"
#include "game/services/UtilsCommon.h"
#include "game/ui/GUIManager.h"
#include "game/ui/MainTopPanel.h"

DI_REGISTER_DEPENDENCIES(game::RaceFinishedPanel);

namespace game {
namespace {

constexpr int CLAIM_ICONS = 8;
constexpr int AD_ICONS = 16;

void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& text) {
    if (t) t->SetText(text);
}

// The text of a results key with its parameter filled in.
template <class A>
std::string Localized(const char* key, A&& arg) {
    const std::string format = LocalizationManager::GetLocale(key);
    try {
        return engine::Format(format, std::forward<A>(arg));
    } catch (const std::exception&) {
        engine::log::Error("RaceFinishedPanel: the text of " + std::string(key) + " does not fit its value");
        return format;
    }
}

void SetLayerRecursively(engine::Transform* t, int layer) {
    t->gameObject()->SetLayer(layer);
    for (int i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i), layer);
}

}  // namespace

UserDataController* RaceFinishedPanel::Profile() const {
    return gdManager ? gdManager->userDataController() : nullptr;
}

const CommonSettings* RaceFinishedPanel::Settings() const {
    return dbManager ? dbManager->GetCommonSettings() : nullptr;
}

void RaceFinishedPanel::After(float seconds, void (RaceFinishedPanel::*step)()) {
    engine::Ref<RaceFinishedPanel> self(this);
    TimeHelper::AddCallback(seconds, [self, step] {
        if (self) (self.Get()->*step)();
    });
}

void RaceFinishedPanel::RevealAfterDelay(const engine::Ref<engine::SceneObject>& button) {
    SetActive(button, false);
    const CommonSettings* s = Settings();
    engine::Ref<RaceFinishedPanel> self(this);
    engine::Ref<engine::SceneObject> target = button;
    TimeHelper::AddCallback(s ? s->noThanksDelayButton : 0.0f, [self, target] {
        if (self && target) target->SetActive(true);
    });
}

void RaceFinishedPanel::OnDisable() {
    BaseGUIPanel::OnDisable();
    GameAudio().SetDucked(false);
}

void RaceFinishedPanel::OnEnable() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    try {
        auto* top = guiManager ? guiManager->GetPanelFromInstances<MainTopPanel>() : nullptr;
        if (!top)
            throw std::runtime_error("RaceFinishedPanel: the top panel with the money icons is not there");
        gemsAnimationTarget = top->GetGemsCountIcon();
        coinsAnimationTarget = top->GetCoinsCountIcon();
    } catch (const std::exception& e) {
        engine::log::Exception(e);
    }
    watchAddForCarButtonPressed = false;
    baseRewardClaimed = false;
    m_leaving = false;
    // The race music steps back while the results are shown.
    GameAudio().SetDucked(true);
    if (gdManager) gdManager->SetPause(false);

    GameController* gc = GameController::Instance();
    const CommonSettings* s = Settings();
    const IRaceCar* car = gc ? gc->playerCar() : nullptr;
    playerPlace = car ? car->Place() : 1;
    if (s) baseGemsReward = playerPlace == 1 ? s->firstPlaceHardMoneyReward : s->lostPlaceHardMoneyReward;
    const float raceCoins = gc ? gc->CoinsReachedDuringRace : 0.0f;
    const int zombies = gc ? gc->collectedZombiesCount : 0;
    if (raceGemsRewardTextAnim) {
        raceGemsRewardTextAnim->SetCurrentValue(0.0f);
        raceGemsRewardTextAnim->SetTargetValue(static_cast<float>(baseGemsReward));
    }
    if (raceCoinsRewardTextAnim) {
        raceCoinsRewardTextAnim->SetCurrentValue(0.0f);
        raceCoinsRewardTextAnim->SetTargetValue(raceCoins);
    }
    if (zombiesCountTextAnim) {
        zombiesCountTextAnim->SetCurrentValue(0.0f);
        zombiesCountTextAnim->SetTargetValue(static_cast<float>(zombies));
    }
    SetupGUI(gc && gc->currentTrackGenerationData().isBonusLevel, raceCoins);

    if (UserDataController* profile = Profile()) {
        profile->SetSoftMoney(profile->softMoney() + static_cast<int>(raceCoins));
        profile->SetZombiesCounter(profile->zombiesCounter() + zombies);
        profile->totalZombiesCounter += zombies;
        GPGSManager::ReportTotalZombiesCounter(profile->totalZombiesCounter);
    }
    SetActive(renderCameraHolder, false);
}

void RaceFinishedPanel::SetupGUI(bool isBonusLevel, float raceCoins) {
    SetActive(gemsRewardPanelGO, !isBonusLevel);
    SetActive(bonusLevelRewardPanelGO, isBonusLevel);
    SetActive(carRewardPanelGO, false);
    SetActive(carColorRewardPanelGO, false);
    const CommonSettings* s = Settings();
    const int multiplier = s ? s->afterRaceWatchAdMultiplyer : 1;
    engine::Ref<engine::SceneObject> delayed;
    if (isBonusLevel) {
        SetText(firstPlaceText, LocalizationManager::GetLocale("results_bonus_level"));
        bonusLvlBaseCoinsReward = static_cast<int>(raceCoins);
        SetText(bonusLvlBonusAdMultiplierText, Localized("results_bonus_x", multiplier));
        SetText(bonusLvlBonusAdAdditionalCoinsText, std::to_string(multiplier * bonusLvlBaseCoinsReward));
        SetText(bonusLvlJustClaimBonusText, std::to_string(bonusLvlBaseCoinsReward));
        if (bonusLvlCoinsRewardTextAnim) {
            bonusLvlCoinsRewardTextAnim->SetCurrentValue(0.0f);
            bonusLvlCoinsRewardTextAnim->SetTargetValue(static_cast<float>(bonusLvlBaseCoinsReward));
        }
        delayed = bonusLvlJustClaimBonusButtonGO;
    } else {
        SetText(bonusAdMultiplierText, Localized("results_bonus_x", multiplier));
        SetText(bonusAdAdditionalGemsText, std::to_string(multiplier * baseGemsReward));
        SetText(justClaimBonusText, std::to_string(baseGemsReward));
        const std::string place = Localized("results_place", UtilsCommon::GetPlaceString(playerPlace));
        SetText(firstPlaceText, place);
        SetText(lostPlaceText, place);
        delayed = justClaimBonusButtonGO;
    }
    SetActive(firstPlaceHeaderGO, playerPlace == 1);
    SetActive(lostPlaceHeaderGO, playerPlace != 1);
    RevealAfterDelay(delayed);
}

// --- Gems ---

void RaceFinishedPanel::OnJustClaimButtonClick() {
    if (baseRewardClaimed || m_leaving) return;
    baseRewardClaimed = true;
    if (UserDataController* profile = Profile()) {
        profile->SetHardMoney(profile->hardMoney() + baseGemsReward);
        profile->SaveUserDataLocalAndOnCloud();
    }
    if (gemsAnimationTarget)
        PlayGemsAnimation(gameIconForGemsAnimation.Get(), gemsAnimationTarget.Get(), flyingGemIcon,
                          CLAIM_ICONS);
    After(animationDelayForBonuses, &RaceFinishedPanel::AfterClaim);
}

void RaceFinishedPanel::OnWatchBonusAddButtonClick() {
    if (baseRewardClaimed || m_leaving) return;
    engine::Ref<RaceFinishedPanel> self(this);
    AdsManager::ShowAds(
        [self] {
            if (self) self->OnGemsAdShowed();
        },
        nullptr);
}

void RaceFinishedPanel::OnGemsAdShowed() {
    if (baseRewardClaimed || m_leaving) return;
    baseRewardClaimed = true;
    SetActive(justClaimBonusButtonGO, false);
    const CommonSettings* s = Settings();
    const int total = baseGemsReward * (s ? s->afterRaceWatchAdMultiplyer : 1);
    if (UserDataController* profile = Profile()) {
        profile->SetHardMoney(profile->hardMoney() + total);
        profile->SaveUserDataLocalAndOnCloud();
    }
    if (raceGemsRewardTextAnim) raceGemsRewardTextAnim->SetTargetValue(static_cast<float>(total));
    engine::Ref<RaceFinishedPanel> self(this);
    TimeHelper::AddCallback(animationDelayForBonuses * 0.5f, [self] {
        if (self && self->gemsAnimationTarget)
            self->PlayGemsAnimation(self->gameIconForGemsAnimation.Get(), self->gemsAnimationTarget.Get(),
                                    self->flyingGemIcon, AD_ICONS);
    });
    After(animationDelayForBonuses, &RaceFinishedPanel::AfterClaim);
}

void RaceFinishedPanel::AfterClaim() {
    if (m_leaving) return;
    UserDataController* profile = Profile();
    const CarMeta* next = profile ? profile->GetNextCarToUnlockForFirstPlace() : nullptr;
    if (playerPlace != 1) {
        GoToRace();
        return;
    }
    if (next)
        ShowCarOffer(*next);
    else
        ShowColorOffer();
}

// --- Car offer ---

void RaceFinishedPanel::PlaceRewardCar(const CarMeta& car, const Rgba& color) {
    if (rewardCar) engine::Engine::Get().Destroy(rewardCar.Get());
    rewardCar = nullptr;
    const engine::Template t = engine::Resources::Load(car.prefabPath);
    if (!t || !renderCarPositionHolder) return;
    engine::SceneObject* o = engine::Resources::InstantiateUnder(t, renderCarPositionHolder.Get());
    if (!o) return;
    o->transform()->SetLocalPosition(glm::vec3(0.0f));
    o->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    for (Car* c : o->GetComponentsInChildren<Car>(true)) c->SetEnabled(false);
    for (CarBot* b : o->GetComponentsInChildren<CarBot>(true)) b->SetEnabled(false);
    if (auto* paint = o->GetComponent<Car>()) paint->ApplyColor(color);
    const int layer = engine::layers::NameToLayer(GameController::LAYER_NAME_TEXTURE_RENDERS);
    if (layer >= 0) SetLayerRecursively(o->transform(), layer);
    rewardCar = o;
}

void RaceFinishedPanel::ShowCarOffer(const CarMeta& car) {
    UserDataController* profile = Profile();
    const CommonSettings* s = Settings();
    if (!profile || !s) return;
    SetActive(gemsRewardPanelGO, false);
    SetActive(carRewardPanelGO, true);
    SetActive(renderCameraHolder, true);
    const CarColor* color = profile->GetLastSelectedCorColorForCar(car.id);
    PlaceRewardCar(car, color ? color->color : Rgba{});
    const float cost = static_cast<float>(car.firstPlacePointsCost);
    if (progressBarAnimator)
        progressBarAnimator->SetCurrentValue(static_cast<float>(profile->firstPlacePointsToUnlockCar()) /
                                             cost * 100.0f);
    profile->SetFirstPlacePointsToUnlockCar(profile->firstPlacePointsToUnlockCar() +
                                            s->firstPlaceUnlockCarPoints);
    const float p = static_cast<float>(profile->firstPlacePointsToUnlockCar()) / cost * 100.0f;
    if (progressBarAnimator) progressBarAnimator->SetTargetValue(std::clamp(p, 0.0f, 100.0f));
    if (p < 100.0f) {
        const int percents = static_cast<int>(
            static_cast<float>(s->firstPlaceAdditionalPointsByAdToUnlockCarPoints) / cost * 100.0f);
        SetText(addByAdsForCarPercents, Localized("results_car_percents", percents));
        SetText(missCarByFirstPlacePointsText, LocalizationManager::GetLocale("results_no_thanks"));
    } else {
        SetText(addByAdsForCarPercents, LocalizationManager::GetLocale("results_claim"));
        SetText(missCarByFirstPlacePointsText, LocalizationManager::GetLocale("results_miss"));
    }
    RevealAfterDelay(missCarByFirstPlaceButtonGO);
}

void RaceFinishedPanel::OnWatchAddForCarButtonClick() {
    if (watchAddForCarButtonPressed || m_leaving || !AdsManager::IsAdvertismentReady()) return;
    watchAddForCarButtonPressed = true;
    engine::Ref<RaceFinishedPanel> self(this);
    AdsManager::ShowAds(
        [self] {
            if (self) self->OnCarAdShowed();
        },
        nullptr);
}

void RaceFinishedPanel::OnCarAdShowed() {
    if (m_carAdPaid || m_leaving) return;
    UserDataController* profile = Profile();
    const CommonSettings* s = Settings();
    const CarMeta* car = profile ? profile->GetNextCarToUnlockForFirstPlace() : nullptr;
    if (!profile || !s || !car) return;
    m_carAdPaid = true;
    SetActive(missCarByFirstPlaceButtonGO, false);
    profile->SetFirstPlacePointsToUnlockCar(profile->firstPlacePointsToUnlockCar() +
                                            s->firstPlaceAdditionalPointsByAdToUnlockCarPoints);
    const float percents = static_cast<float>(profile->firstPlacePointsToUnlockCar()) /
                           static_cast<float>(car->firstPlacePointsCost) * 100.0f;
    if (progressBarAnimator) progressBarAnimator->SetTargetValue(std::clamp(percents, 0.0f, 100.0f));
    const int carId = car->id;
    engine::Ref<RaceFinishedPanel> self(this);
    TimeHelper::AddCallback(animationDelayForBonuses, [self, carId, percents] {
        if (!self) return;
        UserDataController* p = self->Profile();
        if (p && percents >= 100.0f && p->TryUnlockCarForFirstPlacePoints(carId)) {
            p->LastSelectedCarId = carId;
            p->SetFirstPlacePointsToUnlockCar(0);
        }
        self->GoToRace();
    });
}

void RaceFinishedPanel::OnNoForCarButtonClick() {
    UserDataController* profile = Profile();
    if (const CarMeta* car = profile ? profile->GetNextCarToUnlockForFirstPlace() : nullptr) {
        const float percents = static_cast<float>(profile->firstPlacePointsToUnlockCar()) /
                               static_cast<float>(car->firstPlacePointsCost) * 100.0f;
        if (percents >= 100.0f && AdsManager::IsAdvertismentReady() && !m_leaving)
            profile->firstPlaceMissedCarIds.push_back(car->id);
    }
    GoToRace();
}

// --- Colour offer ---

void RaceFinishedPanel::ShowColorOffer() {
    GameController* gc = GameController::Instance();
    const CarMeta* driven = gc ? gc->playerCarMeta() : nullptr;
    UserDataController* profile = Profile();
    const JSONDataHolder* data = dbManager ? dbManager->dataHolder() : nullptr;
    if (!driven || !profile || !data) {
        GoToRace();
        return;
    }
    std::vector<CarColor> candidates;
    for (const CarColor& c : data->carColors)
        if (c.id != driven->defaultColorId && !profile->IsCarColorUnlocked(driven->id, c.id))
            candidates.push_back(c);
    if (candidates.empty()) {
        GoToRace();
        return;
    }
    colorToUnlockAfterAd = UtilsCommon::GetRandom(candidates);
    SetActive(gemsRewardPanelGO, false);
    SetActive(carRewardPanelGO, false);
    SetActive(carColorRewardPanelGO, true);
    SetActive(renderCameraHolder, true);
    PlaceRewardCar(*driven, colorToUnlockAfterAd->color);
    RevealAfterDelay(noCarColorByFirstPlaceButtonGO);
}

void RaceFinishedPanel::OnWatchAdForCarColorButtonClick() {
    if (m_colorAdPaid || m_leaving) return;
    engine::Ref<RaceFinishedPanel> self(this);
    AdsManager::ShowAds(
        [self] {
            if (self) self->OnColorAdShowed();
        },
        nullptr);
}

void RaceFinishedPanel::OnColorAdShowed() {
    if (m_colorAdPaid || m_leaving || !colorToUnlockAfterAd) return;
    GameController* gc = GameController::Instance();
    const CarMeta* driven = gc ? gc->playerCarMeta() : nullptr;
    UserDataController* profile = Profile();
    if (!driven || !profile) return;
    m_colorAdPaid = true;
    SetActive(noCarColorByFirstPlaceButtonGO, false);
    profile->AddUnlockedCarColor(driven->id, colorToUnlockAfterAd->id);
    profile->SetLastSelectedCarColor(driven->id, colorToUnlockAfterAd->id);
    profile->SaveUserDataLocalAndOnCloud();
    GoToRace();
}

void RaceFinishedPanel::OnNoForCarColorButtonClick() {
    GoToRace();
}

// --- Bonus coins ---

void RaceFinishedPanel::OnBonusLvlJustClaimBonusButtonClick() {
    if (bonusLvlBaseRewardClaimed || m_leaving) return;
    bonusLvlBaseRewardClaimed = true;
    if (UserDataController* profile = Profile()) {
        profile->SetSoftMoney(profile->softMoney() + bonusLvlBaseCoinsReward);
        profile->SaveUserDataLocalAndOnCloud();
    }
    if (coinsAnimationTarget)
        PlayGemsAnimation(gameIconForCoinsAnimation.Get(), coinsAnimationTarget.Get(), flyingCoinIcon,
                          CLAIM_ICONS);
    After(animationDelayForBonuses, &RaceFinishedPanel::GoToRace);
}

void RaceFinishedPanel::OnWatchAddForCoinsBonusButtonClick() {
    if (watchAddForCoinsButtonPressed || m_leaving || !AdsManager::IsAdvertismentReady()) return;
    watchAddForCoinsButtonPressed = true;
    engine::Ref<RaceFinishedPanel> self(this);
    AdsManager::ShowAds(
        [self] {
            if (self) self->OnBonusCoinsAdShowed();
        },
        nullptr);
}

void RaceFinishedPanel::OnBonusCoinsAdShowed() {
    if (bonusLvlBaseRewardClaimed || m_leaving) return;
    bonusLvlBaseRewardClaimed = true;
    SetActive(bonusLvlJustClaimBonusButtonGO, false);
    const CommonSettings* s = Settings();
    const int total = bonusLvlBaseCoinsReward * (s ? s->afterRaceWatchAdMultiplyer : 1);
    if (UserDataController* profile = Profile()) {
        profile->SetSoftMoney(profile->softMoney() + total);
        profile->SaveUserDataLocalAndOnCloud();
    }
    if (bonusLvlCoinsRewardTextAnim) bonusLvlCoinsRewardTextAnim->SetTargetValue(static_cast<float>(total));
    engine::Ref<RaceFinishedPanel> self(this);
    TimeHelper::AddCallback(animationDelayForBonuses * 0.5f, [self] {
        if (self && self->coinsAnimationTarget)
            self->PlayGemsAnimation(self->gameIconForCoinsAnimation.Get(), self->coinsAnimationTarget.Get(),
                                    self->flyingCoinIcon, AD_ICONS);
    });
    After(animationDelayForBonuses, &RaceFinishedPanel::GoToRace);
}

// --- Leaving ---

void RaceFinishedPanel::OnGlobalBackButtonClick() {
    if (gemsRewardPanelGO && gemsRewardPanelGO->activeSelf())
        OnJustClaimButtonClick();
    else if (carRewardPanelGO && carRewardPanelGO->activeSelf())
        OnNoForCarButtonClick();
    else
        GoToRace();
}

void RaceFinishedPanel::OnAgainButtonClick() {
    GoToRace();
}

void RaceFinishedPanel::GoToRace() {
    if (m_leaving) return;
    m_leaving = true;
    if (gdManager) gdManager->SetPause(false);
    if (States::isInited()) States::TryRestart<MainState>();
}

}  // namespace game
