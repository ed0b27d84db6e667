#include "game/content/ShopScene.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Widgets.h"
#include "game/app/ShopState.h"
#include "game/app/States.h"
#include "game/content/StartScene.h"
#include "game/ui/GarageCanvas.h"
#include "game/ui/shop/Cars3DRuller.h"
#include "game/ui/shop/ShopCanvas.h"

namespace game {
namespace {

using engine::Engine;
using engine::SceneObject;

// Turns its object about its own y axis (the turntable's lit top).
class ShowroomSpinner final : public engine::Component {
public:
    float degreesPerSecond = 12.0f;
    void Update() override {
        transform()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), degreesPerSecond * engine::Time::deltaTime());
    }
};

// Keeps the showroom camera on the browsed car whatever the screen's shape: the horizontal field
// of view stays fixed (a tall phone sees more floor and wall, never less of the car), and the
// camera is tilted so that the target stands at `screenY` of the picture's height.
class ShowroomCamera final : public engine::Component {
public:
    glm::vec3 target{0.0f};
    float horizontalFov = 46.0f;  // degrees
    float screenY = 0.58f;        // 0 bottom, 1 top
    float maxVerticalFov = 90.0f;

    void OnEnable() override { Frame(); }
    void Update() override {
        if (auto* cam = GetComponent<engine::Camera>(); cam && cam->aspect() != m_aspect) Frame();
    }

private:
    void Frame() {
        auto* cam = GetComponent<engine::Camera>();
        if (!cam || cam->aspect() <= 0.0f) return;
        m_aspect = cam->aspect();
        const float tanH = std::tan(glm::radians(horizontalFov * 0.5f));
        const float vfov = std::min(maxVerticalFov, glm::degrees(2.0f * std::atan(tanH / m_aspect)));
        cam->fieldOfView = vfov;
        const glm::vec3 d = target - transform()->position();
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        const float pitch = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        // Tilting down by this much lifts the target to screenY.
        const float lift =
            glm::degrees(std::atan(std::tan(glm::radians(vfov * 0.5f)) * (2.0f * screenY - 1.0f)));
        transform()->SetEulerAngles({pitch + lift, yaw, 0.0f});
    }
    float m_aspect = 0.0f;
};

glm::vec4 Rgb(int hex, float a = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, a};
}
glm::vec3 Rgb3(int hex) {
    return glm::vec3(Rgb(hex));
}

SceneObject* AddMesh(Engine& e, const char* name, engine::MeshPtr mesh, engine::MaterialPtr mat,
                     glm::vec3 pos, engine::Transform* parent = nullptr) {
    SceneObject* o = e.CreateObject(name, parent);
    o->transform()->SetLocalPosition(pos);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(mat));
    return o;
}

// Showroom tiles: 2 m squares of polished dark stone with thin light seams (rows bottom first).
engine::TexturePtr FloorTexture() {
    constexpr int N = 64;
    std::vector<std::uint8_t> px(N * N * 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const bool seam = x == 0 || y == 0;
            const int noise = ((x * 37 + y * 101) % 5) - 2;
            const int v = seam ? 112 : 74 + noise;
            std::uint8_t* p = &px[static_cast<std::size_t>((y * N + x) * 4)];
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(v + 4);
            p[2] = static_cast<std::uint8_t>(v + 22);
            p[3] = 255;
        }
    return engine::CreateTexture(N, N, px.data());
}

constexpr float CAR_DISTANCE = 6.0f;  // metres between neighbouring cars of the row
constexpr float TURNTABLE_RADIUS = 3.1f;
constexpr float WALL_Z = -9.0f;  // the back wall, behind the row as the camera sees it

