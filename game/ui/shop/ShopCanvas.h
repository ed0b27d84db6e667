#pragma once
// ShopCanvas: the canvas of the car-shop scene. When it starts it becomes the main canvas and opens
// the shop panel. Once the row of cars stands (FinishLoadingCanvas, called by the row), a frame
// task waits one frame, takes the loading screen away and tells the hooks below that the shop is
// on screen.

#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "game/app/Action.h"
#include "game/app/GDManager.h"
#include "game/data/DB.h"
#include "game/profile/SettingsManager.h"
#include "game/ui/BaseCanvas.h"

namespace game {

class ShopCanvas : public BaseCanvas {
public:
    static auto DependencyFields() {
        return DI::Dependencies<ShopCanvas, BaseCanvas>()
            .Field("m_gdManager", &ShopCanvas::m_gdManager)
            .Field("m_dbManager", &ShopCanvas::m_dbManager)
            .Field("m_settingsManager", &ShopCanvas::m_settingsManager);
    }

    // Raised every time the shop has loaded and the loading screen is gone.
    static engine::Event<>& onShopGUILoaded();
    // Runs `callback` once, the next time the shop has loaded.
    static void AddActionOnShopGUILoaded(Action callback);

    void Start() override;
    // Starts the loading-screen task (the row of cars calls it once every car stands).
    void FinishLoadingCanvas();

private:
    engine::Task HideLoadingScreen();

    GDManager* m_gdManager = nullptr;
    DB* m_dbManager = nullptr;
    SettingsManager* m_settingsManager = nullptr;
};

}  // namespace game
