/*
 * Shows and hides a panel by switching its object on and off, and plays two frame-stepped
 * animations. Show and Hide change the object first and raise the shared event afterwards, so a
 * listener sees the new state. A back press enters through ProcessGlobalBackButtonClick, which
 * checks the flag and then calls the overridable OnGlobalBackButtonClick. The Play methods check
 * their arguments and start a task that holds Refs, which it tests again after each wait.
 */
#include "game/ui/BaseGUIPanel.h"

#include <glm/glm.hpp>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/app/DependencyInjector.h"
#include "game/ui/GUIManager.h"

namespace game {
namespace {

struct ClassState {
    engine::Event<BaseGUIPanel*> onShowPanel;
    engine::Event<BaseGUIPanel*> onHidePanel;
};

// The listeners last as long as their engine.
engine::ClassWide<ClassState> s_state([](ClassState& s) {
    s.onShowPanel.Clear();
    s.onHidePanel.Clear();
});

ClassState& State() {
    return *s_state;
}

constexpr float PRESSED_SCALE = 0.94f;
constexpr int PRESS_FRAMES = 10;
constexpr float GEMS_SPEED = 3.0f;
constexpr float GEMS_SCATTER = 100.0f;  // canvas units around the start
constexpr float GEMS_END_SCALE = 0.2f;
constexpr float GEMS_ARRIVED = 1.0f;  // distance to the end at which a copy is switched off

}  // namespace

engine::Event<BaseGUIPanel*>& BaseGUIPanel::onShowPanel() {
    return State().onShowPanel;
}

engine::Event<BaseGUIPanel*>& BaseGUIPanel::onHidePanel() {
    return State().onHidePanel;
}

void BaseGUIPanel::Show() {
    // Runs before activation, so a derived panel's dependencies are dealt with before its object
    // switches on and before listeners receive it.
    DI::DependencyInjector::MakeDependenciesInjected(this);
    gameObject()->SetActive(true);
    onShowPanel().Invoke(this);
}

void BaseGUIPanel::Hide() {
    gameObject()->SetActive(false);
    onHidePanel().Invoke(this);
}

void BaseGUIPanel::OnGlobalBackButtonClick() {
    Hide();
}

bool BaseGUIPanel::ProcessGlobalBackButtonClick() {
    if (!canReceiveGlobalBackButtonClick) return false;
    OnGlobalBackButtonClick();
    return true;
}

void BaseGUIPanel::OnDestroy() {
    if (auto* gui = DI::DependencyInjector::Resolve<GUIManager>()) gui->RemoveInstance(this);
}

void BaseGUIPanel::PlayButtonPressAnimation(engine::ui::RectTransform* button) {
    if (!button) return;
    StartTask(ButtonPressAnimation(engine::Ref<engine::ui::RectTransform>(button)));
}

engine::Task BaseGUIPanel::ButtonPressAnimation(engine::Ref<engine::ui::RectTransform> button) {
    button->SetLocalScale(glm::vec3(PRESSED_SCALE));
    // Steps 1 to 9 blend linearly towards full size: at i = 5, t is 0.5 and the scale 0.97. The
    // last step writes a plain 1, so no rounding stays in the button's scale.
    for (int i = 1; i < PRESS_FRAMES; ++i) {
        co_await engine::NextFrame();
        if (!button) co_return;
        const float t = static_cast<float>(i) / PRESS_FRAMES;
        button->SetLocalScale(glm::vec3(glm::mix(PRESSED_SCALE, 1.0f, t)));
    }
    co_await engine::NextFrame();
    if (button) button->SetLocalScale(glm::vec3(1.0f));
}

void BaseGUIPanel::PlayGemsAnimation(engine::Transform* startPosition, engine::Transform* endPosition,
                                     const engine::Template& gemIcon, int iconsCount) {
    if (!startPosition || !endPosition || !gemIcon) return;
    StartTask(GemsAnimation(engine::Ref<engine::Transform>(startPosition),
                            engine::Ref<engine::Transform>(endPosition), gemIcon, iconsCount));
}

engine::Task BaseGUIPanel::GemsAnimation(engine::Ref<engine::Transform> start,
                                         engine::Ref<engine::Transform> end, engine::Template gemIcon,
                                         int iconsCount) {
    m_gemCopies.clear();
    int spawned = 0;
    while (true) {
        if (!start || !end) co_return;
        // Spawning follows the engine's frame number, not the start of the call: frames 9, 12 and
        // 15 each add a copy, so five icons need twelve frames from first to last.
        if (spawned < iconsCount && engine::Time::frameCount() % 3 == 0) {
            // Every copy is built from the template, so it has the template's rectangle size.
            if (engine::SceneObject* copy = engine::Resources::Instantiate(gemIcon)) {
                copy->transform()->SetParent(transform(), true);
                copy->transform()->SetAsLastSibling();
                const glm::vec3 scatter = engine::Random::onUnitSphere() * GEMS_SCATTER;
                const float ownZ = copy->transform()->position().z;
                copy->transform()->SetPosition(start->position() + glm::vec3(scatter.x, scatter.y, ownZ));
                m_gemCopies.emplace_back(copy);
            }
            ++spawned;  // a template that fails to build is not retried every frame
        }
        // A share of the remaining distance, so copies slow down near the end: at 0.02 s a frame,
        // t is 0.06. The clamp stops a frame longer than a third of a second from carrying a copy
        // past the end.
        const float t = glm::clamp(engine::Time::deltaTime() * GEMS_SPEED, 0.0f, 1.0f);
        const glm::vec3 target = end->position();
        for (const auto& copy : m_gemCopies) {
            if (!copy) continue;
            engine::Transform* tr = copy->transform();
            tr->SetPosition(glm::mix(tr->position(), target, t));
            tr->SetLocalScale(glm::mix(tr->localScale(), glm::vec3(GEMS_END_SCALE), t));
            // An arrived copy is only switched off; it stays in m_gemCopies until the next
            // animation clears the list.
            if (glm::distance(tr->position(), target) < GEMS_ARRIVED) copy->SetActive(false);
        }
        co_await engine::NextFrame();
    }
}

}  // namespace game
