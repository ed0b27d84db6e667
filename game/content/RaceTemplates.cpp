/*
 * Registers builder functions for the road segment, coin, zombie and each readable pattern layout,
 * and puts their objects together from shared meshes, colliders and components. A pattern is built
 * in two steps: PatternLibrary makes the shell, then every layout entry goes through
 * BuildPlacedObject, which picks a builder by kind and afterwards runs the behaviour hook. That
 * order matters, because the hook searches the object for its collider and body. Coins in a
 * pattern are copies of the coin template, which must therefore be registered before a pattern
 * with coins is built.
 */
#include "game/content/RaceTemplates.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/content/RaceArt.h"
#include "game/content/RaceBehaviours.h"
#include "game/content/RaceVisuals.h"
#include "game/race/Coin.h"
#include "game/race/GameController.h"
#include "game/race/ObstaclePattern.h"
#include "game/race/PatternLibrary.h"
#include "game/race/RoadHolder.h"

namespace game {

namespace {

using engine::SceneObject;

// A function-local static is made on the first call, so the hook can be set from start-up code
// elsewhere without depending on initialisation order. It starts empty, which BuildPlacedObject
// tests before calling.
PatternObjectHook& Hook() {
    static PatternObjectHook hook;
    return hook;
}

int Layer(const char* name) {
    const int l = engine::layers::NameToLayer(name);
    return l < 0 ? engine::layers::DEFAULT : l;
}

// pos is relative to parent, or to the world when parent is null. Mesh and material are shared
// rather than copied, which is what lets the renderer draw all copies of a part together.
SceneObject* Model(engine::Engine& e, const char* name, SceneObject* parent, const engine::MeshPtr& mesh,
                   const engine::MaterialPtr& mat, glm::vec3 pos = glm::vec3(0.0f)) {
    SceneObject* o = e.CreateObject(name, parent ? parent->transform() : nullptr);
    o->transform()->SetLocalPosition(pos);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(mat);
    return o;
}

engine::BoxCollider* TriggerBox(SceneObject* o, glm::vec3 size, glm::vec3 center) {
    auto* c = o->AddComponent<engine::BoxCollider>(size);
    c->SetCenter(center);
    c->SetIsTrigger(true);
    return c;
}

// Road segment: asphalt, markings, kerbs and roadside scenery between its two markers. Every
// other segment along the track turns its scenery half round (RoadHolder sets it from the
// segment's track length), so the roadside does not repeat every 50 m.
SceneObject* BuildRoad(engine::Engine& e) {
    RaceArt& a = RaceArt::Get();
    const float L = RaceArt::ROAD_SEGMENT_LENGTH;
    SceneObject* root = e.CreateObject("GravemarchMod");
    auto* holder = root->AddComponent<RoadHolder>();
    holder->startPointMarker = e.CreateObject("StartPointMarker", root->transform())->transform();
    auto* end = e.CreateObject("EndPointMarker", root->transform())->transform();
    // Uses the length the meshes are made to, so the end marker sits where the segment stops, at z
    // = 50.
    end->SetLocalPosition({0.0f, 0.0f, L});
    holder->endPointMarker = end;
    Model(e, "Asphalt", root, a.asphalt, a.asphaltMat);
    Model(e, "Markings", root, a.markings, a.markingMat);
    // Kerbs hang on the root, not on Scenery, so the half turn given to alternate segments leaves
    // them in place.
    SceneObject* kerbs = Model(e, "Kerbs", root, a.kerbs, a.kerbMat);
    Model(e, "Ground", root, a.ground, a.groundMat);
    SceneObject* scenery = e.CreateObject("Scenery", root->transform());
    holder->scenery = scenery->transform();
    SceneObject* pines = Model(e, "Pines", scenery, a.pines, a.pineMat);
    SceneObject* trees = Model(e, "TreesAndFences", scenery, a.treesAndFences, a.treesAndFencesMat);
    SceneObject* posts = Model(e, "PostsAndGraves", scenery, a.postsAndGraves, a.postsAndGravesMat);
    Model(e, "LampGlows", scenery, a.lampGlows, a.glowMat);
    Model(e, "Houses", scenery, a.houses, a.houseMat);
    // Far down the road, in the haze, the small parts are not worth their triangles.
    const std::pair<SceneObject*, engine::MeshPtr> far[] = {
        {kerbs, a.kerbsFar}, {pines, a.pinesFar}, {trees, a.treesAndFencesFar}, {posts, a.postsAndGravesFar}};
    for (const auto& [o, mesh] : far) {
        auto* r = o->GetComponent<engine::MeshRenderer>();
        r->farMesh = mesh;
        r->farDistance = RaceArt::SCENERY_FAR_DISTANCE;
    }
    return root;
}

// A gold coin standing up and spinning; the car collects it through its trigger.
SceneObject* BuildCoin(engine::Engine& e) {
    RaceArt& a = RaceArt::Get();
    SceneObject* root = e.CreateObject("Coin");
    root->SetTag("Coin");
    // The trigger sits on the root, so the spinning pivot never turns it. Both are centred 1 m up,
    // and the 0.9 m radius makes the trigger reach from 0.1 m to 1.9 m above the road.
    auto* trigger = root->AddComponent<engine::SphereCollider>(0.9f);
    trigger->SetCenter({0.0f, 1.0f, 0.0f});
    trigger->SetIsTrigger(true);
    SceneObject* pivot = e.CreateObject("Pivot", root->transform());
    pivot->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
    Model(e, "Model", pivot, a.coin, a.coinMat);
    pivot->AddComponent<Spinner>()->degreesPerSecond = 240.0f;
    root->AddComponent<Coin>();
    return root;
}

// A shambling zombie: knocked away by a car (its body turns dynamic), on the obstacle layer.
SceneObject* BuildZombie(engine::Engine& e) {
    RaceArt& a = RaceArt::Get();
    SceneObject* root = e.CreateObject("SA_Zombie_Robber");
    root->SetTag("Zombie");
    root->SetLayer(Layer(GameController::LAYER_NAME_OBSTACLE));
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(60.0f);
    auto* c = root->AddComponent<engine::CapsuleCollider>(0.35f, 1.8f);
    c->SetCenter({0.0f, 0.9f, 0.0f});
    c->SetIsTrigger(true);
    auto* walk = root->AddComponent<ZombieWalk>();
    // 0.9 is also the rest height that ZombieWalk::Update writes back into the body each frame, so
    // the two must change together. Head and arms are children of the torso and follow its sway;
    // the legs hang on the root at hip height and do not.
    SceneObject* torso = Model(e, "Body", root, a.zombieTorso, a.zombieClothesMat, {0.0f, 0.9f, 0.0f});
    walk->body = torso->transform();
    walk->head = Model(e, "Head", torso, a.zombieHead, a.zombieSkinMat, {0.0f, 0.72f, 0.0f})->transform();
    walk->leftArm =
        Model(e, "LeftArm", torso, a.zombieArm, a.zombieSkinMat, {-0.36f, 0.64f, 0.0f})->transform();
    walk->rightArm =
        Model(e, "RightArm", torso, a.zombieArm, a.zombieSkinMat, {0.36f, 0.64f, 0.0f})->transform();
    walk->leftLeg =
        Model(e, "LeftLeg", root, a.zombieLeg, a.zombieTrousersMat, {-0.14f, 0.9f, 0.0f})->transform();
    walk->rightLeg =
        Model(e, "RightLeg", root, a.zombieLeg, a.zombieTrousersMat, {0.14f, 0.9f, 0.0f})->transform();
    // Comes last because it collects the collider and rigidbody added above.
    MakeZombieHittable(*root);
    return root;
}

struct ObstacleLook {
    engine::MeshPtr mesh;
    engine::MaterialPtr mat;
    float height;
};

// A kind without its own branch gets the saw cart, so a new blocking kind needs a line here for
// both its model and the height of its trigger boxes.
ObstacleLook LookOf(const std::string& kind) {
    RaceArt& a = RaceArt::Get();
    if (kind == "cone") return {a.cone, a.coneMat, 0.9f};
    if (kind == "barrel") return {a.barrel, a.barrelMat, 1.1f};
    if (kind == "crate") return {a.crate, a.crateMat, 1.6f};
    if (kind == "tombstone") return {a.tombstone, a.tombstoneMat, 1.8f};
    if (kind == "barrier") return {a.barrierBlock, a.barrierMat, 1.1f};
    if (kind == "wreck") return {a.wreck, a.wreckMat, 1.5f};
    return {a.sawCart, a.sawCartMat, 1.4f};  // oscillator
}

void BuildObstacle(engine::Engine& e, SceneObject* o, const PatternObject& d, const PatternKind& k) {
    o->SetTag(k.tag);
    o->SetLayer(Layer(GameController::LAYER_NAME_OBSTACLE));
    const ObstacleLook look = LookOf(d.kind);
    const float hw = d.HalfWidth();
    SceneObject* model = Model(e, "Model", o, look.mesh, look.mat);
    // Only the barrier is stretched to the width in the layout: a half width of 3 gives an x scale
    // of 6, matching the 6 m of the trigger box below. Other kinds keep their modelled width.
    if (d.kind == "barrier") model->transform()->SetLocalScale({2.0f * hw, 1.0f, 1.0f});
    const glm::vec3 size(2.0f * hw, look.height, 2.0f * k.halfLength);
    // Objects of other hit types get no body, and the behaviour hook then finds none to add.
    if (k.hitType == 0) {
        // Knocked away: a kinematic body that the hit turns dynamic, with the collider turned solid.
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetMass(40.0f);
    }
    TriggerBox(o, size, {0.0f, look.height * 0.5f, 0.0f});
    // What the bots' lane probes look for.
    SceneObject* probe = e.CreateObject("BotProbe", o->transform());
    // An object has one layer, so the second layer needs a child with its own copy of the box.
    probe->SetLayer(Layer("ObstaclesForBot"));
    TriggerBox(probe, size, {0.0f, look.height * 0.5f, 0.0f});
}

void BuildPickup(engine::Engine& e, SceneObject* o, const PatternObject& d, const PatternKind& k) {
    RaceArt& a = RaceArt::Get();
    o->SetTag(k.tag);
    auto* c = o->AddComponent<engine::SphereCollider>(1.0f);
    c->SetCenter({0.0f, 1.2f, 0.0f});
    c->SetIsTrigger(true);
    const engine::MaterialPtr& mat = d.kind == "nitro"    ? a.nitroMat
                                     : d.kind == "shield" ? a.shieldMat
                                                          : a.magnetMat;
    SceneObject* orb = Model(e, "Orb", o, a.pickupOrb, mat, {0.0f, 1.2f, 0.0f});
    auto* spin = orb->AddComponent<Spinner>();
    spin->degreesPerSecond = 120.0f;
    // Only the orb bobs, between 1.0 and 1.4 m; the trigger on the root stays put and spans 0.2 to
    // 2.2 m.
    spin->bobHeight = 0.2f;
    Model(e, "Glow", o, a.pickupBase, a.pickupBaseMat, {0.0f, 0.04f, 0.0f});
}

// Metres from the road up that the finish line's trigger covers.
constexpr float FINISH_TRIGGER_HEIGHT = 20.0f;

void BuildFinish(engine::Engine& e, SceneObject* o, const PatternObject& d) {
    RaceArt& a = RaceArt::Get();
    const float hw = d.HalfWidth();
    // With a half width of 6 the pillars stand 6.8 m either side of the centre and the trigger is
    // 16 m wide, so it runs past the pillars and a car at the very edge still crosses it.
    Model(e, "PillarLeft", o, a.archPillar, a.archMat, {-hw - 0.8f, 0.0f, 0.0f});
    Model(e, "PillarRight", o, a.archPillar, a.archMat, {hw + 0.8f, 0.0f, 0.0f});
    SceneObject* banner = Model(e, "Banner", o, a.archBanner, a.bannerMat, {0.0f, 7.2f, 0.0f});
    banner->transform()->SetLocalScale({2.0f * hw + 2.8f, 1.6f, 0.4f});
    // The line itself: a chequered strip across the road and the trigger the cars cross.
    SceneObject* line = Model(e, "Line", o, a.archBanner, a.bannerMat, {0.0f, 0.01f, 0.0f});
    line->transform()->SetLocalScale({2.0f * hw, 0.02f, 1.2f});
    // It reaches well above the top of a trampoline jump (10 m), so a car flying over the line
    // still finishes.
    SceneObject* trigger = e.CreateObject("FinishTrigger", o->transform());
    trigger->SetTag("Finish");
    TriggerBox(trigger, {2.0f * hw + 4.0f, FINISH_TRIGGER_HEIGHT, 2.0f},
               {0.0f, FINISH_TRIGGER_HEIGHT * 0.5f, 0.0f});
}

SceneObject* BuildObject(engine::Engine& e, SceneObject* root, const PatternObject& d) {
    const PatternKind* k = FindPatternKind(d.kind);
    if (!k) return nullptr;
    RaceArt& a = RaceArt::Get();
    if (d.kind == "coin") {
        // Coins are copies of the registered template rather than fresh builds. The copy can be
        // null, so it is checked before it is placed in the root's frame; the layout's rotY is not
        // used for coins.
        SceneObject* coin =
            engine::Resources::Instantiate(engine::Resources::Load(ObstaclePattern::COIN_PREF_PATH));
        if (coin) {
            coin->transform()->SetParent(root->transform(), false);
            coin->transform()->SetLocalPosition({d.x, 0.0f, d.z});
        }
        return coin;
    }
    SceneObject* o = e.CreateObject(d.kind, root->transform());
    o->transform()->SetLocalPosition({d.x, 0.0f, d.z});
    o->transform()->SetLocalEulerAngles({0.0f, d.rotY, 0.0f});
    // Blocking kinds are handled before the named ones. The final else takes whatever is left as a
    // pickup, so a new non-blocking kind needs its own branch.
    if (k->blocks) {
        BuildObstacle(e, o, d, *k);
    } else if (d.kind == "trampoline") {
        o->SetTag(k->tag);
        o->SetLayer(Layer("ObstaclesForBot"));
        Model(e, "Model", o, a.trampoline, a.trampolineMat);
        TriggerBox(o, {2.0f * k->halfWidth, 1.0f, 2.0f * k->halfLength}, {0.0f, 0.5f, 0.0f});
    } else if (d.kind == "ramp360") {
        Model(e, "Model", o, a.ramp, a.rampMat);
        SceneObject* trigger = e.CreateObject("Turn360Trigger", o->transform());
        trigger->SetTag(k->tag);
        TriggerBox(trigger, {2.0f * k->halfWidth, 2.0f, 2.0f * k->halfLength}, {0.0f, 1.0f, 0.0f});
    } else if (d.kind == "spawner") {
        Model(e, "Model", o, a.spawnerMound, a.spawnerMat);
    } else if (d.kind == "finish") {
        BuildFinish(e, o, d);
    } else {
        BuildPickup(e, o, d, *k);
    }
    return o;
}

}  // namespace

// Replaces any earlier hook, and an empty function turns it off; objects built before the call are
// not changed.
void SetPatternObjectHook(PatternObjectHook hook) {
    Hook() = std::move(hook);
}

namespace {

// One placed object with its behaviours.
SceneObject* BuildPlacedObject(engine::Engine& e, SceneObject& root, const PatternObject& d) {
    SceneObject* o = BuildObject(e, &root, d);
    if (o && Hook()) Hook()(*o, d);
    return o;
}

}  // namespace

SceneObject* BuildPattern(engine::Engine& e, const PatternLayout& layout) {
    SceneObject* root = PatternLibrary::BuildShell(e, layout);
    for (const auto& d : layout.objects) BuildPlacedObject(e, *root, d);
    return root;
}

int RegisterPatternTemplates() {
    namespace fs = std::filesystem;
    const fs::path folder = engine::Resources::assetsRoot() / PatternLibrary::PATTERNS_FOLDER;
    std::error_code ec;
    // A missing folder is logged and gives a count of zero; the error_code overload keeps this
    // test from throwing.
    if (!fs::is_directory(folder, ec)) {
        engine::log::Errorf("Pattern layouts: the folder {} is missing", folder.string());
        return 0;
    }
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // A file PatternFinal.json is registered without its extension, under the folder name plus
        // /PatternFinal, the form in which the race world asks for it.
        const std::string name = entry.path().stem().string();
        const std::string path = std::string(PatternLibrary::PATTERNS_FOLDER) + "/" + name;
        auto text = engine::Resources::LoadText(path);
        if (!text) continue;
        ParsedPatternLayout parsed = ParsePatternLayout(*text, name);
        for (const auto& p : parsed.problems) engine::log::Error("Pattern layout " + p);
        PatternLibrary::Add(path, parsed.layout);
        // path is captured by value because the function outlives this loop. The layout is fetched
        // from the library on each build, and a path that is not there gives null.
        engine::Resources::RegisterTemplate(path, [path](engine::Engine& eng) -> SceneObject* {
            const PatternLayout* layout = PatternLibrary::Find(path);
            return layout ? BuildPattern(eng, *layout) : nullptr;
        });
        ++count;
    }
    return count;
}

// Sets no hook: InstallRaceBehaviours does that. The hook is read each time an object is built, so
// the two calls may come in either order as long as both precede the first build.
void RegisterRaceTemplates() {
    // Placed objects are built through the library, so the race can also build a pattern a few
    // objects per frame.
    PatternLibrary::SetObjectBuilder(BuildPlacedObject);
    engine::Resources::RegisterTemplate(GameController::ROAD_PREF_PATH, BuildRoad);
    engine::Resources::RegisterTemplate(ObstaclePattern::COIN_PREF_PATH, BuildCoin);
    engine::Resources::RegisterTemplate(ObstaclePattern::ZOMBIE_PREF_PATH, BuildZombie);
    RegisterPatternTemplates();
}

}  // namespace game
