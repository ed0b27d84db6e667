#pragma once
// MainTopPanel: the top of the garage and of the race (template "GUI/Panels/MainTopPanel"): the
// track banner before the start (a bonus level has its own, whose zombie counter runs down 3 s
// after the track has loaded), the track badge, the settings button, the money, and during the
// race the place, the progress along the track and the magnet and shield lamps; after the finish
// the zombie counter. Its coin and gem icons are where the results screen's rewards fly to.

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/data/DB.h"
#include "game/data/GeneratedTrackData.h"
#include "game/race/GameState.h"
#include "game/ui/BaseGUIPanel.h"
#include "game/ui/widgets/CounterAnimators.h"

namespace game {

class GUIManager;
class GameController;

class MainTopPanel : public BaseGUIPanel {
public:
    static auto DependencyFields() {
        return DI::Dependencies<MainTopPanel>()
            .Field("gdManager", &MainTopPanel::gdManager)
            .Field("dbManager", &MainTopPanel::dbManager)
            .Field("guiManager", &MainTopPanel::guiManager);
    }

    // Seconds after the track has loaded before the bonus banner's counter runs down.
    static constexpr float BONUS_COUNTDOWN_DELAY = 3.0f;

    GDManager* gdManager = nullptr;
    DB* dbManager = nullptr;
    GUIManager* guiManager = nullptr;

    engine::Ref<engine::SceneObject> trackNumBasePanelGO, trackNumBonusPanelGO;
    engine::Ref<engine::ui::Text> trackNumText;  // its parent is the track badge
    engine::Ref<engine::ui::Text> trackNumBonusText, trackNumTextSmall;
    engine::Ref<BaseCounterAnimator> zombiesCountBonusText;
    engine::Ref<engine::SceneObject> zombiesCounterGO;
    engine::Ref<BaseCounterAnimator> zombiesCounterText;
    engine::Ref<engine::SceneObject> settingsButtonGO;
    engine::Ref<engine::ui::Text> playerPosText;
    engine::Ref<engine::ui::Slider> sliderPlayerPosition;
    std::vector<engine::Ref<engine::SceneObject>> moneyPanels;
    engine::Ref<engine::Transform> gemsCountIcon, coinsCountIcon;
    engine::Ref<engine::SceneObject> getMagnetButtonGO;
    engine::Ref<engine::ui::Graphic> magnetIcon, shieldIcon;
    glm::vec4 iconsInactiveColor{1.0f, 1.0f, 1.0f, 0.3f};

    engine::Transform* GetGemsCountIcon() const { return gemsCountIcon.Get(); }
    engine::Transform* GetCoinsCountIcon() const { return coinsCountIcon.Get(); }

    void OnSettingsButtonClick();
    void OnGetMagnetButtonClick();
    void OnGetMagnetAdShowed();
    // The race controller's next-car operation does nothing, so the template offers no button.
    void OnNextCarButtonClick();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnGameStateChanged(GameState state);
    void OnRaceLoadingFinished(const GeneratedTrackData& track);

private:
    int RequiredZombies() const;
    engine::Ref<GameController> m_gameController;
};

}  // namespace game
