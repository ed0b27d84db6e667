#pragma once
// The scheduler's records: ActionHolder (one callback due at a real time, optionally repeating),
// ActionHolderWParam<T> (the same with one argument) and InvokeRepeatingHolder (a request for a
// repeating slot). Times are seconds of the real-time clock counted from application start; the
// clock does not stop while the game is paused.

#include <exception>
#include <string>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/app/Action.h"

namespace game {

class ActionHolder {
public:
    ActionHolder() = default;
    ActionHolder(double timeToExecute, double periodToExecute, Action action)
        : timeToExecute(timeToExecute), periodToExecute(periodToExecute), m_action(std::move(action)) {}
    virtual ~ActionHolder() = default;

    double timeToExecute = 0.0;    // due time, seconds of real time
    double periodToExecute = 0.0;  // repeat period in seconds; 0 for one-shot callbacks

    const Action& action() const { return m_action; }
    void SetAction(Action a) { m_action = std::move(a); }

    // Due when timeToExecute <= the real time now (read from the clock at the call).
    bool IsReady() const { return timeToExecute <= engine::Time::realtimeSinceStartupAsDouble(); }
    // Runs the callback if set; an error is logged ("Exception in delayed callback: ...") and
    // never propagates.
    virtual void Call() {
        if (m_action) engine::GuardedCallReporting(m_action, LogCallbackError);
    }
    void IncreaseExecuteTimeByPeriod() { timeToExecute += periodToExecute; }

protected:
    static void LogCallbackError(const std::string& text) {
        engine::log::Error("Exception in delayed callback: " + text);
    }

private:
    Action m_action;
};

template <class T>
class ActionHolderWParam : public ActionHolder {
public:
    ActionHolderWParam(double timeToExecute, double periodToExecute, ActionT<T> actionWParam, T param)
        : ActionHolder(timeToExecute, periodToExecute, nullptr),
          actionWParam(std::move(actionWParam)),
          param(std::move(param)) {}

    ActionT<T> actionWParam;
    T param;

    void Call() override {
        if (actionWParam) engine::GuardedCallReporting([this] { actionWParam(param); }, LogCallbackError);
    }
};

// A request to repeat `action`: first after startDelay seconds, then every repeatDelay seconds.
struct InvokeRepeatingHolder {
    float startDelay = 0.0f;
    float repeatDelay = 0.0f;
    Action action;
};

}  // namespace game
