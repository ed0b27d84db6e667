#include "game/content/CarTemplates.h"

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>
#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/race/Car.h"
#include "game/race/CarBot.h"

namespace game {

namespace {

using engine::Mesh;
using engine::SceneObject;

// The proportions and driving values of one car. Lengths in metres along the car (z), widths
// across (x), heights up (y).
struct CarShape {
    const char* path;
    float length, width, bodyHeight, rideHeight;
    float cabinLength, cabinHeight, cabinShift, cabinTaper;  // shift: + forwards; taper: roof width share
    float hoodSlope;  // 0: flat box nose, up to 1: a wedge nose over the front third
    float wheelRadius, wheelWidth;
    bool spoiler, bullBar, roofLights;
    glm::vec4 trim;  // bumpers and spoiler (unpainted)
    // Driving: top speed km/h, acceleration km/h/s, sideways responsiveness per second, hit points.
    float maxSpeed, acceleration, turnSpeed, maxHP;
};

// Seven cars from a small hatchback to a heavy hearse; faster ones are lower and longer.
const CarShape SHAPES[] = {
    {"Cars/Car01", 3.8f, 1.8f,  0.75f, 0.35f, 1.9f,  0.70f, -0.1f,
     0.85f,        0.2f, 0.36f, 0.28f, false, false, false, {0.25f, 0.25f, 0.27f, 1.0f},
     210.0f,       5.0f, 5.0f,  100.0f},
    {"Cars/Car02", 3.6f, 2.0f,  0.80f, 0.60f, 1.5f, 0.75f, -0.3f,
     0.9f,         0.1f, 0.50f, 0.40f, false, true, true,  {0.15f, 0.15f, 0.15f, 1.0f},
     220.0f,       6.0f, 5.5f,  120.0f},
    {"Cars/Car03", 5.2f, 1.9f,  0.80f, 0.35f, 3.0f,  0.80f, -0.6f,
     0.95f,        0.3f, 0.38f, 0.30f, false, false, true,  {0.08f, 0.08f, 0.09f, 1.0f},
     230.0f,       6.0f, 4.8f,  140.0f},
    {"Cars/Car04", 4.6f, 2.3f,  1.00f, 0.70f, 1.8f, 0.85f, -0.2f,
     0.9f,         0.0f, 0.62f, 0.50f, false, true, false, {0.30f, 0.28f, 0.25f, 1.0f},
     240.0f,       7.0f, 5.0f,  160.0f},
    {"Cars/Car05", 5.4f, 2.2f,  0.90f, 0.45f, 1.7f, 0.90f, -0.7f,
     0.95f,        0.1f, 0.48f, 0.40f, false, true, false, {0.35f, 0.33f, 0.30f, 1.0f},
     250.0f,       7.0f, 5.2f,  180.0f},
    {"Cars/Car06", 4.4f, 1.95f, 0.55f, 0.25f, 1.6f,  0.50f, -0.3f,
     0.7f,         0.8f, 0.36f, 0.34f, true,  false, false, {0.10f, 0.10f, 0.10f, 1.0f},
     265.0f,       8.0f, 5.8f,  150.0f},
    {"Cars/Car07", 4.8f, 2.05f, 0.50f, 0.22f, 1.4f,  0.45f, -0.5f,
     0.6f,         1.0f, 0.38f, 0.38f, true,  false, true,  {0.85f, 0.85f, 0.88f, 1.0f},
     280.0f,       9.0f, 6.0f,  150.0f},
};

glm::mat4 At(glm::vec3 pos, glm::vec3 scale = glm::vec3(1.0f)) {
    return glm::scale(glm::translate(glm::mat4(1.0f), pos), scale);
}

// Body and cabin: painted. Windows, bumpers, spoiler: the base colour of their materials.
struct CarArt {
    engine::MeshPtr body, glass, trim, wheel, tailLights, headLights;
};

CarArt MakeArt(const CarShape& s) {
    CarArt a;
    const float bodyY = s.rideHeight + s.bodyHeight * 0.5f;
    std::vector<Mesh::Part> body;
    // The hood slope turns the front third into a wedge rising towards the cabin.
    const float noseLen = s.length / 3.0f;
    const float rearLen = s.length - noseLen * s.hoodSlope;
    body.push_back({Mesh::Box({s.width, s.bodyHeight, rearLen}),
                    At({0.0f, bodyY, -s.length * 0.5f + rearLen * 0.5f}), 1.0f});
    if (s.hoodSlope > 0.0f) {
        const float wedgeLen = noseLen * s.hoodSlope;
        // A wedge is full height at +z: turn it to face the nose down.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), {0.0f, bodyY, s.length * 0.5f - wedgeLen * 0.5f});
        m = glm::rotate(m, glm::radians(180.0f), {0.0f, 1.0f, 0.0f});
        body.push_back(
            {Mesh::Wedge({s.width, s.bodyHeight, wedgeLen}), m * At({}, {1.0f, 1.0f, 1.0f}), 1.0f});
    }
    const float cabinY = s.rideHeight + s.bodyHeight + s.cabinHeight * 0.5f;
    body.push_back({Mesh::Box({s.width * s.cabinTaper, s.cabinHeight, s.cabinLength}),
                    At({0.0f, cabinY, s.cabinShift}), 1.0f});
    a.body = Mesh::Combine(body, std::string(s.path) + "/Body");

    std::vector<Mesh::Part> glass;
    const float gw = s.width * s.cabinTaper + 0.02f;
    glass.push_back({Mesh::Box({gw, s.cabinHeight * 0.6f, s.cabinLength * 0.8f}),
                     At({0.0f, cabinY + s.cabinHeight * 0.05f, s.cabinShift}), 0.0f});
    glass.push_back({Mesh::Box({gw * 0.9f, s.cabinHeight * 0.6f, 0.04f}),
                     At({0.0f, cabinY + s.cabinHeight * 0.05f, s.cabinShift + s.cabinLength * 0.5f}), 0.0f});
    // The rear window: the chase camera sees every car from behind.
    glass.push_back({Mesh::Box({gw * 0.85f, s.cabinHeight * 0.55f, 0.04f}),
                     At({0.0f, cabinY + s.cabinHeight * 0.08f, s.cabinShift - s.cabinLength * 0.5f}), 0.0f});
    a.glass = Mesh::Combine(glass, std::string(s.path) + "/Glass");

    std::vector<Mesh::Part> trim;
    const float bumperY = s.rideHeight + 0.15f;
    trim.push_back({Mesh::Box({s.width + 0.1f, 0.25f, 0.25f}), At({0.0f, bumperY, s.length * 0.5f}), 0.0f});
    trim.push_back({Mesh::Box({s.width + 0.1f, 0.25f, 0.25f}), At({0.0f, bumperY, -s.length * 0.5f}), 0.0f});
    if (s.bullBar)
        trim.push_back({Mesh::Box({s.width * 0.8f, 0.6f, 0.12f}),
                        At({0.0f, bumperY + 0.35f, s.length * 0.5f + 0.18f}), 0.0f});
    if (s.spoiler) {
        const float top = s.rideHeight + s.bodyHeight + 0.35f;
        trim.push_back({Mesh::Box({s.width, 0.08f, 0.45f}), At({0.0f, top, -s.length * 0.5f + 0.3f}), 0.0f});
        trim.push_back({Mesh::Box({0.1f, 0.35f, 0.2f}),
                        At({-s.width * 0.35f, top - 0.2f, -s.length * 0.5f + 0.3f}), 0.0f});
        trim.push_back({Mesh::Box({0.1f, 0.35f, 0.2f}),
                        At({s.width * 0.35f, top - 0.2f, -s.length * 0.5f + 0.3f}), 0.0f});
    }
    if (s.roofLights)
        trim.push_back(
            {Mesh::Box({s.width * s.cabinTaper * 0.7f, 0.12f, 0.25f}),
             At({0.0f, cabinY + s.cabinHeight * 0.5f + 0.06f, s.cabinShift + s.cabinLength * 0.3f}), 0.0f});
    a.trim = Mesh::Combine(trim, std::string(s.path) + "/Trim");

    // Tail lights and headlights: two lamps at each end, just proud of the body.
    const float lampY = s.rideHeight + s.bodyHeight * 0.7f;
    const float lampX = s.width * 0.5f - 0.28f;
    const glm::vec3 lampSize{0.38f, 0.16f, 0.06f};
    std::vector<Mesh::Part> tail, head;
    for (float side : {-1.0f, 1.0f}) {
        tail.push_back({Mesh::Box(lampSize), At({side * lampX, lampY, -s.length * 0.5f - 0.02f}), 0.0f});
        // The nose of a wedge is low: its lamps sit just above the bumper.
        const float headY = s.hoodSlope > 0.5f ? s.rideHeight + 0.32f : lampY;
        head.push_back({Mesh::Box(lampSize), At({side * lampX, headY, s.length * 0.5f + 0.02f}), 0.0f});
    }
    a.tailLights = Mesh::Combine(tail, std::string(s.path) + "/TailLights");
    a.headLights = Mesh::Combine(head, std::string(s.path) + "/HeadLights");

    // A wheel lies on its side: a cylinder turned about z.
    a.wheel = Mesh::Combine({{Mesh::Cylinder(s.wheelRadius, s.wheelWidth, 10),
                              glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {0.0f, 0.0f, 1.0f}), 0.0f}},
                            std::string(s.path) + "/Wheel");
    return a;
}

struct SharedMats {
    engine::MaterialPtr paint, glass, tyre, flame, tailLight, headLight;
};

SharedMats& Mats() {
    static SharedMats m;
    if (!m.paint) {
        m.paint = engine::Material::Lit({0.75f, 0.75f, 0.78f, 1.0f}, "CarPaint");
        m.paint->SetColor("_MaskedColor", {0.8f, 0.1f, 0.1f, 1.0f});
        m.glass = engine::Material::Lit({0.12f, 0.16f, 0.22f, 1.0f}, "CarGlass");
        m.tyre = engine::Material::Lit({0.07f, 0.07f, 0.07f, 1.0f}, "Tyre");
        // Lamps are unlit so they glow in the fog and the shade.
        m.tailLight = engine::Material::Unlit({0.95f, 0.12f, 0.1f, 1.0f}, "CarTailLight");
        m.headLight = engine::Material::Unlit({1.0f, 0.95f, 0.75f, 1.0f}, "CarHeadLight");
    }
    return m;
}

engine::MeshRenderer* Model(engine::Engine& e, const char* name, SceneObject* parent,
                            const engine::MeshPtr& mesh, const engine::MaterialPtr& mat,
                            glm::vec3 pos = glm::vec3(0.0f)) {
    SceneObject* o = e.CreateObject(name, parent->transform());
    o->transform()->SetLocalPosition(pos);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(mat);
    return r;
}

engine::ParticleSystem* Smoke(engine::Engine& e, SceneObject* parent, glm::vec3 pos) {
    SceneObject* o = e.CreateObject("Smoke", parent->transform());
    o->transform()->SetLocalPosition(pos);
    // Emits backwards, along the car's -z, and a little upwards. The puffs rise as they grow, so
    // that none reaches into the road: a puff whose lower half is under the asphalt is cut off by
    // it and shows a flat edge.
    o->transform()->SetLocalEulerAngles({-15.0f, 180.0f, 0.0f});
    auto* p = o->AddComponent<engine::ParticleSystem>();
    p->playOnAwake = false;
    p->rateOverTime = 0.3f;  // scaled by the car's emission multiplier (up to 90)
    p->startLifetime = 0.8f;
    p->startSize = 0.5f;
    p->endSizeMultiplier = 3.0f;
    p->gravityModifier = -0.3f;
    p->coneAngle = 20.0f;
    p->maxParticles = 60;
    p->startColor = {0.85f, 0.85f, 0.85f, 0.45f};
    p->endColor = {0.8f, 0.8f, 0.8f, 0.0f};
    return p;
}

SceneObject* Flame(engine::Engine& e, SceneObject* parent, glm::vec3 pos) {
    SceneObject* o = e.CreateObject("NitroFlame", parent->transform());
    o->transform()->SetLocalPosition(pos);
    o->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    auto* p = o->AddComponent<engine::ParticleSystem>();
    p->rateOverTime = 60.0f;
    p->startLifetime = 0.25f;
    p->startSpeed = 6.0f;
    p->startSize = 0.35f;
    p->endSizeMultiplier = 0.3f;
    p->coneAngle = 8.0f;
    p->maxParticles = 40;
    p->simulationSpace = engine::ParticleSpace::Local;
    p->additive = true;
    p->startColor = {0.4f, 0.7f, 1.0f, 1.0f};
    p->endColor = {1.0f, 0.4f, 0.1f, 0.0f};
    o->SetActive(false);
    return o;
}

SceneObject* Explosion(engine::Engine& e, SceneObject* parent, float height) {
    SceneObject* o = e.CreateObject("Explosion", parent->transform());
    o->transform()->SetLocalPosition({0.0f, height, 0.0f});
    o->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    auto* p = o->AddComponent<engine::ParticleSystem>();
    p->looping = false;
    p->duration = 0.3f;
    p->rateOverTime = 200.0f;
    p->coneAngle = 80.0f;
    p->startSpeed = 8.0f;
    p->startSize = 1.2f;
    p->startLifetime = 1.0f;
    p->maxParticles = 80;
    p->additive = true;
    p->startColor = {1.0f, 0.7f, 0.2f, 1.0f};
    p->endColor = {0.6f, 0.1f, 0.05f, 0.0f};
    o->SetActive(false);
    return o;
}

// The art of each car, made on first use and dropped with its engine: once drawn, a mesh holds the
// GL objects of that engine's context, which a later engine (a test's next window) cannot use.
struct CarArts {
    std::vector<CarArt> arts = std::vector<CarArt>(std::size(SHAPES));
};
engine::ClassWide<CarArts> s_carArts;

SceneObject* BuildCar(engine::Engine& e, const CarShape& s) {
    std::vector<CarArt>& arts = s_carArts->arts;
    const std::size_t index = static_cast<std::size_t>(&s - SHAPES);
    if (!arts[index].body) arts[index] = MakeArt(s);
    const CarArt& art = arts[index];
    SharedMats& m = Mats();

    const std::string path = s.path;
    SceneObject* root = e.CreateObject(path.substr(path.find('/') + 1));
    root->SetTag("Car");
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(1200.0f);
    const float height = s.rideHeight + s.bodyHeight + s.cabinHeight;
    auto* solid =
        root->AddComponent<engine::BoxCollider>(glm::vec3(s.width, height - s.rideHeight * 0.5f, s.length));
    solid->SetCenter({0.0f, (height + s.rideHeight * 0.5f) * 0.5f, 0.0f});
    // The trigger volume: a little larger than the body, so pickups are taken on a near miss too.
    SceneObject* triggerObj = e.CreateObject("Trigger", root->transform());
    auto* trigger =
        triggerObj->AddComponent<engine::BoxCollider>(glm::vec3(s.width + 0.4f, height, s.length + 0.2f));
    trigger->SetCenter({0.0f, height * 0.5f, 0.0f});
    trigger->SetIsTrigger(true);

    SceneObject* visual = e.CreateObject("Model", root->transform());
    engine::MeshRenderer* paint = Model(e, "Body", visual, art.body, m.paint);
    Model(e, "Glass", visual, art.glass, m.glass);
    Model(e, "Trim", visual, art.trim, engine::Material::Lit(s.trim, "CarTrim"));
    Model(e, "TailLights", visual, art.tailLights, m.tailLight);
    Model(e, "HeadLights", visual, art.headLights, m.headLight);

    auto* car = root->AddComponent<Car>();
    auto* bot = root->AddComponent<CarBot>();
    car->MaxSpeed = s.maxSpeed;
    car->acceleration = s.acceleration;
    car->myTurnSpeed = s.turnSpeed;
    car->maxHP = s.maxHP;
    bot->MaxSpeedValue = s.maxSpeed;
    bot->acceleration = s.acceleration;
    car->renderersToPaint.emplace_back(paint);
    bot->renderersToPaint.emplace_back(paint);

    const float wx = s.width * 0.5f - s.wheelWidth * 0.35f;
    const float wz = s.length * 0.5f - s.wheelRadius - 0.25f;
    const float wy = s.wheelRadius;
    const glm::vec3 wheels[] = {{-wx, wy, wz}, {wx, wy, wz}, {-wx, wy, -wz}, {wx, wy, -wz}};
    for (int i = 0; i < 4; ++i) {
        engine::MeshRenderer* w =
            Model(e, i < 2 ? "FrontWheel" : "RearWheel", visual, art.wheel, m.tyre, wheels[i]);
        if (i < 2) car->fwdWheels.emplace_back(w->gameObject());
    }
    for (int i = 2; i < 4; ++i) {
        engine::ParticleSystem* smoke = Smoke(e, root, {wheels[i].x, 0.35f, wheels[i].z - s.wheelRadius});
        car->smokes.emplace_back(smoke);
        bot->smokes.emplace_back(smoke);
    }
    const float exhaustY = s.rideHeight + 0.2f;
    car->nitros.emplace_back(Flame(e, root, {-s.width * 0.25f, exhaustY, -s.length * 0.5f - 0.1f}));
    car->nitros.emplace_back(Flame(e, root, {s.width * 0.25f, exhaustY, -s.length * 0.5f - 0.1f}));
    bot->explosionFX = Explosion(e, root, height * 0.5f);
    return root;
}

}  // namespace

void RegisterCarTemplates() {
    for (const CarShape& s : SHAPES)
        engine::Resources::RegisterTemplate(s.path, [&s](engine::Engine& e) { return BuildCar(e, s); });
}

}  // namespace game
