#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/ParticleSystem.h"
#include "game/content/CarTemplates.h"
#include "game/race/Coin.h"
#include "game/race/RaceHelpers.h"

namespace game {

namespace {

using engine::ParticleSystem;
using engine::SceneObject;

// A one-shot burst: `count` particles at once, then nothing.
ParticleSystem* Burst(SceneObject* o, int count, glm::vec4 from, glm::vec4 to, float speed, float size,
                      float life, bool additive, float gravity) {
    auto* p = o->AddComponent<ParticleSystem>();
    p->looping = false;
    p->duration = 0.05f;
    p->rateOverTime = 0.0f;
    p->coneAngle = 70.0f;
    p->startSpeed = speed;
    p->startSize = size;
    p->startLifetime = life;
    p->startColor = from;
    p->endColor = to;
    p->additive = additive;
    p->gravityModifier = gravity;
    p->maxParticles = count;
    p->Emit(count);
    return p;
}

SceneObject* BuildBurst(engine::Engine& e, const char* name, int count, glm::vec4 from, glm::vec4 to,
                        float speed, float size, float life, bool additive, float gravity) {
    SceneObject* root = e.CreateObject(name);
    SceneObject* emitter = e.CreateObject("Burst", root->transform());
    // Emitters fire along their +z: point the burst up.
    emitter->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    emitter->transform()->SetLocalPosition({0.0f, 0.8f, 0.0f});
    Burst(emitter, count, from, to, speed, size, life, additive, gravity);
    return root;
}

// The trampoline jump: up fast, a short hang at the top, down a little faster.
engine::AnimationCurve JumpCurve() {
    return engine::AnimationCurve(
        {{0.0f, 0.0f, 0.0f, 3.2f}, {0.45f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -3.6f, 0.0f}});
}

// The bots' top-speed share over the track: a little slower at the start, at full plan in the
// middle, a final push before the finish.
engine::AnimationCurve BotSpeedCurve() {
    return engine::AnimationCurve({{0.0f, 0.85f, 0.0f, 0.5f},
                                   {0.3f, 1.0f, 0.0f, 0.0f},
                                   {0.85f, 1.0f, 0.0f, 0.0f},
                                   {1.0f, 1.08f, 0.4f, 0.0f}});
}

}  // namespace

void RegisterEffectTemplates() {
    engine::Resources::RegisterTemplate(FX_HIT_SPARKS, [](engine::Engine& e) {
        return BuildBurst(e, "HitSparks", 40, {1.0f, 0.85f, 0.35f, 1.0f}, {1.0f, 0.3f, 0.05f, 0.0f}, 9.0f,
                          0.25f, 0.6f, true, 1.2f);
    });
    engine::Resources::RegisterTemplate(FX_ZOMBIE_SPLAT, [](engine::Engine& e) {
        return BuildBurst(e, "ZombieSplat", 36, {0.45f, 0.75f, 0.15f, 1.0f}, {0.25f, 0.35f, 0.05f, 0.0f},
                          6.0f, 0.45f, 0.9f, false, 1.5f);
    });
    engine::Resources::RegisterTemplate(FX_COIN_SPARKLE, [](engine::Engine& e) {
        return BuildBurst(e, "CoinSparkle", 18, {1.0f, 0.95f, 0.4f, 1.0f}, {1.0f, 0.8f, 0.1f, 0.0f}, 3.0f,
                          0.3f, 0.45f, true, 0.0f);
    });
    engine::Resources::RegisterTemplate(FX_EXPLOSION, [](engine::Engine& e) {
        SceneObject* root = BuildBurst(e, "Explosion", 70, {1.0f, 0.75f, 0.2f, 1.0f},
                                       {0.9f, 0.2f, 0.05f, 0.0f}, 12.0f, 1.1f, 0.9f, true, 0.3f);
        SceneObject* smoke = e.CreateObject("Smoke", root->transform());
        smoke->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        Burst(smoke, 30, {0.2f, 0.2f, 0.2f, 0.8f}, {0.1f, 0.1f, 0.1f, 0.0f}, 4.0f, 1.6f, 2.0f, false, -0.1f);
        return root;
    });

    engine::Resources::RegisterTemplate(JumpAnimationHolder::PREF_PATH, [](engine::Engine& e) {
        SceneObject* o = e.CreateObject("JumpAnimationHolder");
        o->AddComponent<JumpAnimationHolder>()->jumpAnimationYCurve = JumpCurve();
        return o;
    });
    engine::Resources::RegisterTemplate(MAX_SPEED_BY_Z_POS_PREF_PATH, [](engine::Engine& e) {
        SceneObject* o = e.CreateObject("MaxSpeedByZPosAnimationHolder");
        o->AddComponent<JumpAnimationHolder>()->jumpAnimationYCurve = BotSpeedCurve();
        return o;
    });
    // The magnet's reach: a 12 m sphere around the car, on the car's layer with a kinematic body
    // (a trigger without a body is static and would never meet the coins, static too).
    engine::Resources::RegisterTemplate("Race/MagnetTrigger", [](engine::Engine& e) {
        SceneObject* o = e.CreateObject("MagnetTrigger");
        if (const int layer = engine::layers::NameToLayer("Player"); layer >= 0) o->SetLayer(layer);
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        auto* c = o->AddComponent<engine::SphereCollider>(12.0f);
        c->SetIsTrigger(true);
        o->AddComponent<Magnet>();
        return o;
    });
}

}  // namespace game
