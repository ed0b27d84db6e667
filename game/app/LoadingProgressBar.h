#pragma once
// LoadingProgressBar: the value a loading screen shows, 0..1. Each update moves it by at least
// m_minProgressStep while it is more than one step below 1, so the bar creeps on when the real
// progress stalls; within one step of 1 it takes the real value. Subclasses draw the value.

#include "engine/core/Component.h"

namespace game {

class LoadingProgressBar : public engine::Component {
public:
    // Smallest advance per update (set in the template).
    float m_minProgressStep = 0.01f;

    float progress() const { return m_curValue; }
    // Applies the step rule towards `target` (see UpdateProgressStep).
    void SetProgress(float target) { UpdateProgressStep(target); }
    // cur += step when target - cur < step and cur + step < 1; otherwise cur = target. Then
    // OnChangeProgress().
    void UpdateProgressStep(float target);

    // Resets the value to 0 and reports it.
    virtual void Show();
    // Logs "Loading progress: <percent>%" (no decimals).
    virtual void OnChangeProgress();
    // Nothing by default.
    virtual void Done() {}

protected:
    float m_curValue = 0.0f;
};

}  // namespace game
