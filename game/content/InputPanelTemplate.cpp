/*
 * Builds the input panel with its steering hint and registers it by path. The builder hands the
 * finger mark and the two arrows to the animation component and the hint object to the panel,
 * which can then treat the hint as a whole. While enabled, the animation derives position and
 * transparency from a single running clock, which keeps them in step.
 */
#include "game/content/InputPanelTemplate.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "game/ui/GUIManager.h"
#include "game/ui/InputPanel.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {

namespace eu = engine::ui;
namespace theme = game::ui::theme;

// Slides the finger mark along the steering range and pulses the arrows, in real time so the
// hint also moves while the game is paused.
class InputHintAnimation final : public engine::Component {
public:
    engine::Ref<eu::RectTransform> finger;
    engine::Ref<eu::Image> fingerImage;
    engine::Ref<eu::Text> left, right;
    float swing = 300.0f;  // canvas units either side of the centre

    // The sine of 0 is 0, so each showing starts with the finger in the centre.
    void OnEnable() override { m_t = 0.0f; }
    void Update() override {
        m_t += engine::Time::unscaledDeltaTime();
        const float s = std::sin(m_t * 2.2f);
        if (finger) finger->SetAnchoredPosition({swing * s, 0.0f});
        // The rate is twice that of the swing, so the finger is opaque in the centre and falls to
        // 0.5 at both ends.
        if (fingerImage) fingerImage->SetAlpha(0.75f + 0.25f * std::cos(m_t * 4.4f));
        const float pulse = 0.5f + 0.5f * std::sin(m_t * 4.4f);
        // The arrow on the finger's side is opaque while the other pulses between 0.35 and 0.65;
        // with s at exactly 0 both pulse.
        if (left) left->SetAlpha(s < 0.0f ? 1.0f : 0.35f + 0.3f * pulse);
        if (right) right->SetAlpha(s > 0.0f ? 1.0f : 0.35f + 0.3f * pulse);
    }

private:
    float m_t = 0.0f;
};

engine::SceneObject* BuildInputPanel(engine::Engine&) {
    engine::SceneObject* root = eu::CreateUiObject("InputPanel");
    eu::GetRect(root)->StretchToParent();
    auto* panel = root->AddComponent<InputPanel>();
    panel->canReceiveGlobalBackButtonClick = false;  // the back key belongs to the pause and quit panels

    engine::SceneObject* hint = eu::CreateUiObject("Hint", root->transform());
    eu::RectTransform* hintRect = eu::GetRect(hint);
    hintRect->SetAnchors({0.5f, 0.2f}, {0.5f, 0.2f});
    hintRect->SetSizeDelta({900.0f, 220.0f});
    panel->animationPanel = hint;
    auto* anim = hint->AddComponent<InputHintAnimation>();

    // The finger's edge reaches 300 + 60 = 360 from the centre, inside the track's 380, and the
    // arrows' boxes begin right there at 440 - 60 = 380; change swing and these sizes together.
    eu::Image* track = game::ui::CreatePanel(hint->transform(), "Track", theme::Rgb(0x000000, 0.35f),
                                             {760.0f, 24.0f}, false);
    track->raycastTarget = false;
    eu::Image* dot =
        game::ui::CreatePanel(hint->transform(), "Finger", theme::Rgb(0xFFFFFF, 0.9f), {120.0f, 120.0f});
    dot->raycastTarget = false;
    anim->finger = dot->rectTransform();
    anim->fingerImage = dot;
    anim->left = eu::CreateText(hint->transform(), "Left", "<", 110, theme::TEXT, {120.0f, 160.0f},
                                eu::TextAnchor::MiddleCenter, true);
    anim->left->rectTransform()->SetAnchoredPosition({-440.0f, 0.0f});
    anim->right = eu::CreateText(hint->transform(), "Right", ">", 110, theme::TEXT, {120.0f, 160.0f},
                                 eu::TextAnchor::MiddleCenter, true);
    anim->right->rectTransform()->SetAnchoredPosition({440.0f, 0.0f});
    root->SetActive(false);  // stored hidden: getting the panel does not show it
    return root;
}

}  // namespace

void RegisterInputPanelTemplate() {
    engine::Resources::RegisterTemplate(std::string(GUIManager::GUI_PANELS_RESOURCES_PATH) + "InputPanel",
                                        BuildInputPanel);
}

}  // namespace game
