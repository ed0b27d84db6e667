#pragma once
// BaseCanvas: the canvas component of a scene that shows panels (the start, garage and shop
// canvases derive from it). When it wakes up it has the panel manager injected and makes itself
// the main canvas at once, tag or no tag, so a new scene's canvas takes over as soon as the scene
// is built.

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "game/app/DependencyInjector.h"
#include "game/ui/GUIManager.h"

namespace game {

class BaseCanvas : public engine::Component {
public:
    static auto DependencyFields() {
        return DI::Dependencies<BaseCanvas>().Field("m_guiManager", &BaseCanvas::m_guiManager);
    }

    // Settings (set in the scene): the UI canvas and its scaler, on the same object.
    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;

    GUIManager* guiManager() const { return m_guiManager; }

    void Awake() override;

protected:
    GUIManager* m_guiManager = nullptr;
};

}  // namespace game
