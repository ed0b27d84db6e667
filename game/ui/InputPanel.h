#pragma once
// InputPanel: the race's only steering input. A finger on the lower three quarters of the screen
// steers by its horizontal distance from the screen centre; the value XInput in [-1, 1] is read by
// the player's car every frame. The panel tells the race when the finger comes and goes: the first
// touch starts the race, lifting the finger during the race pauses the game, putting it back
// resumes. A hint animation shows while no finger is down. Template "GUI/Panels/InputPanel".

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/platform/PlatformServices.h"
#include "game/app/DependencyInjector.h"
#include "game/app/GDManager.h"
#include "game/ui/BaseGUIPanel.h"
#include "game/ui/GUIManager.h"

namespace game {

class InputPanel : public BaseGUIPanel {
public:
    static auto DependencyFields() {
        return DI::Dependencies<InputPanel>()
            .Field("gdManager", &InputPanel::gdManager)
            .Field("guiManager", &InputPanel::guiManager);
    }

    // At most this part of the screen width is the steering range, centred.
    static constexpr float maxScreenPartForX = 0.7f;
    // Full deflection never needs more than this many pixels from the centre.
    static constexpr float MAX_HALF_RANGE_PIXELS = 250.0f;

    // The steering value: -1 full left, +1 full right. Keeps its last value while no finger is down.
    static float XInput;
    // Raised with true when input starts and false when it stops.
    static engine::Event<bool>& onGettingInputChange();

    // Where a touch steers, pixels from the bottom left (the lower three quarters of the screen);
    // computed when the panel is enabled.
    engine::PixelRect inputField;
    // The hint, shown while no finger is on the input area (set in the template).
    engine::Ref<engine::SceneObject> animationPanel;
    bool lastFrameGotInput = false;
    GDManager* gdManager = nullptr;    // injected
    GUIManager* guiManager = nullptr;  // injected

    // The half-range for a screen this many pixels wide.
    static float HalfRange(float screenWidth);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The panel's own reaction to input starting or stopping: the hint, and the pause cycle.
    void OnChangeGettingInput(bool gettingInput);

private:
    bool QuitPanelOpen();
};

}  // namespace game
