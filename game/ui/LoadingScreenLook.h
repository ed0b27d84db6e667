#pragma once
// The loading screen's look: a full-screen canvas (drawn above every other canvas, and catching
// every press) with the game's title, a row of icons and a progress bar with its percentage.
//
//   auto* look = game::ui::BuildLoadingScreenLook(root->transform(), "ZRacer");
//   look->SetProgress(0.4f);   // the bar fills to 40 % and reads "40%"
//
// The returned component lives on the canvas object (look->gameObject()); switching that object
// off hides the screen.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}  // namespace engine

namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace game::ui {

class ProgressBar;

inline constexpr int LOADING_SCREEN_SORTING_ORDER = 1000;

class LoadingScreenLook : public engine::Component {
public:
    // 0..1 (clamped); updates the bar and the percentage text.
    void SetProgress(float progress);
    float progress() const { return m_progress; }

    engine::Ref<ProgressBar> bar;
    engine::Ref<engine::ui::Text> percentText;
    engine::Ref<engine::ui::Text> titleText;

private:
    float m_progress = 0.0f;
};

// Builds the look under `parent` (a child canvas; at the scene root when parent is null). When the
// parent itself carries a Canvas, the look is built straight into it.
LoadingScreenLook* BuildLoadingScreenLook(engine::Transform* parent, const std::string& title);

}  // namespace game::ui
