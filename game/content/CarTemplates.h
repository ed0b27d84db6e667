#pragma once
// The car templates "Cars/Car01" to "Cars/Car07": procedural low-poly cars, each with its own body
// proportions, cabin, bumpers and spoiler, painted body parts ("_MaskedColor"), four wheels (the
// front pair turns), tyre smoke, nitro flames, an explosion, a trigger volume and a kinematic body,
// and both car components with per-car driving values. Also the race's effect templates (hit
// sparks, zombie splat, coin sparkle, explosion) and helpers under "Race/": the jump curve, the
// bots' speed curve and the magnet trigger.

namespace game {

void RegisterCarTemplates();
void RegisterEffectTemplates();

// Effect template paths.
constexpr const char* FX_HIT_SPARKS = "FX/HitSparks";
constexpr const char* FX_ZOMBIE_SPLAT = "FX/ZombieSplat";
constexpr const char* FX_COIN_SPARKLE = "FX/CoinSparkle";
constexpr const char* FX_EXPLOSION = "FX/Explosion";

}  // namespace game
