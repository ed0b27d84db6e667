/*
 * Builds a test scene in code that puts the renderer's main features side by side: lit and unlit
 * materials, a scrolling texture, per-object paint, particles, a curve-driven hop, instanced coins
 * and a render texture. RegisterRenderGalleryScene hands BuildGallery to the scene manager;
 * BuildGallery fills the scene in one pass, and small components then animate it from the engine
 * clock. The studio part depends on two opposite culling masks: the main camera skips the one
 * layer that the studio camera draws.
 */
#include "game/content/RenderGallery.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/content/Layers.h"

namespace game {
namespace {

using namespace engine;

// Turns its object about its own y axis.
class GallerySpinner final : public Component {
public:
    float degreesPerSecond = 90.0f;
    void Update() override { transform()->Rotate(glm::vec3(0, 1, 0), degreesPerSecond * Time::deltaTime()); }
};

// Scrolls its renderer's main texture (the road markings run towards the camera).
class GalleryUvScroller final : public Component {
public:
    glm::vec2 speed{0.0f, -0.6f};  // uv units per second
    // material() works on this renderer's own instance, so the shared material keeps its offset.
    // The sharedMaterial test comes first so that a renderer without a material is left alone.
    void Update() override {
        if (auto* r = GetComponent<MeshRenderer>(); r && r->sharedMaterial())
            r->material()->mainTextureOffset += speed * Time::deltaTime();
    }
};

// Hops along a curve: height = curve(phase) x `height`, one hop every `period` seconds.
class GalleryJumper final : public Component {
public:
    AnimationCurve curve;
    float height = 2.0f;  // metres
    float period = 1.6f;  // seconds
    glm::vec3 base{0.0f};
    void Start() override { base = transform()->localPosition(); }
    // The phase runs from 0 up to 1 and starts over: with a period of 1.6 s, time 2.0 leaves 0.4
    // s, a phase of 0.25. period must be above zero. Each hop is measured from the resting place
    // taken in Start, so no drift builds up.
    void Update() override {
        const float t = std::fmod(Time::time(), period) / period;
        transform()->SetLocalPosition(base + glm::vec3(0, curve.Evaluate(t) * height, 0));
    }
};

glm::vec4 Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

SceneObject* AddMesh(Engine& e, const std::string& name, MeshPtr mesh, MaterialPtr mat, glm::vec3 pos,
                     Transform* parent = nullptr) {
    SceneObject* o = e.CreateObject(name, parent);
    o->transform()->SetLocalPosition(pos);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(mat));
    return o;
}

// A road texture: dark asphalt with dashed white lane lines (64 x 64, rows bottom first).
TexturePtr RoadTexture() {
    constexpr int N = 64;
    std::vector<std::uint8_t> px(N * N * 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Columns 21-22 and 42-43 split the tile into three lanes, and 18 of every 32 rows are
            // painted, which gives two dashes per tile.
            const bool line = (x == 21 || x == 22 || x == 42 || x == 43) && (y % 32) < 18;
            const bool edge = x < 2 || x >= N - 2;
            // A fixed pattern from -3 to 3, so the texture is the same on every run: x = 5, y = 3
            // gives 818 % 7 = 6, noise 3 and grey 95, with blue at 101.
            const int noise = ((x * 73 + y * 151) % 7) - 3;
            std::uint8_t* p = &px[static_cast<size_t>((y * N + x) * 4)];
            const int v = line || edge ? 235 : 92 + noise;
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(v);
            p[2] = static_cast<std::uint8_t>(line || edge ? 225 : v + 6);
            p[3] = 255;
        }
    return CreateTexture(N, N, px.data());
}

// A small car combined from parts: painted body and cabin, dark wheels and windows.
MeshPtr CarMesh() {
    auto box = Mesh::Box();
    auto wheel = Mesh::Cylinder(0.5f, 1.0f, 16);
    auto scale = [](glm::vec3 p, glm::vec3 s) { return glm::scale(glm::translate(glm::mat4(1.0f), p), s); };
    // The last number of a part is its paint mask: 1 takes _MaskedColor, 0 keeps the material's
    // base colour. The windscreen's front lies at z = 0.60, 5 cm ahead of the cabin's 0.55, so the
    // cabin does not hide it.
    std::vector<Mesh::Part> parts = {
        {box, scale({0, 0.55f, 0}, {1.6f, 0.5f, 3.4f}), 1.0f},
        {box, scale({0, 1.05f, -0.25f}, {1.3f, 0.5f, 1.6f}), 1.0f},
        {box, scale({0, 1.02f, 0.57f}, {1.16f, 0.4f, 0.06f}), 0.0f},  // windscreen
    };
    for (float x : {-0.8f, 0.8f})
        for (float z : {-1.1f, 1.1f}) {
            // The transforms apply in reverse order: the cylinder is scaled to 0.76 m across and
            // 0.3 m long, turned so its axis points sideways, then moved. Its centre height equals
            // its radius, 0.38 m, so the wheel just touches the ground.
            glm::mat4 m = glm::translate(glm::mat4(1.0f), {x, 0.38f, z});
            m = glm::rotate(m, glm::radians(90.0f), glm::vec3(0, 0, 1));
            parts.push_back({wheel, glm::scale(m, {0.76f, 0.3f, 0.76f}), 0.0f});
        }
    return Mesh::Combine(parts, "GalleryCar");
}

void BuildGallery(Scene&) {
    Engine& e = Engine::Get();
    RenderSettings& rs = RenderSettings::Get();
    // The settings are global, so fog or sky left by another scene is reset first.
    rs = RenderSettings{};

    // Camera behind and above the road, looking down the track (+z).
    SceneObject* camObj = e.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0.0f, 5.5f, -9.0f});
    camObj->transform()->SetEulerAngles({18.0f, 0.0f, 0.0f});
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 60.0f;
    cam->farClipPlane = 400.0f;

    SceneObject* sun = e.CreateObject("Sun");
    sun->transform()->SetEulerAngles({50.0f, -35.0f, 0.0f});
    sun->AddComponent<Light>();

    // Ground and road.
    AddMesh(e, "Ground", Mesh::Plane(400, 800), Material::Lit(Rgb(142, 196, 120), "Grass"), {0, -0.01f, 200});
    auto roadMat = Material::Lit(glm::vec4(1.0f), "Road");
    roadMat->mainTexture = RoadTexture();
    // The ground lies 1 cm lower than the road so that the two surfaces do not flicker against
    // each other.
    SceneObject* road = AddMesh(e, "Road", Mesh::Plane(9, 800, {9, 9}), roadMat, {0, 0, 200});
    road->AddComponent<GalleryUvScroller>();

    // The reference box and a row of shapes in soft colours.
    AddMesh(e, "RedBox", Mesh::Box({1.6f, 1.6f, 1.6f}), Material::Lit(Rgb(226, 82, 74), "Red"),
            {GALLERY_RED_BOX_X, 0.8f, GALLERY_RED_BOX_Z});
    const float row = 16.0f;
    AddMesh(e, "Cylinder", Mesh::Cylinder(0.6f, 1.6f), Material::Lit(Rgb(104, 160, 226)), {-6.5f, 0.8f, row});
    AddMesh(e, "Cone", Mesh::Cone(0.8f, 2.0f), Material::Lit(Rgb(250, 170, 70)), {-3.8f, 1.0f, row + 4});
    AddMesh(e, "Sphere", Mesh::Sphere(0.8f), Material::Lit(Rgb(170, 120, 220)), {5.8f, 0.8f, row});
    AddMesh(e, "Ramp", Mesh::Wedge({3.0f, 1.2f, 3.0f}), Material::Lit(Rgb(240, 220, 120)),
            {1.5f, 0.6f, row + 8});
    AddMesh(e, "Sign", Mesh::Box({3.0f, 1.2f, 0.2f}), Material::Unlit(Rgb(255, 236, 140), "Glow"),
            {6.5f, 3.0f, row + 10});

    // Two cars sharing one mesh and material; each paints its own material instance.
    auto carMat = Material::Lit(Rgb(52, 56, 66), "CarPaint");  // tyres and glass; the body is painted
    carMat->SetColor("_MaskedColor", Rgb(240, 240, 240));
    const MeshPtr car = CarMesh();
    SceneObject* player = AddMesh(e, "PlayerCar", car, carMat, {1.8f, 0, 4.0f});
    // Taking material() gives this renderer its own copy, so the colour reaches neither the bot
    // nor the show car, which start from the same carMat.
    player->GetComponent<MeshRenderer>()->material()->SetColor("_MaskedColor", Rgb(60, 150, 240));
    SceneObject* bot = AddMesh(e, "BotCar", car, carMat, {-1.8f, 0, 14.0f});
    bot->GetComponent<MeshRenderer>()->material()->SetColor("_MaskedColor", Rgb(250, 200, 60));

    // Tyre smoke behind the player car, a nitro flame under its tail.
    SceneObject* smoke = e.CreateObject("Smoke", player->transform());
    smoke->transform()->SetLocalPosition({0.0f, 0.35f, -1.8f});
    smoke->transform()->SetLocalEulerAngles({-20.0f, 180.0f, 0.0f});
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->startSpeed = 2.5f;
    ps->startColor = {0.92f, 0.92f, 0.95f, 0.55f};
    ps->endColor = {0.92f, 0.92f, 0.95f, 0.0f};
    ps->rateOverTime = 40.0f;
    ps->startSize = 0.7f;
    ps->endSizeMultiplier = 3.0f;
    ps->coneAngle = 25.0f;
    SceneObject* flame = e.CreateObject("Nitro", player->transform());
    flame->transform()->SetLocalPosition({0.45f, 0.4f, -1.75f});
    flame->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    auto* fire = flame->AddComponent<ParticleSystem>();
    fire->additive = true;
    fire->startSpeed = 4.0f;
    fire->startLifetime = 0.35f;
    fire->startSize = 0.35f;
    fire->endSizeMultiplier = 0.3f;
    fire->startColor = {1.0f, 0.6f, 0.2f, 0.9f};
    fire->endColor = {0.9f, 0.2f, 0.05f, 0.0f};
    fire->rateOverTime = 90.0f;
    fire->coneAngle = 6.0f;
    // Without drag a particle travels 4 x 0.35 = 1.4 m, which sets the flame's length.
    fire->drag = 0.0f;

    // A ball hopping along an eased curve (up fast, hang, down).
    auto* ball =
        AddMesh(e, "Jumper", Mesh::Sphere(0.5f), Material::Lit(Rgb(120, 220, 200)), {-5.0f, 0.5f, 8.0f});
    auto* jumper = ball->AddComponent<GalleryJumper>();
    // Keys at phase 0, 0.5 and 1 put the top of the hop at 0.8 s, with the ball's centre at 0.5 +
    // 2 = 2.5 m.
    jumper->curve =
        AnimationCurve({{0.0f, 0.0f, 0.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -4.0f, 0.0f}});

    // Hundreds of coins: one mesh, one material, a few instanced draw calls.
    auto coinMesh = Mesh::Cylinder(0.45f, 0.12f, 20);
    auto coinMat = Material::Lit(Rgb(255, 206, 60), "Coin");
    for (int i = 0; i < 300; ++i) {
        // Three columns and 100 rows: i = 4 lands at x = 0, z = 26, turned by 68 degrees, and the
        // last coin, i = 299, at x = 2.6, z = 222.
        const float x = static_cast<float>(i % 3 - 1) * 2.6f;
        const float z = 24.0f + static_cast<float>(i / 3) * 2.0f;
        SceneObject* coin = e.CreateObject("Coin");
        coin->transform()->SetLocalPosition({x, 0.8f, z});
        coin->transform()->SetLocalEulerAngles({0.0f, static_cast<float>(i * 17 % 360), 90.0f});
        auto* r = coin->AddComponent<MeshRenderer>();
        r->mesh = coinMesh;
        r->SetSharedMaterial(coinMat);
    }

    // A second camera films a turning car on its own layer into a render texture, shown on a
    // billboard beside the road (the same path shows a car inside the UI).
    const int showLayer = game::layers::TEXTURE_RENDERS;
    SceneObject* studio = e.CreateObject("Studio");
    // Parked 50 m down, away from the rest of the scene; the layer, not the distance, is what
    // keeps the car out of the main view.
    studio->transform()->SetPosition({0, -50, 0});
    SceneObject* model = AddMesh(e, "ShowCar", car, carMat, {0, 0, 0}, studio->transform());
    model->SetLayer(showLayer);
    model->GetComponent<MeshRenderer>()->material()->SetColor("_MaskedColor", Rgb(230, 80, 110));
    model->AddComponent<GallerySpinner>()->degreesPerSecond = 60.0f;
    SceneObject* rtCamObj = e.CreateObject("StudioCamera", studio->transform());
    rtCamObj->transform()->SetLocalPosition({0, 2.2f, -5.5f});
    rtCamObj->transform()->SetLocalEulerAngles({16.0f, 0, 0});
    auto* rtCam = rtCamObj->AddComponent<Camera>();
    rtCam->cullingMask = 1u << showLayer;
    rtCam->clearFlags = CameraClearFlags::SolidColor;
    rtCam->backgroundColor = Rgb(40, 48, 66);
    rtCam->targetTexture = std::make_shared<RenderTexture>(256, 256, 24, 2);
    cam->cullingMask = ~(1u << showLayer);
    auto screenMat = Material::Unlit(glm::vec4(1.0f), "Billboard");
    screenMat->mainTexture = rtCam->targetTexture;
    SceneObject* board =
        AddMesh(e, "Billboard", Mesh::Box({4.0f, 4.0f, 0.1f}), screenMat, {-6.5f, 3.5f, 30.0f});
    board->transform()->SetLocalEulerAngles({0.0f, -20.0f, 0.0f});
    // The post is placed in the board's frame: its centre is 3.5 - 2.8 = 0.7 m up, so it runs from
    // -0.1 to 1.5 m, where the board's lower edge begins.
    AddMesh(e, "BillboardPost", Mesh::Cylinder(0.15f, 1.6f), Material::Lit(Rgb(120, 120, 130)),
            {0, -2.8f, 0.3f}, board->transform());
}

}  // namespace

// May be called repeatedly: the test keeps the scene from being registered twice.
void RegisterRenderGalleryScene() {
    if (!SceneManager::HasScene(RENDER_GALLERY_SCENE))
        SceneManager::RegisterScene(RENDER_GALLERY_SCENE, BuildGallery);
}

}  // namespace game
