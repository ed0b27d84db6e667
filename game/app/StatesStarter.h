#pragma once
// StatesStarter: placed in the start scene. Names the first state and creates the state machine
// from the "States" template when none exists, then removes its own object.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Resources.h"

namespace game {

class StatesStarter : public engine::Component {
public:
    // Settings (set in the scene).
    engine::Template m_statesPrefab;
    std::string m_startStateType;  // class name of the first state, e.g. "StartState"

    const std::string& startStateType() const { return m_startStateType; }

    // Checks the settings, hands the start state to the machine, spawns the machine if needed and
    // destroys this object (at the end of the frame).
    void Awake() override;
};

}  // namespace game
