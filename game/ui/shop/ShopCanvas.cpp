/*
 * Opens the shop panel and announces the end of loading. FinishLoadingCanvas starts a task that
 * hides the loading screen a frame later, raises the lasting event and then runs the one-shot
 * callbacks. Both lists live in class-wide state, so others can register without holding a canvas.
 */
#include "game/ui/shop/ShopCanvas.h"

#include <vector>

#include "engine/core/ClassWide.h"
#include "game/app/States.h"
#include "game/services/UtilsCommon.h"
#include "game/ui/shop/ShopPanel.h"

DI_REGISTER_DEPENDENCIES(game::ShopCanvas);

namespace game {
namespace {

struct ClassState {
    engine::Event<> onShopGUILoaded;
    std::vector<Action> callbacks;
};

// The listeners and the one-shot callbacks last as long as their engine.
engine::ClassWide<ClassState> s_state([](ClassState& s) {
    s.onShopGUILoaded.Clear();
    s.callbacks.clear();
});

}  // namespace

engine::Event<>& ShopCanvas::onShopGUILoaded() {
    return s_state->onShopGUILoaded;
}

void ShopCanvas::AddActionOnShopGUILoaded(Action callback) {
    s_state->callbacks.push_back(std::move(callback));
}

void ShopCanvas::Start() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    if (m_guiManager) {
        m_guiManager->SetMainCanvas(this);
        m_guiManager->Show<ShopPanel>();
    } else {
        engine::log::Error("ShopCanvas: there is no panel manager to open the shop panel");
    }
}

void ShopCanvas::FinishLoadingCanvas() {
    StartTask(HideLoadingScreen());
}

engine::Task ShopCanvas::HideLoadingScreen() {
    co_await engine::NextFrame();
    States::HideLoadingScreen();
    onShopGUILoaded().Invoke();
    // Taken out before the loop: a callback that registers another one adds to the emptied shared
    // list, so the new one waits for the next load and cannot disturb this iteration.
    auto callbacks = std::move(s_state->callbacks);
    s_state->callbacks.clear();
    for (auto& callback : callbacks) UtilsCommon::SafeCall(callback);
}

}  // namespace game
