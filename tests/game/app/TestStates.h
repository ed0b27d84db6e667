#pragma once
// Test state classes that write their transitions into a journal, and the "Test/States" template:
//
//   States
//     RootState
//       StateA            StateA1 below it, StateA11 below that
//       StateB
//       SceneStateA       needs scene "TestSceneA"
//       SceneStateB       needs scene "TestSceneB"
//       MarkedPopup       an ordinary state marked as popup in the template
//     PopupStates
//       PopupP, PopupP (a second one), LoadSceneState, WaitGOState

#include <functional>
#include <string>
#include <vector>

#include "game/app/BaseState.h"

namespace apptest {

extern std::vector<std::string> g_journal;

class Journaled : public game::BaseState {
public:
    void OnEnter() override;
    void OnExit() override;
    void OnPaused() override;
    void OnResume() override;
    void OnInit() override;
    std::function<void()> onEnter;  // runs inside OnEnter, for nested-call tests

private:
    void Note(const char* what);
};

class StateA : public Journaled {};
class StateA1 : public Journaled {};
class StateA11 : public Journaled {};
class StateB : public Journaled {};
class SceneStateA : public Journaled {};
class SceneStateB : public Journaled {};
class MarkedPopup : public Journaled {};
class PopupP : public Journaled {};
class Unregistered : public Journaled {};

struct TreeOptions {
    bool duplicateStateB = false;  // a second StateB under the root
    bool withPopupHolder = true;
    bool asyncSceneLoads = true;
};
extern TreeOptions g_treeOptions;

// Registers the game content, the test template "Test/States" and the scenes "TestSceneA/B".
void RegisterTestContent();

}  // namespace apptest
