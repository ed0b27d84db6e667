#include "game/content/AppTemplates.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/app/LoadSceneState.h"
#include "game/app/LoadingProgressBar.h"
#include "game/app/MainState.h"
#include "game/app/ShopState.h"
#include "game/app/StartState.h"
#include "game/app/States.h"
#include "game/app/WaitGOState.h"
#include "game/content/LoadingScreen.h"
#include "game/content/ShopScene.h"
#include "game/content/StartScene.h"

namespace game {
namespace {

constexpr const char* STATES_TEMPLATE = "States";  // also named by the start scene

template <class T>
T* AddStateObject(engine::Engine& e, const char* name, engine::SceneObject* parent) {
    return e.CreateObject(name, parent->transform())->AddComponent<T>();
}

// The state tree:
//   States (States)
//     RootState (RootState)
//       StartState, MainState, ShopState   siblings, so each reaches the others by Change
//     PopupStates
//       LoadSceneState (background loads), WaitGOState
// MainState and ShopState load their scenes themselves on entry, so none of them names a
// stateScene (that would load the scene twice).
engine::SceneObject* BuildStates(engine::Engine& e) {
    engine::SceneObject* root = e.CreateObject("States");
    root->AddComponent<States>()->SetDebugLog(true);
    engine::SceneObject* rootState = e.CreateObject("RootState", root->transform());
    rootState->AddComponent<RootState>();
    AddStateObject<StartState>(e, "StartState", rootState);
    AddStateObject<MainState>(e, "MainState", rootState);
    AddStateObject<ShopState>(e, "ShopState", rootState);
    engine::SceneObject* popups = e.CreateObject("PopupStates", root->transform());
    AddStateObject<LoadSceneState>(e, "LoadSceneState", popups)->m_asyncLoad = true;
    AddStateObject<WaitGOState>(e, "WaitGOState", popups);
    return root;
}

}  // namespace

void RegisterAppTemplates() {
    engine::Resources::RegisterTemplate(STATES_TEMPLATE, BuildStates);
    engine::Resources::RegisterTemplate(States::loadingScreenPrefabPath, BuildLoadingScreenCanvas);
}

void RegisterAppScenes() {
    RegisterStartScenes();
    RegisterShopScenes();
    engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
}

}  // namespace game
