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
    // Parts of one material state share a mesh, in its two colours, so that each is one draw:
    // verge and grass, dead trees and fences, lamp posts and graves.
    engine::MeshPtr asphalt, markings, kerbs, ground;
    engine::MeshPtr pines, treesAndFences, postsAndGraves, lampGlows, houses;
    engine::MaterialPtr asphaltMat, markingMat, kerbMat, groundMat;
    engine::MaterialPtr pineMat, treesAndFencesMat, postsAndGravesMat, glowMat, houseMat;
    // What a segment's kerbs and roadside look like from further than SCENERY_FAR_DISTANCE, deep
    // in the haze: the kerb tops, the pines without trunks, the dead trees' trunks and the fence
    // rails, the lamp posts without the graves.
    engine::MeshPtr kerbsFar, pinesFar, treesAndFencesFar, postsAndGravesFar;
    static constexpr float SCENERY_FAR_DISTANCE = 170.0f;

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