void BuildShowroom(Engine& e, ShopCanvas* canvas) {
    // An evening showroom: deep blue walls, a cool key light from over the camera's shoulder and fog
    // that melts the far floor into the wall.
    auto& settings = engine::RenderSettings::Get();
    settings.ambientLight = Rgb3(0x5A6290);
    settings.fog = true;
    settings.fogColor = Rgb3(0x161C3A);
    settings.fogStartDistance = 16.0f;
    settings.fogEndDistance = 46.0f;
    settings.skyTopColor = Rgb3(0x0E1230);

    SceneObject* sun = e.CreateObject("KeyLight");
    sun->transform()->SetEulerAngles({48.0f, 205.0f, 0.0f});
    auto* light = sun->AddComponent<engine::Light>();
    light->color = Rgb3(0xFFF1DE);
    light->intensity = 1.1f;
    light->shadowStrength = 0.55f;

    // Floor and back wall.
    auto floorMat = engine::Material::Lit(glm::vec4(1.0f), "ShowroomFloor");
    floorMat->mainTexture = FloorTexture();
    floorMat->castShadows = false;
    AddMesh(e, "Floor", engine::Mesh::Plane(120.0f, 60.0f, glm::vec2(2.0f)), floorMat, {0.0f, 0.0f, 0.0f});
    auto wallMat = engine::Material::Lit(Rgb(0x232B55), "ShowroomWall");
    wallMat->castShadows = false;
    AddMesh(e, "BackWall", engine::Mesh::Box({160.0f, 24.0f, 0.6f}), wallMat, {0.0f, 12.0f, WALL_Z});
    // Light panels along the wall and a glowing skirting line.
    auto panelMat = engine::Material::Unlit(Rgb(0x7FB4E8), "ShowroomLightPanel");
    panelMat->castShadows = false;
    auto panelMesh = engine::Mesh::Box({0.22f, 4.5f, 0.1f});
    for (int i = -12; i <= 12; ++i)
        AddMesh(e, "LightPanel", panelMesh, panelMat,
                {static_cast<float>(i) * CAR_DISTANCE * 0.5f, 4.2f, WALL_Z + 0.35f});
    auto neonMat = engine::Material::Unlit(Rgb(0xFF3FA8), "ShowroomNeon");
    neonMat->castShadows = false;
    AddMesh(e, "Skirting", engine::Mesh::Box({160.0f, 0.12f, 0.1f}), neonMat, {0.0f, 0.5f, WALL_Z + 0.35f});

    // The turntable at the centre: a dark disc on a glowing rim, its lit top slowly turning, under
    // a soft beam from the ceiling.
    auto rimMat = engine::Material::Unlit(Rgb(0x35E0FF), "TurntableRim");
    rimMat->castShadows = false;
    AddMesh(e, "TurntableRim", engine::Mesh::Cylinder(TURNTABLE_RADIUS + 0.12f, 0.05f, 64), rimMat,
            {0.0f, 0.0f, 0.0f});
    auto discMat = engine::Material::Lit(Rgb(0x3A4270), "TurntableDisc");
    discMat->castShadows = false;
    SceneObject* disc = AddMesh(e, "Turntable", engine::Mesh::Cylinder(TURNTABLE_RADIUS, 0.06f, 64), discMat,
                                {0.0f, 0.0f, 0.0f});
    disc->AddComponent<ShowroomSpinner>();
    auto stripeMat = engine::Material::Unlit(Rgb(0x7F8CD0), "TurntableStripe");
    stripeMat->castShadows = false;
    auto stripe = engine::Mesh::Box({0.05f, 0.01f, TURNTABLE_RADIUS * 2.0f - 0.3f});
    for (int i = 0; i < 6; ++i) {
        SceneObject* s = AddMesh(e, "Stripe", stripe, stripeMat, {0.0f, 0.032f, 0.0f}, disc->transform());
        s->transform()->SetLocalEulerAngles({0.0f, static_cast<float>(i) * 30.0f, 0.0f});
    }
    auto beamMat = engine::Material::Unlit(Rgb(0xBFE6FF, 0.11f), "SpotBeam");
    beamMat->transparent = true;
    beamMat->castShadows = false;
    AddMesh(e, "SpotBeam", engine::Mesh::Cone(TURNTABLE_RADIUS, 11.0f, 48), beamMat, {0.0f, 5.5f, 0.0f});

    // The row: the browsed car stands on the turntable, turned to show its nose and flank.
    SceneObject* marker = e.CreateObject("CenterPosMarker");
    marker->transform()->SetPosition({0.0f, 0.03f, 0.0f});
    marker->transform()->SetEulerAngles({0.0f, 35.0f, 0.0f});
    SceneObject* holder = e.CreateObject("CarsHolder");
    // The scroll area is centred 3 m below the row's position: at the car's middle.
    SceneObject* rowObject = e.CreateObject("Cars3DRuller");
    rowObject->transform()->SetPosition({0.0f, 0.03f + CarScroller::ROW_SCREEN_DROP + 0.8f, 0.0f});
    auto* row = rowObject->AddComponent<Cars3DRuller>();
    row->centerPosMarker = marker->transform();
    row->carsHolder = holder->transform();
    row->carDistance = CAR_DISTANCE;
    row->shopCanvas = canvas;

    SceneObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0.0f, 2.9f, 11.0f});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 120.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = Rgb(0x161C3A);
    auto* framing = cam->AddComponent<ShowroomCamera>();
    framing->target = {0.0f, 0.8f, 0.0f};
}

void BuildCarShopScene(engine::Scene&) {
    Engine& e = Engine::Get();
    Engine::ConstructionScope scope(e);
    e.CreateObject("CarShop");
    engine::ui::Canvas* ui = engine::ui::CreateCanvas("ShopCanvas", nullptr, 0);
    ui->gameObject()->SetTag(engine::ui::MAIN_CANVAS_TAG);
    auto* canvas = ui->gameObject()->AddComponent<ShopCanvas>();
    canvas->canvas = ui;
    canvas->canvasScaler = ui->GetComponent<engine::ui::CanvasScaler>();
    BuildShowroom(e, canvas);
}

}  // namespace

void RegisterShopScenes() {
    engine::SceneManager::RegisterScene("CarShop", BuildCarShopScene);
    // The game as a player starts it, then the garage's cars button as soon as the garage is up.
    engine::SceneManager::RegisterScene("shop", [](engine::Scene& scene) {
        BuildStartScene(scene);
        GarageCanvas::AddActionOnGarageGUILoaded([] {
            if (States::isInited()) States::Change<ShopState>();
        });
    });
}

}  // namespace game
