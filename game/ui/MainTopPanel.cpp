/*
 * Switches the top panel's parts by race state and feeds them live values. OnEnable injects the
 * dependencies, subscribes to the race controller and the profile, then applies the current state
 * by hand; OnDisable undoes the subscriptions. OnGameStateChanged decides which parts show, while
 * OnRaceLoadingFinished fills in the banner and badge once the track is known. Update works only
 * during the race, moving the progress slider and setting the place and the lamps.
 */
#include "game/ui/MainTopPanel.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "game/app/TimeHelper.h"
#include "game/profile/UserDataController.h"
#include "game/race/Car.h"
#include "game/race/GameController.h"
#include "game/services/AdsManager.h"
#include "game/services/UtilsCommon.h"
#include "game/ui/GUIManager.h"
#include "game/ui/SettingsPanel.h"

DI_REGISTER_DEPENDENCIES(game::MainTopPanel);

namespace game {
namespace {

void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}

std::string Lower(std::string s) {
    // The character goes through unsigned char because tolower is undefined for negative values
    // other than EOF, which a plain char may hold. It works byte by byte, so it suits ASCII text.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

int MainTopPanel::RequiredZombies() const {
    const JSONDataHolder* data = dbManager ? dbManager->dataHolder() : nullptr;
    // Without a database or its data the requirement reads 0, so the counter format ends in "/0".
    return data ? data->bonusSettings.zombiesCountToBonusLevel : 0;
}

void MainTopPanel::OnEnable() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    // Sets a starting point before the state is applied below. OnGameStateChanged hides the
    // banners and the magnet button in some states but never shows them, so the order matters.
    SetActive(trackNumBasePanelGO, false);
    SetActive(trackNumBonusPanelGO, false);
    SetActive(getMagnetButtonGO, true);
    m_gameController = GameController::Instance();
    if (m_gameController) {
        // AddUnique keeps a repeated enable from subscribing the same handler twice.
        m_gameController->onGameStateChanged.AddUnique(this, &MainTopPanel::OnGameStateChanged);
        m_gameController->onRaceLoadingFinished.AddUnique(this, &MainTopPanel::OnRaceLoadingFinished);
    }
    UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr;
    if (profile) {
        // The handler holds a Ref and tests it, so a change reported after the panel is gone does
        // nothing. It is registered under this, the key OnDisable removes it by.
        engine::Ref<MainTopPanel> self(this);
        profile->onZombiesCounterChanged.AddUnique(this, [self](int count) {
            if (self && self->zombiesCounterText)
                self->zombiesCounterText->SetTargetValue(static_cast<float>(count));
        });
    }
    // The event only reports later changes, so the present state is applied here. With no
    // controller the panel takes the Prestart look.
    OnGameStateChanged(m_gameController ? m_gameController->currentState() : GameState::Prestart);
    // The doubled braces survive this first formatting as single ones: a requirement of 50 gives
    // "{0:f0}/50", whose placeholder is left for the counter to fill.
    if (zombiesCounterText) zombiesCounterText->format = fmt::format("{{0:f0}}/{}", RequiredZombies());
    const std::string track = profile ? fmt::format("{0}", profile->currentTrack()) : "";
    if (trackNumText) trackNumText->SetText(track);
    if (trackNumTextSmall) trackNumTextSmall->SetText(track);
}

void MainTopPanel::OnDisable() {
    if (m_gameController) {
        m_gameController->onGameStateChanged.Remove(this, &MainTopPanel::OnGameStateChanged);
        m_gameController->onRaceLoadingFinished.Remove(this, &MainTopPanel::OnRaceLoadingFinished);
    }
    if (UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr)
        profile->onZombiesCounterChanged.Remove(this);
}

void MainTopPanel::OnGameStateChanged(GameState state) {
    const bool prestart = state == GameState::Prestart;
    const bool racing = state == GameState::Racing;
    const bool finished = state == GameState::RaceFinished;
    // The banners are only hidden here. Showing them waits for OnRaceLoadingFinished, which knows
    // whether the track is a bonus level.
    if (!prestart) {
        SetActive(trackNumBasePanelGO, false);
        SetActive(trackNumBonusPanelGO, false);
    }
    SetActive(settingsButtonGO, prestart);
    SetActive(zombiesCounterGO, finished);
    // Writes the profile's count as the current value when the counter appears; changes reported
    // later set a target value instead.
    if (finished && zombiesCounterText)
        if (UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr)
            zombiesCounterText->SetCurrentValue(static_cast<float>(profile->zombiesCounter()));
    if (sliderPlayerPosition) sliderPlayerPosition->gameObject()->SetActive(racing);
    // The badge is the text's parent object. Before the start it stays hidden until the ride is
    // initialised, so a number from an unprepared track does not show.
    if (trackNumText)
        if (engine::Transform* badge = trackNumText->transform()->parent())
            badge->gameObject()->SetActive(prestart && m_gameController &&
                                           m_gameController->RideInitComplete());
    if (playerPosText) playerPosText->gameObject()->SetActive(racing);
    // The power-up lamps belong to the race strip, with the place and the progress.
    if (magnetIcon) magnetIcon->gameObject()->SetActive(racing);
    if (shieldIcon) shieldIcon->gameObject()->SetActive(racing);
    for (const auto& panel : moneyPanels) SetActive(panel, !racing);
    // Leaving the race does not bring the button back; only the next OnEnable does.
    if (racing) SetActive(getMagnetButtonGO, false);
}

void MainTopPanel::OnRaceLoadingFinished(const GeneratedTrackData& track) {
    // The banner and badge belong to the time before the start, so a load that finishes in another
    // state updates just the texts below.
    if (m_gameController && m_gameController->currentState() == GameState::Prestart) {
        SetActive(trackNumBasePanelGO, !track.isBonusLevel);
        SetActive(trackNumBonusPanelGO, track.isBonusLevel);
        if (trackNumText)
            if (engine::Transform* badge = trackNumText->transform()->parent())
                badge->gameObject()->SetActive(true);
    }
    UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr;
    const std::string label = track.isBonusLevel ? std::string("BONUS LVL")
                                                 : fmt::format("{0}", profile ? profile->currentTrack() : 0);
    if (trackNumText) trackNumText->SetText(label);
    if (trackNumBonusText) trackNumBonusText->SetText(label);
    // The bonus counter starts at the full requirement and gets the target 0 after the delay, so
    // it counts down.
    if (zombiesCountBonusText) zombiesCountBonusText->SetCurrentValue(static_cast<float>(RequiredZombies()));
    // The delayed callback holds its own Ref to the counter instead of this, so it does not need
    // the panel, and it skips a counter that has been destroyed.
    engine::Ref<BaseCounterAnimator> counter = zombiesCountBonusText;
    TimeHelper::AddCallback(BONUS_COUNTDOWN_DELAY, [counter] {
        if (counter) counter->SetTargetValue(0.0f);
    });
}

void MainTopPanel::Update() {
    GameController* gc = m_gameController.Get();
    // Outside the race the strip is hidden, so there is nothing to refresh.
    if (!gc || gc->currentState() != GameState::Racing) return;
    const IRaceCar* car = gc->playerCar();
    engine::SceneObject* carObject = gc->carInstance();
    if (!car || !carObject) return;
    if (playerPosText) playerPosText->SetText(Lower(UtilsCommon::GetPlaceString(car->Place())));
    // Uses the finish position when it is above zero and the track length otherwise. If both are
    // zero or less, the slider is left alone, which also avoids a division by zero.
    const float finishZ =
        gc->TotalTrackFinishZPos() > 0.0f ? gc->TotalTrackFinishZPos() : gc->TotalTrackLength();
    // The share of the way to the finish, measured from z = 0: a car at 150 with the finish at 600
    // gives 0.25. Clamping holds a car behind zero at 0 and one past the finish at 1.
    if (sliderPlayerPosition && finishZ > 0.0f)
        sliderPlayerPosition->SetValueWithoutNotify(
            std::clamp(carObject->transform()->position().z / finishZ, 0.0f, 1.0f));
    // The lamps need the Car component; if the object has none, both show the inactive colour.
    const Car* body = carObject->GetComponent<Car>();
    const glm::vec4 on(1.0f);
    if (magnetIcon) magnetIcon->SetColor(body && body->IsMagnetActive() ? on : iconsInactiveColor);
    if (shieldIcon) shieldIcon->SetColor(body && body->IsShieldActive() ? on : iconsInactiveColor);
}

void MainTopPanel::OnSettingsButtonClick() {
    if (guiManager) guiManager->Show<SettingsPanel>();
}

void MainTopPanel::OnGetMagnetButtonClick() {
    // The ad may end after this panel is destroyed, so the callback checks a Ref before calling
    // back.
    engine::Ref<MainTopPanel> self(this);
    AdsManager::ShowAds(
        [self] {
            if (self) self->OnGetMagnetAdShowed();
        },
        nullptr);
}

void MainTopPanel::OnGetMagnetAdShowed() {
    // The reward is a flag on the race controller. The button is hidden even when there is no
    // controller to receive it.
    if (GameController* gc = GameController::Instance()) gc->gotMagnetForAd = true;
    SetActive(getMagnetButtonGO, false);
}

void MainTopPanel::OnNextCarButtonClick() {}

}  // namespace game
