/*
 * Builds the game's start-up objects in code and registers the builders of "Start" and "Main"
 * under those names. BuildStartScene makes the scheduler and the managers first, then the canvas,
 * and last the StatesStarter that names the first state. BuildMainScene makes the garage canvas
 * before the race world. Both tag their canvas through AddMainCanvas.
 */
#include "game/content/StartScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/app/DontDestroy.h"
#include "game/app/GDManager.h"
#include "game/app/StatesStarter.h"
#include "game/app/TimeHelper.h"
#include "game/content/RaceScene.h"
#include "game/profile/GPGSManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/GarageCanvas.h"
#include "game/ui/StartCanvas.h"
#include "game/ui/Theme.h"

namespace game {
namespace {

template <class T>
T* AddManager(engine::Engine& e, const char* name) {
    // DontDestroy goes on before T, so the object is already marked when T is added.
    engine::SceneObject* o = e.CreateObject(name);
    o->AddComponent<DontDestroy>();
    return o->AddComponent<T>();
}

// A screen-space canvas tagged as the scene's main canvas, with its BaseCanvas of class T.
template <class T>
T* AddMainCanvas(const char* name, int sortingOrder) {
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas(name, nullptr, sortingOrder);
    canvas->gameObject()->SetTag(engine::ui::MAIN_CANVAS_TAG);
    auto* base = canvas->gameObject()->AddComponent<T>();
    base->canvas = canvas;
    // Both fields are filled in after AddComponent returns, so T cannot use them in its
    // constructor.
    base->canvasScaler = canvas->GetComponent<engine::ui::CanvasScaler>();
    return base;
}

}  // namespace

void BuildStartScene(engine::Scene&) {
    engine::Engine& e = engine::Engine::Get();
    engine::Engine::ConstructionScope scope(e);
    e.CreateObject("TimeHelper")->AddComponent<TimeHelper>();
    // This manager comes from a template, so its components are set up there and not by
    // AddManager.
    engine::Resources::Instantiate(engine::Resources::Load("Services/AdsManager"));
    AddManager<GDManager>(e, "GDManager");
    AddManager<GUIManager>(e, "GUIManager");
    AddManager<GPGSManager>(e, "GPGSManager");
    // Under the loading screen: the backdrop of the start-up sequence's panels.
    StartCanvas* canvas = AddMainCanvas<StartCanvas>("StartCanvas", 0);
    engine::ui::Image* back = engine::ui::CreateImage(canvas->transform(), "Background", nullptr,
                                                      ui::theme::BACKGROUND, {100.0f, 100.0f});
    back->rectTransform()->StretchToParent();
    back->raycastTarget = false;
    auto* starter = e.CreateObject("StatesStarter")->AddComponent<StatesStarter>();
    starter->m_statesPrefab = engine::Resources::Load("States");
    // The first state is given by name as a string, so the compiler will not notice if that state
    // is renamed.
    starter->m_startStateType = "StartState";
}

namespace {

void BuildMainScene(engine::Scene&) {
    engine::Engine& e = engine::Engine::Get();
    engine::Engine::ConstructionScope scope(e);
    e.CreateObject("Main");
    AddMainCanvas<GarageCanvas>("MainCanvas", 0);
    BuildRaceWorld(e);
}

}  // namespace

void RegisterStartScenes() {
    engine::SceneManager::RegisterScene("Start", BuildStartScene);
    engine::SceneManager::RegisterScene("Main", BuildMainScene);
}

}  // namespace game
