#pragma once
// SettingsPanel: the player's options (template "GUI/Panels/SettingsPanel"): steering sensitivity,
// graphics quality and whether the phone vibrates on zombies, cars and obstacles. It edits the
// profile's settings record in place; every change applies at once (quality through the game
// manager), and the profile is saved when the panel closes: at once by the back key, 0.1 s after a
// press of its back button (the press animation plays first).

#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/profile/UserDataSaveHolder.h"
#include "game/ui/BaseGUIPanel.h"
#include "game/ui/DoubleButton.h"

namespace game {

class SettingsPanel : public BaseGUIPanel {
public:
    static auto DependencyFields() {
        return DI::Dependencies<SettingsPanel>().Field("gdManager", &SettingsPanel::gdManager);
    }

    // Seconds between a press of the back button and the save.
    static constexpr float BACK_BUTTON_DELAY = 0.1f;

    GDManager* gdManager = nullptr;

    // The profile's settings record (nullptr until there is a profile).
    UserSettings* userSettings() const;

    engine::Ref<engine::ui::Slider> sensitivitySlider;  // its range is set in the template
    engine::Ref<DoubleButton> qualityButtons;           // active: low quality
    engine::Ref<DoubleButton> vibrateOnZombiesButtons;  // active: the vibration is on
    engine::Ref<DoubleButton> vibrateOnCarsButtons;
    engine::Ref<DoubleButton> vibrateOnObstaclesButtons;

    void OnSensitivitySliderUpdate(float newVal);
    void OnSetHighQualbuttonClick();
    void OnSetLowQualButtonClick();
    void SetVibrationForZombies(bool vibrationEnabled);
    void SetVibrationForCars(bool vibrationEnabled);
    void SetVibrationForObstacles(bool vibrationEnabled);
    void OnBackButtonClick();
    void OnGlobalBackButtonClick() override;
    void SaveAndHide();

    // Reads the settings into the controls (each time the panel opens).
    void OnEnable() override;
};

}  // namespace game
