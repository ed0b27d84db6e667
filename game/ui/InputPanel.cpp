#include "game/ui/InputPanel.h"

#include <algorithm>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/app/GDManager.h"
#include "game/race/GameController.h"
#include "game/ui/GUIManager.h"
#include "game/ui/QuitPanel.h"

namespace game {

DI_REGISTER_DEPENDENCIES(InputPanel);

float InputPanel::XInput = 0.0f;

namespace {
// The listeners and the steering value last as long as their engine.
engine::ClassWide<engine::Event<bool>> s_onGettingInputChange([](engine::Event<bool>& event) {
    event.Clear();
    InputPanel::XInput = 0.0f;
});
}  // namespace

engine::Event<bool>& InputPanel::onGettingInputChange() {
    return *s_onGettingInputChange;
}

float InputPanel::HalfRange(float screenWidth) {
    return std::min(MAX_HALF_RANGE_PIXELS, screenWidth * maxScreenPartForX * 0.5f);
}

namespace {

glm::vec2 ScreenSize() {
    if (auto* screen = engine::Engine::Get().services().Get<engine::IScreen>())
        return {static_cast<float>(screen->width()), static_cast<float>(screen->height())};
    return {0.0f, 0.0f};
}

}  // namespace

void InputPanel::OnEnable() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    const glm::vec2 size = ScreenSize();
    inputField = engine::PixelRect{0.0f, 0.0f, size.x, size.y * 0.75f};
    onGettingInputChange().AddUnique(this, &InputPanel::OnChangeGettingInput);
}

void InputPanel::OnDisable() {
    onGettingInputChange().Remove(this, &InputPanel::OnChangeGettingInput);
}

bool InputPanel::QuitPanelOpen() {
    if (!guiManager) return false;
    QuitPanel* quit = guiManager->GetPanelFromInstances<QuitPanel>();
    return quit && quit->isActiveAndEnabled();
}

void InputPanel::Update() {
    if (QuitPanelOpen()) return;
    const glm::vec2 size = ScreenSize();
    const float halfRange = HalfRange(size.x);
    bool gotInput = false;
    if (engine::Input::touchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        // The finger counts where it is now. Adding this frame's movement to it once more (an
        // extrapolation) threw a fast swipe towards the screen edge or the top quarter out of the
        // input area for a frame, and that frame paused the race and flashed the pause panel.
        const glm::vec2 p = touch.position;
        const bool inField = p.x >= inputField.x && p.x <= inputField.x + inputField.width &&
                             p.y >= inputField.y && p.y <= inputField.y + inputField.height;
        // A finger that is lifting this frame no longer steers.
        const bool down =
            touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled;
        if (inField && down && halfRange > 0.0f) {
            XInput = std::clamp((engine::Input::mousePosition().x - size.x * 0.5f) / halfRange, -1.0f, 1.0f);
            gotInput = true;
        } else if (down) {
            XInput = 0.0f;
        }
    }
    if (gotInput != lastFrameGotInput) onGettingInputChange().Invoke(gotInput);
    lastFrameGotInput = gotInput;
}

void InputPanel::OnChangeGettingInput(bool gettingInput) {
    GameController* race = GameController::Instance();
    // The hint invites the finger back while a race can still be driven; once the race is
    // finished the results screen is up and a steering hint under it would only mislead.
    const bool finished = race && race->currentState() == GameState::RaceFinished;
    if (animationPanel) animationPanel->SetActive(!gettingInput && !finished);
    // During a race, lifting the finger pauses and putting it back resumes; before the start the
    // finger only shows or hides the hint.
    if (race && race->currentState() == GameState::Racing && gdManager &&
        gdManager->isPaused() == gettingInput)
        gdManager->SetPause(!gettingInput);
}

}  // namespace game
