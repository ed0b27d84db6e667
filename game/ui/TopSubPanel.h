#pragma once
// TopSubPanel: the coin and gem counters with the settings button, a component inside panel
// templates (the garage's top panel holds one). It shows the balances at once when enabled and
// then counts towards the profile's balance on every change.

#include "engine/core/Component.h"
#include "engine/ui/Selectable.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/data/DB.h"
#include "game/ui/widgets/CounterAnimators.h"

namespace game {

class GUIManager;

class TopSubPanel : public engine::Component {
public:
    static auto DependencyFields() {
        return DI::Dependencies<TopSubPanel>()
            .Field("gdManager", &TopSubPanel::gdManager)
            .Field("dbManager", &TopSubPanel::dbManager)
            .Field("guiManager", &TopSubPanel::guiManager);
    }

    GDManager* gdManager = nullptr;
    DB* dbManager = nullptr;
    GUIManager* guiManager = nullptr;
    engine::Ref<BaseCounterAnimator> softMoneyText;
    engine::Ref<BaseCounterAnimator> hardMoneyText;
    engine::Ref<engine::ui::Button> settingsButton;

    void OnSettingsButtonClick();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
