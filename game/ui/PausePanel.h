#pragma once
// PausePanel: shown over the race while the player has lifted the finger (template
// "GUI/Panels/PausePanel"). It shows the progress towards the bonus level and what the race has
// earned so far: coins, zombies and 360-degree turns, each "count : coins", and the total. The game
// manager shows and hides it. The back key never resumes the race: it asks whether to quit.

#include <string>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/data/DB.h"
#include "game/ui/BaseGUIPanel.h"

namespace game {

class GUIManager;

class PausePanel : public BaseGUIPanel {
public:
    static auto DependencyFields() {
        return DI::Dependencies<PausePanel>()
            .Field("gdManager", &PausePanel::gdManager)
            .Field("guiManager", &PausePanel::guiManager)
            .Field("dbManager", &PausePanel::dbManager);
    }

    GDManager* gdManager = nullptr;
    GUIManager* guiManager = nullptr;
    DB* dbManager = nullptr;

    engine::Ref<engine::ui::Slider> bonusLevelSlider;
    engine::Ref<engine::ui::Text> bonusLevelSliderText;
    engine::Ref<engine::ui::Text> coinsRewardText, zombiesRewardText, turn360RewardText, totalCoinsText;
    // {0}: how many were collected, {1}: the coins they earned.
    std::string coinsBonusFormat = "x {0} : {1:f0}";

    // "TOTAL: n" over the three coin values, each truncated first (10.9, 5.5 and 0.6 make 15).
    static std::string TotalText(float coins, float zombies, float turn360s);

    void OnEnable() override;
    void OnGlobalBackButtonClick() override;
};

}  // namespace game
