#include "game/content/RaceScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/content/Layers.h"
#include "game/race/FollowTarget.h"
#include "game/race/GameController.h"

namespace game {

namespace {

glm::vec3 Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

}  // namespace

void BuildRaceWorld(engine::Engine& e) {
    // Dusk over the graveyard road: a low warm sun, a violet sky fading into haze at the horizon,
    // and fog that swallows the road just before its far end, so segments appear out of the haze.
    auto& settings = engine::RenderSettings::Get();
    settings.ambientLight = Rgb(104, 100, 124);
    settings.fog = true;
    settings.fogColor = Rgb(206, 170, 160);
    settings.fogStartDistance = 70.0f;
    settings.fogEndDistance = 330.0f;
    settings.skyTopColor = Rgb(70, 78, 140);

    engine::SceneObject* sun = e.CreateObject("Sun");
    sun->transform()->SetEulerAngles({38.0f, -35.0f, 0.0f});
    auto* light = sun->AddComponent<engine::Light>();
    light->color = Rgb(255, 214, 170);
    light->intensity = 1.05f;
    light->shadowStrength = 0.5f;

    engine::SceneObject* root = e.CreateObject("GameController");
    engine::SceneObject* spawn = e.CreateObject("SpawnCarRoadMarker", root->transform());
    engine::SceneObject* firstRoad = e.CreateObject("SpawnFirstRoadMarker", root->transform());
    firstRoad->transform()->SetPosition({0.0f, 0.0f, -50.0f});
    auto* controller = root->AddComponent<GameController>();
    controller->spawnCarRoadMarker = spawn->transform();
    controller->spawnFirstRoadMarker = firstRoad->transform();
    controller->finalObstaclePatternPref = engine::Resources::Load("Obstacles/Patterns/PatternFinal");

    // The chase camera: behind and above the car, looking down the road.
    engine::SceneObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0.0f, 4.0f, 62.0f});
    cam->transform()->SetEulerAngles({16.0f, 0.0f, 0.0f});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 62.0f;
    camera->nearClipPlane = 0.5f;
    // Nothing past the fog's end shows against the haze at the horizon, so nothing past it is drawn.
    camera->farClipPlane = settings.fogEndDistance + 10.0f;
    camera->clearFlags = engine::CameraClearFlags::Skybox;
    // The results screen films its offered car on its own layer; the race view leaves it out.
    camera->cullingMask = ~(1u << layers::TEXTURE_RENDERS);
    auto* follow = cam->AddComponent<FollowTarget>();
    follow->autoTarget = true;  // takes the player car once the race controller has spawned it
    follow->useLateUpdate = true;
    // The car steers 12.5 m either side of the centre line; the camera follows it sideways just as
    // far, easing behind it, so the car stays on screen at the edges of the road, even in a narrow,
    // tall window, and the lag still shows the sideways speed.
    follow->deltaPos = {0.0f, 6.0f, -10.0f};
    follow->xClampValue = 12.5f;
    follow->xMoveSpeed = 5.0f;
}

}  // namespace game
