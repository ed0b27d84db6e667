/*
 * Carries out a state change that needs another scene. States::LoadStateScene hands over the
 * target, which is recorded while this popup is pushed and a task loads the scene. When the load
 * ends, the task either starts again for a newer recorded target or asks States to change to the
 * one it loaded. The record is thus both the busy flag and the mailbox for later requests.
 */
#include "game/app/LoadSceneState.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/app/DependencyInjector.h"
#include "game/app/StateRegistry.h"
#include "game/app/States.h"

namespace game {

ZR_REGISTER_STATE(LoadSceneState);

void LoadSceneState::OnInit() {
    BaseState::OnInit();
    DI::DependencyInjector::MakeDependenciesInjected(this);
}

void LoadSceneState::LoadSceneAndSetState(BaseState* state) {
    const char* mode = m_asyncLoad ? "async mode" : "sync mode";
    if (!m_currentlyLoadingSceneForState) {
        // Recorded before the push, so a request made by a hook that runs during the push is only
        // noted and does not start a second load.
        m_currentlyLoadingSceneForState = state;
        if (States::IsLoggingEnabled())
            engine::log::Info(engine::Format("[LoadSceneState] Loading scene \"{0}\" for state {1} ({2})",
                                             state->stateScene(), state->ToString(), mode));
        try {
            States::Push<LoadSceneState>();
        } catch (...) {
            // The push was refused (a change from inside a running transition): no load runs, so
            // nothing may stay recorded, or every later request would only be noted and ignored.
            m_currentlyLoadingSceneForState = nullptr;
            throw;
        }
        // When the ending load 1 starts a load for a newer request, the counter becomes 2. Load
        // 1's reset then compares 2 with 1 and leaves the new record alone.
        const unsigned load = ++m_loadsStarted;
        StartTask(m_asyncLoad ? LoadSceneAsyncTask(state, load) : LoadSceneTask(state, load));
        return;
    }
    if (States::IsLoggingEnabled()) {
        const bool same = m_currentlyLoadingSceneForState == state;
        engine::log::Warning(engine::Format(
            "[LoadSceneState] Loading scene \"{0}\" for state {1} ({2}) request while already being loading "
            "scene for state {3}. {4}",
            state->stateScene(), state->ToString(), mode, m_currentlyLoadingSceneForState->name(),
            same ? "Ignoring." : "Stopping previous loading."));
    }
    // The last request wins: if B and then C are requested while A loads, C replaces B and B's
    // scene is not loaded.
    m_currentlyLoadingSceneForState = state;
}

bool LoadSceneState::RestartLevelLoadingIfNeeded(BaseState* theOneJustLoaded) {
    BaseState* recorded = m_currentlyLoadingSceneForState;
    // Cleared before the new request is made, because LoadSceneAndSetState takes a non-null record
    // for a running load and would start nothing.
    m_currentlyLoadingSceneForState = nullptr;
    if (recorded && recorded != theOneJustLoaded) {
        LoadSceneAndSetState(recorded);
        return true;
    }
    return false;
}

engine::Task LoadSceneState::LoadSceneTask(BaseState* state, unsigned load) {
    LoadRecordReset reset{this, load};
    States::InitiateLevelLoading(state->stateScene());
    // The engine switches scenes at the end of a frame; a request made between frames lands at
    // the end of the next one, so wait until the switch has happened.
    do {
        co_await engine::NextFrame{};
    } while (engine::Engine::Get().scenes().HasPendingSwitch());
    // The loaded scene is now the active one, so the machine's scene check lets this second change
    // through as a plain transition.
    if (!RestartLevelLoadingIfNeeded(state)) States::Change(state);
}

engine::Task LoadSceneState::LoadSceneAsyncTask(BaseState* state, unsigned load) {
    LoadRecordReset reset{this, load};
    co_await engine::WaitForFixedUpdate{};
    InitProgress();
    auto operation = States::InitiateLevelLoadingAsync(state->stateScene());
    while (operation && !operation->isDone()) {
        UpdateProgress(operation->progress());
        co_await engine::NextFrame{};
    }
    // The loop may end before the bar has reached the end. A target of 1 always sets the value to
    // exactly 1, and the extra frame lets it show before the bar is closed.
    UpdateProgress(1.0f);
    co_await engine::NextFrame{};
    DoneProgress();
    if (!RestartLevelLoadingIfNeeded(state)) States::Change(state);
}

void LoadSceneState::InitProgress() {
    if (m_progressBar) m_progressBar->Show();
}

void LoadSceneState::UpdateProgress(float target) {
    if (m_progressBar) m_progressBar->UpdateProgressStep(target);
}

void LoadSceneState::DoneProgress() {
    if (m_progressBar) m_progressBar->Done();
}

}  // namespace game
