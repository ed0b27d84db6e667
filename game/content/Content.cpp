/*
 * Gathers the registration functions of the separate content modules behind one entry point, so
 * that a caller needs to know none of them.
 */
#include "game/content/Content.h"

#include "game/content/AdsTemplates.h"
#include "game/content/AppTemplates.h"
#include "game/content/CarTemplates.h"
#include "game/content/GarageTemplates.h"
#include "game/content/InputPanelTemplate.h"
#include "game/content/LogsPanelTemplate.h"
#include "game/content/PanelTemplates.h"
#include "game/content/RaceBehaviours.h"
#include "game/content/RaceTemplates.h"
#include "game/content/SettingsPanelTemplate.h"
#include "game/content/ShopScene.h"

namespace game {

void RegisterGameContent() {
    // The flag lasts as long as the process and is set before the first registration, so a second
    // call returns at once and registers nothing twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterAppTemplates();
    RegisterAdsTemplates();
    RegisterRaceTemplates();
    RegisterInputPanelTemplate();
    RegisterPanelTemplates();
    RegisterCarTemplates();
    RegisterEffectTemplates();
    InstallRaceBehaviours();
    RegisterSettingsPanelTemplate();
    RegisterLogsPanelTemplate();
    RegisterGarageTemplates();
    RegisterShopPanelTemplate();
    RegisterAppScenes();
}

}  // namespace game
