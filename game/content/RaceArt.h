#pragma once
// RaceArt: the meshes and materials of the race world, made once per engine and shared by every
// copy of a template, so that the renderer draws all copies of one part in a single instanced
// draw (a whole visible road is a handful of draws however many segments it has).

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace game {

struct RaceArt {
    // Road segment (one segment is ROAD_SEGMENT_LENGTH metres along +z from its start marker).
    engine::MeshPtr asphalt, markings, kerbs, verge, ground;
    engine::MeshPtr pines, deadTrees, lampPosts, lampGlows, graves, fences, houses, roofs;
    engine::MaterialPtr asphaltMat, markingMat, kerbMat, vergeMat, groundMat;
    engine::MaterialPtr pineMat, deadTreeMat, lampMat, glowMat, stoneMat, fenceMat, houseMat, roofMat;

    // Coin and zombie.
    engine::MeshPtr coin;
    engine::MaterialPtr coinMat;
    engine::MeshPtr zombieTorso, zombieHead, zombieArm, zombieLeg;
    engine::MaterialPtr zombieSkinMat, zombieClothesMat, zombieTrousersMat;

    // Pattern content.
    engine::MeshPtr cone, barrel, crate, tombstone, barrierBlock, wreck, sawCart;
    engine::MaterialPtr coneMat, barrelMat, crateMat, tombstoneMat, barrierMat, wreckMat, sawCartMat;
    engine::MeshPtr trampoline, ramp, pickupOrb, pickupBase, spawnerMound;
    engine::MaterialPtr trampolineMat, rampMat, nitroMat, shieldMat, magnetMat, pickupBaseMat, spawnerMat;
    engine::MeshPtr archPillar, archBanner;
    engine::MaterialPtr archMat, bannerMat;

    static constexpr float ROAD_SEGMENT_LENGTH = 50.0f;

    // The art of the current engine, made on first use.
    static RaceArt& Get();
};

}  // namespace game
