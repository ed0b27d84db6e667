/*
 * Moves a loading value towards its target and reports each change through an overridable hook.
 */
#include "game/app/LoadingProgressBar.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace game {

void LoadingProgressBar::UpdateProgressStep(float target) {
    const float step = m_minProgressStep;
    // With step 0.01 and value 0.40, target 0.405 gives 0.41, while target 0.60 gives 0.60
    // directly.
    if (target - m_curValue < step && m_curValue + step < 1.0f) {
        m_curValue += step;
    } else {
        m_curValue = target;
    }
    OnChangeProgress();
}

void LoadingProgressBar::Show() {
    m_curValue = 0.0f;
    OnChangeProgress();
}

void LoadingProgressBar::OnChangeProgress() {
    engine::log::Info("Loading progress: " + engine::Format("{0:f0}", m_curValue * 100.0f) + "%");
}

}  // namespace game
