#include "game/content/Content.h"

#include "game/content/AdsTemplates.h"
#include "game/content/AppTemplates.h"

namespace game {

void RegisterGameContent() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterAppTemplates();
    RegisterAdsTemplates();
    RegisterAppScenes();
}

}  // namespace game
