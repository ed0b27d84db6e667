#pragma once
// LoadSceneState: the popup state of the generic scene route. It loads a state's stateScene (at
// once or in the background, with an optional progress bar) and changes to that state afterwards.
// A request made while a load runs replaces the state to enter; the running load finishes first,
// then the newest request's scene is loaded and entered.

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "game/app/BaseState.h"
#include "game/app/LoadingProgressBar.h"

namespace game {

class LoadSceneState : public BaseState {
public:
    // Settings (set in the template).
    bool m_asyncLoad = true;                        // background load (true) or at once (false)
    engine::Ref<LoadingProgressBar> m_progressBar;  // may be absent

    // Loads `state`'s scene, then changes to it. Called by the machine's scene check.
    void LoadSceneAndSetState(BaseState* state);
    // Takes and clears the recorded state; if it is not `theOneJustLoaded`, starts loading it and
    // returns true.
    bool RestartLevelLoadingIfNeeded(BaseState* theOneJustLoaded);
    // The state whose scene is being loaded, or nullptr.
    BaseState* currentlyLoadingSceneForState() const { return m_currentlyLoadingSceneForState; }

    void OnInit() override;

private:
    // `load` numbers the task among the loads started (m_loadsStarted when it began).
    engine::Task LoadSceneTask(BaseState* state, unsigned load);
    engine::Task LoadSceneAsyncTask(BaseState* state, unsigned load);
    void InitProgress();
    void UpdateProgress(float target);
    void DoneProgress();

    // Clears the record when a load task ends, however it ends: finished, failed, or stopped with
    // this state's object (a plain change away flushes the popup and its task with it). A load
    // that the ending task started for a newer request keeps its record.
    struct LoadRecordReset {
        LoadSceneState* owner;
        unsigned load;
        ~LoadRecordReset() {
            if (owner->m_loadsStarted == load) owner->m_currentlyLoadingSceneForState = nullptr;
        }
    };

    BaseState* m_currentlyLoadingSceneForState = nullptr;
    unsigned m_loadsStarted = 0;  // load tasks started so far; tells a task whether it is the latest
};

}  // namespace game
