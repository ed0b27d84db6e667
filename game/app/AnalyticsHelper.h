#pragma once
// AnalyticsHelper: the analytics hook. Initialising it once keeps the game manager and the settings
// manager at hand for later events; it sends nothing to any service. Class-wide state, reset when
// the engine is torn down.

namespace game {

class GDManager;
class SettingsManager;

class AnalyticsHelper {
public:
    // Does nothing once initialised; otherwise resolves both managers through the injector.
    static void Initialize();
    static bool initialized();
    static GDManager* gdManager();
    static SettingsManager* settingsManager();
};

}  // namespace game
