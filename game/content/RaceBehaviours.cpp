/*
 * Turns finished models into things that react. InstallRaceBehaviours stores one hook with the
 * pattern builder, which calls it on each object it manages to build, once colliders and bodies
 * exist. The hook looks up the object's kind and adds hit, swing or spawn components from the
 * layout's numbers; zombies get their reaction by a direct call.
 */
#include "game/content/RaceBehaviours.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/content/CarTemplates.h"
#include "game/content/RaceTemplates.h"
#include "game/race/HittableObstacle.h"
#include "game/race/PatternLayout.h"
#include "game/race/PatternProps.h"

namespace game {

void MakeZombieHittable(engine::SceneObject& zombie) {
    auto* hit = zombie.AddComponent<HittableObstacle>();
    hit->obstacleSpeedCoef = 1.0f;
    hit->hitType = HittableObstacle::HitType::Move;
    hit->fxOnHitPrefab = engine::Template(FX_ZOMBIE_SPLAT);
    // Both lookups need the collider and body to be on the zombie already; whichever is absent is
    // left out of the lists.
    if (auto* c = zombie.GetComponent<engine::Collider>()) hit->colliders.emplace_back(c);
    if (auto* b = zombie.GetComponent<engine::Rigidbody>()) hit->rigidbodies.emplace_back(b);
}

void AddPatternObjectBehaviour(engine::SceneObject& o, const PatternObject& d) {
    const PatternKind* k = FindPatternKind(d.kind);
    if (!k) return;
    if (k->blocks) {
        auto* hit = o.AddComponent<HittableObstacle>();
        hit->obstacleSpeedCoef = k->obstacleSpeedCoef;
        // Type 1 means destroyed; every other value means knocked away, though BuildObstacle adds
        // a body at type 0 only.
        hit->hitType = k->hitType == 1 ? HittableObstacle::HitType::Destroy : HittableObstacle::HitType::Move;
        hit->fxOnHitPrefab = engine::Template(FX_HIT_SPARKS);
        // The obstacle's own collider only: the bots' probe child stays a probe.
        if (auto* c = o.GetComponent<engine::Collider>()) hit->colliders.emplace_back(c);
        if (auto* b = o.GetComponent<engine::Rigidbody>()) hit->rigidbodies.emplace_back(b);
    }
    if (d.kind == "oscillator") {
        auto* osc = o.AddComponent<Oscilator>();
        osc->speedX = d.speedX;
        osc->xLimit = d.xLimit;
    } else if (d.kind == "spawner") {
        auto* spawner = o.AddComponent<GOSpawner>();
        for (const auto& path : d.spawn) spawner->gosToSpawn.push_back(engine::Resources::Load(path));
        spawner->randomYAngle = d.randomYAngle;
    }
}

void InstallRaceBehaviours() {
    SetPatternObjectHook(AddPatternObjectBehaviour);
}

}  // namespace game
