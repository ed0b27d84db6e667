#include "game/ui/SettingsPanel.h"

#include "engine/core/Log.h"
#include "game/app/TimeHelper.h"
#include "game/profile/UserDataController.h"

DI_REGISTER_DEPENDENCIES(game::SettingsPanel);

namespace game {

UserSettings* SettingsPanel::userSettings() const {
    UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr;
    return profile ? &profile->userSettings : nullptr;
}

void SettingsPanel::OnEnable() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    const UserSettings* s = userSettings();
    if (!s) {
        engine::log::Error("SettingsPanel: there is no profile to show the settings of");
        return;
    }
    // May raise the slider's change, which stores the value again (clamped to the slider's range).
    if (sensitivitySlider) sensitivitySlider->SetValue(s->Sensetivity);
    if (qualityButtons) qualityButtons->SetActiveState(s->IsLowQuality);
    if (vibrateOnZombiesButtons) vibrateOnZombiesButtons->SetActiveState(s->VibrateOnZombies);
    if (vibrateOnCarsButtons) vibrateOnCarsButtons->SetActiveState(s->VibrateOnCars);
    if (vibrateOnObstaclesButtons) vibrateOnObstaclesButtons->SetActiveState(s->VibrateOnObstacles);
}

void SettingsPanel::OnSensitivitySliderUpdate(float newVal) {
    if (UserSettings* s = userSettings()) s->Sensetivity = newVal;
}

void SettingsPanel::OnSetHighQualbuttonClick() {
    if (UserSettings* s = userSettings()) s->IsLowQuality = false;
    if (gdManager) gdManager->UpdateQualitySettings(true);
}

void SettingsPanel::OnSetLowQualButtonClick() {
    if (UserSettings* s = userSettings()) s->IsLowQuality = true;
    if (gdManager) gdManager->UpdateQualitySettings(false);
}

void SettingsPanel::SetVibrationForZombies(bool vibrationEnabled) {
    if (UserSettings* s = userSettings()) s->VibrateOnZombies = vibrationEnabled;
}

void SettingsPanel::SetVibrationForCars(bool vibrationEnabled) {
    if (UserSettings* s = userSettings()) s->VibrateOnCars = vibrationEnabled;
}

void SettingsPanel::SetVibrationForObstacles(bool vibrationEnabled) {
    if (UserSettings* s = userSettings()) s->VibrateOnObstacles = vibrationEnabled;
}

void SettingsPanel::OnBackButtonClick() {
    engine::Ref<SettingsPanel> self(this);
    TimeHelper::AddCallback(BACK_BUTTON_DELAY, [self] {
        if (self) self->SaveAndHide();
    });
}

void SettingsPanel::OnGlobalBackButtonClick() {
    SaveAndHide();
}

void SettingsPanel::SaveAndHide() {
    if (gdManager)
        if (UserDataController* profile = gdManager->userDataController())
            profile->SaveUserDataLocalAndOnCloud();
    Hide();
}

}  // namespace game
