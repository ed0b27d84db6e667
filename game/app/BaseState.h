#pragma once
// BaseState: one application state of the state machine (States). States are components on the
// objects of the "States" template tree; a state whose object is a child of another state's object
// is entered inside that state. RootState is the root of that tree.

#include <stdexcept>
#include <string>

#include "engine/core/Component.h"

namespace game {

// Misuse of the state machine: raised with a fixed message and not caught by the machine.
class StateMachineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BaseState : public engine::Component {
public:
    // The scene this state needs, or empty (set in the template).
    const std::string& stateScene() const { return m_stateScene; }
    void SetStateScene(std::string scene) { m_stateScene = std::move(scene); }
    bool isPopupState() const { return m_isPopupState; }
    void SetIsPopupState(bool popup) { m_isPopupState = popup; }

    // The state on the parent object, or nullptr (the root's parent is the States object).
    BaseState* parent() const;
    bool isCurrent() const;

    // "<object name without the current tag> (<class name>)".
    virtual std::string ToString() const;
    // By default these write the state log line "ENTER", "EXIT", "PAUSED", "RESUME".
    virtual void OnEnter();
    virtual void OnExit();
    virtual void OnPaused();
    virtual void OnResume();
    // Once, at registration. Nothing by default.
    virtual void OnInit() {}
    // Forwarded by the machine to the current state every frame / fixed step.
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}

    // Every time the component becomes enabled, the state has its dependencies injected. Derived
    // states that override OnEnable call this first.
    void OnEnable() override;

    // "[States] \t<message>: <state>", written only when the machine exists with its debug switch.
    static void LogState(const BaseState* state, const std::string& message);

protected:
    std::string m_stateScene;
    bool m_isPopupState = false;
};

// The root of the state tree; it must never be the current state while updates are forwarded.
class RootState : public BaseState {
public:
    void OnUpdate() override;
};

}  // namespace game
