#pragma once
// BaseGUIPanel: the base of every screen panel. A panel is a rectangle of UI made from the template
// "GUI/Panels/<class name>" by GUIManager, placed under the scene's main canvas, shown and hidden
// by activating its object, and offered the back key while it is active. It leaves the manager's
// list when its object is destroyed (with its canvas, at a scene change).
//
// Two shared animations run as frame tasks on the panel (they stop when it is hidden or destroyed):
// the ten-frame press bounce of a button and the flying icons of a reward.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"

namespace game {

class BaseGUIPanel : public engine::Component {
public:
    // Raised with the panel on every Show and Hide (after the panel's own change).
    static engine::Event<BaseGUIPanel*>& onShowPanel();
    static engine::Event<BaseGUIPanel*>& onHidePanel();

    // Whether the panel takes the back key while it is active (set in the template; the popup sets
    // it again for each popup kind).
    bool canReceiveGlobalBackButtonClick = true;

    // Has the panel's dependencies injected, activates its object and raises onShowPanel.
    virtual void Show();
    // Deactivates the object and raises onHidePanel.
    virtual void Hide();
    // What the back key does to this panel: hide it, unless a panel says otherwise.
    virtual void OnGlobalBackButtonClick();
    // False when the panel does not take the back key; otherwise runs OnGlobalBackButtonClick.
    bool ProcessGlobalBackButtonClick();

    // The press bounce: scale 0.94 at once, back to 1 over the next nine frames, exactly 1 on the
    // tenth. Counts frames, not time.
    void PlayButtonPressAnimation(engine::ui::RectTransform* button);
    // Flies `iconsCount` copies of `gemIcon` from around `startPosition` (up to 100 units away in the
    // screen plane) to `endPosition`, spawning one copy on every third engine frame; each shrinks
    // towards 0.2 and is switched off within 1 unit of the end, which is followed as it moves. Runs
    // until the panel is hidden or destroyed.
    void PlayGemsAnimation(engine::Transform* startPosition, engine::Transform* endPosition,
                           const engine::Template& gemIcon, int iconsCount);

    // The copies made by the running or last PlayGemsAnimation, in spawn order.
    const std::vector<engine::Ref<engine::SceneObject>>& gemCopies() const { return m_gemCopies; }

    // Leaves GUIManager's list.
    void OnDestroy() override;

private:
    engine::Task ButtonPressAnimation(engine::Ref<engine::ui::RectTransform> button);
    engine::Task GemsAnimation(engine::Ref<engine::Transform> start, engine::Ref<engine::Transform> end,
                               engine::Template gemIcon, int iconsCount);

    std::vector<engine::Ref<engine::SceneObject>> m_gemCopies;
};

}  // namespace game
