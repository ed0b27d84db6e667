/*
 * Builds the race's meshes, textures and materials in code and keeps them in one RaceArt, which
 * Get fills on first use through three builders. Models are lists of parts, each a mesh, a
 * transform and a paint weight of 0 or 1, merged by Mesh::Combine. A material from Two gives
 * weight 0 the base colour and weight 1 the masked one, so a merged mesh can show two colours in
 * one draw. Scenery is scattered by generators with fixed seeds and comes out the same on each
 * build. The meshes ending in Far hold fewer parts or faces at the same places.
 */
#include "game/content/RaceArt.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"

namespace game {

namespace {

using engine::Material;
using engine::MaterialPtr;
using engine::Mesh;
using engine::MeshPtr;
using Parts = std::vector<Mesh::Part>;

// Turns 0 to 255 channels into 0 to 1 with full opacity. The divisor is a float because 128 / 255
// in integers would be 0.
glm::vec4 Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

// Builds move * yaw * pitch * roll * scale, with angles in degrees. A vertex meets these from
// right to left, so scaling follows the part's own axes before it is turned: a limb stretched
// along y stays straight when it is then tilted.
glm::mat4 At(glm::vec3 pos, float yawDeg = 0.0f, glm::vec3 scale = glm::vec3(1.0f), float pitchDeg = 0.0f,
             float rollDeg = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pos);
    m = glm::rotate(m, glm::radians(yawDeg), {0, 1, 0});
    m = glm::rotate(m, glm::radians(pitchDeg), {1, 0, 0});
    m = glm::rotate(m, glm::radians(rollDeg), {0, 0, 1});
    return glm::scale(m, scale);
}

// Faces nobody sees from the road (see Mesh::WithoutFaces): a part standing in the ground loses
// its underside, a part laid end to end with the next its ends.
const glm::vec3 UP(0, 1, 0), DOWN(0, -1, 0), FRONT(0, 0, 1), BACK(0, 0, -1), LEFT(-1, 0, 0), RIGHT(1, 0, 0);

// Directions are those of the untransformed mesh, since this runs before At turns the part. The
// kerbs cut the same box twice, so the source mesh has to stay as it was.
MeshPtr Without(const MeshPtr& mesh, const std::vector<glm::vec3>& facing) {
    return Mesh::WithoutFaces(*mesh, facing);
}

// `base` colours the parts of weight 0 and `masked` those of weight 1.
MaterialPtr Two(glm::vec4 base, glm::vec4 masked, const char* name) {
    auto m = Material::Lit(base, name);
    m->SetColor("_MaskedColor", masked);
    return m;
}

// A small repeatable generator for the scenery layout, apart from the game's shared one (the
// layout must not depend on, or change, the race's random draws).
struct Lcg {
    // The whole state, set to the seed by Lcg{seed}. Each draw depends on those before it, so
    // adding or removing one shifts everything placed later from the same generator.
    std::uint32_t s;
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, which is well defined and is what keeps the
        // sequence going.
        s = s * 1664525u + 1013904223u;
        // Uses the top 24 bits, which a float holds exactly, so the result runs from 0 to just
        // under 1 and is never rounded up to 1.
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Makes a 64 x 64 opaque grey grain. The generator is local with a fixed seed, so the texture does
// not disturb the scenery's draws.
engine::TexturePtr AsphaltTexture() {
    constexpr int N = 64;
    std::vector<std::uint8_t> px(N * N * 4);
    Lcg rng{7};
    for (int i = 0; i < N * N; ++i) {
        // One draw serves all three channels, so pixels differ in brightness and not in hue. The
        // value stays between 61 and 79, and the + 4 on blue below cannot overflow a byte.
        const int v = 70 + static_cast<int>(rng.Range(-9.0f, 9.0f));
        px[static_cast<size_t>(i * 4 + 0)] = static_cast<std::uint8_t>(v);
        px[static_cast<size_t>(i * 4 + 1)] = static_cast<std::uint8_t>(v + 1);
        px[static_cast<size_t>(i * 4 + 2)] = static_cast<std::uint8_t>(v + 4);
        px[static_cast<size_t>(i * 4 + 3)] = 255;
    }
    return engine::CreateTexture(N, N, px.data(), true, true);
}

// Squares of 4 pixels give 8 by 8 on the 32 x 32 image. Because 8 is even, the pattern carries on
// without a break where the texture repeats.
engine::TexturePtr CheckerTexture() {
    constexpr int N = 32;
    std::vector<std::uint8_t> px(N * N * 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Pixel (5, 2) is in square (1, 0), whose sum is odd, so it is light; square (0, 0) is
            // dark.
            const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
            const std::uint8_t v = dark ? 25 : 240;
            std::uint8_t* p = &px[static_cast<size_t>((y * N + x) * 4)];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return engine::CreateTexture(N, N, px.data(), true, false);
}

// Fills one road segment running from z = 0 to L, meant to be laid end to end with copies of
// itself. Lane dashes repeat every 10 m, kerb colours every 5 m and lamps every 25 m, so the
// patterns meet at the joints when L is a multiple of 50. Keep that in mind when changing the
// length or a step.
void BuildRoad(RaceArt& a) {
    const float L = RaceArt::ROAD_SEGMENT_LENGTH;
    const float half = L * 0.5f;
    // Asphalt: the drivable 30 m, its grain repeating every 2 m.
    a.asphalt = Mesh::Plane(30.0f, L, {15.0f, L / 2.0f});
    // The plane is built around its centre; moving it by half a length makes it start at z = 0
    // like the rest of the segment.
    for (auto& v : a.asphalt->vertices) v.position.z += half;
    // Tells the mesh that its vertices were edited directly.
    a.asphalt->MarkChanged();

    // Markings: solid edge lines and three dashed lane dividers (four 7 m lanes).
    Parts marks;
    // Paint on the asphalt: only its top can be seen.
    auto line = Without(Mesh::Box({1.0f, 0.02f, 1.0f}), {DOWN, LEFT, RIGHT, FRONT, BACK});
    // The 1 m box is scaled to 0.3 m wide and L long. Its centre at 0.01 puts the visible top at
    // 0.02, just above the asphalt, so the two surfaces do not flicker through each other.
    for (float x : {-14.2f, 14.2f}) marks.push_back({line, At({x, 0.01f, half}, 0, {0.3f, 1, L}), 1.0f});
    // Dashes are 4.5 m long around z = 2.5, 12.5 and so on: the first covers 0.25 to 4.75 and the
    // next begins at 10.25.
    for (float x : {-7.0f, 0.0f, 7.0f})
        for (float z = 2.5f; z < L; z += 10.0f)
            marks.push_back({line, At({x, 0.01f, z}, 0, {0.22f, 1, 4.5f}), 1.0f});
    a.markings = Mesh::Combine(marks, "RoadMarkings");

    // Kerbs: alternating red and white blocks either side, 2.5 m each.
    Parts kerbs, kerbTops;
    auto kerbBox = Mesh::Box({1.2f, 0.22f, 2.5f});
    // Blocks touch end to end, so front and back faces go. The far variant loses its sides as well
    // and keeps only the top.
    auto block = Without(kerbBox, {DOWN, FRONT, BACK});
    auto blockTop = Without(kerbBox, {DOWN, FRONT, BACK, LEFT, RIGHT});
    // Counts along the road and not per block, so the left and right kerbs have the same colour at
    // the same z; even counts are red.
    int n = 0;
    for (float z = 1.25f; z < L; z += 2.5f, ++n)
        for (float x : {-15.6f, 15.6f}) {
            kerbs.push_back({block, At({x, 0.11f, z}), n % 2 ? 1.0f : 0.0f});
            kerbTops.push_back({blockTop, At({x, 0.11f, z}), n % 2 ? 1.0f : 0.0f});
        }
    a.kerbs = Mesh::Combine(kerbs, "Kerbs");
    a.kerbsFar = Mesh::Combine(kerbTops, "KerbsFar");

    // Verge of packed dirt, then dark grass out to the horizon's fog.
    // One mesh, so one draw: the verge in the base colour, the grass painted.
    Parts ground;
    // Edges meet across the road: asphalt to 15, kerb from 15 to 16.2, verge to 20.2, grass to
    // 140.2. Changing one width means moving its neighbours.
    auto strip = Mesh::Plane(4.0f, L);
    for (float x : {-18.2f, 18.2f}) ground.push_back({strip, At({x, 0.005f, half}), 0.0f});
    auto field = Mesh::Plane(120.0f, L);
    for (float x : {-80.2f, 80.2f}) ground.push_back({field, At({x, -0.02f, half}), 1.0f});
    a.ground = Mesh::Combine(ground, "Ground");

    // Shared by the pines, dead trees and graves, in that order, so a change in how many draws one
    // group makes moves the groups after it.
    Lcg rng{20261223};
    // Pines: trunk (base colour) and two foliage cones (painted).
    Parts pines, pineTops;
    // The trunk's ends are in the ground and inside the foliage; the cones' bases face the ground.
    auto trunk = Without(Mesh::Cylinder(0.22f, 1.6f, 6), {UP, DOWN});
    auto foliage = Without(Mesh::Cone(1.6f, 3.6f, 7), {DOWN});
    auto foliageTop = Without(Mesh::Cone(1.1f, 2.6f, 7), {DOWN});
    // Odd numbers go to the right and even ones to the left, seven each, starting at 24 m, beyond
    // the fence at 20.6.
    for (int i = 0; i < 14; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const float x = side * rng.Range(24.0f, 70.0f);
        const float z = rng.Range(0.0f, L);
        const float s = rng.Range(0.8f, 1.6f);
        const float yaw = rng.Range(0.0f, 360.0f);
        // Heights are multiplied by the pine's scale so that its pieces stay joined and the 1.6 m
        // trunk stands on the ground. At scale 1 the lower cone covers 1.4 to 5.0 and the upper
        // 3.3 to 5.9.
        pines.push_back({trunk, At({x, 0.8f * s, z}, yaw, glm::vec3(s)), 0.0f});
        // Both lists get the cones with the same random values, while the trunk above went to the
        // near list only.
        for (Parts* p : {&pines, &pineTops}) {
            p->push_back({foliage, At({x, (1.6f + 1.6f) * s, z}, yaw, glm::vec3(s)), 1.0f});
            p->push_back({foliageTop, At({x, (3.4f + 1.2f) * s, z}, yaw + 20, glm::vec3(s)), 1.0f});
        }
    }
    a.pines = Mesh::Combine(pines, "Pines");
    a.pinesFar = Mesh::Combine(pineTops, "PinesFar");

    // Dead trees: a bare trunk with crooked branches.
    Parts dead, deadTrunks;
    auto limb = Without(Mesh::Cylinder(0.12f, 1.0f, 5), {UP, DOWN});  // ends too thin to see
    for (int i = 0; i < 5; ++i) {
        const float side = i % 2 ? -1.0f : 1.0f;
        const float x = side * rng.Range(21.5f, 30.0f);
        const float z = rng.Range(0.0f, L);
        const float yaw = rng.Range(0.0f, 360.0f);
        // The 1 m limb stretched to 4 m and centred at 2 m becomes a trunk standing on the ground.
        dead.push_back({limb, At({x, 2.0f, z}, yaw, {1.6f, 4.0f, 1.6f}), 0.0f});
        // Must come straight after the trunk is added, since it copies the last part; the far mesh
        // then has trunks without branches.
        deadTrunks.push_back(dead.back());
        dead.push_back({limb, At({x + 0.5f, 3.6f, z}, yaw, {1.0f, 1.8f, 1.0f}, 0, -40), 0.0f});
        dead.push_back({limb, At({x - 0.4f, 3.0f, z + 0.2f}, yaw, {0.9f, 1.5f, 0.9f}, 25, 45), 0.0f});
        dead.push_back({limb, At({x, 4.3f, z - 0.3f}, yaw, {0.7f, 1.2f, 0.7f}, -35, 10), 0.0f});
    }

    // Lamp posts every 25 m on both sides, their arms over the road, and the lamps' glow.
    Parts posts, glows;
    auto pole = Without(Mesh::Cylinder(0.14f, 1.0f, 6), {UP, DOWN});  // in the ground, under the arm
    auto arm = Mesh::Box({1.0f, 0.14f, 0.14f});
    auto bulb = Mesh::Box({0.9f, 0.18f, 0.45f});
    for (float z = 12.5f; z < L; z += 25.0f)
        for (float side : {-1.0f, 1.0f}) {
            // The pole is 8 m high at 17.2. The 2.6 m arm reaches from there in to 14.6, and the
            // bulb hangs under its inner end, above the asphalt's edge.
            posts.push_back({pole, At({side * 17.2f, 4.0f, z}, 0, {1, 8.0f, 1}), 0.0f});
            posts.push_back({arm, At({side * 15.9f, 7.95f, z}, 0, {2.6f, 1, 1}), 0.0f});
            glows.push_back({bulb, At({side * 14.8f, 7.8f, z}), 0.0f});
        }
    // Kept apart from the posts because the glow has an unlit material of its own.
    a.lampGlows = Mesh::Combine(glows, "LampGlows");

    // A graveyard behind the fence on the left and a few stones on the right.
    Parts graves;
    auto stone = Without(Mesh::Box({0.8f, 1.0f, 0.22f}), {DOWN});
    auto cross = Without(Mesh::Box({0.16f, 1.3f, 0.16f}), {DOWN});
    auto crossBar = Mesh::Box({0.7f, 0.16f, 0.16f});
    // Four columns per row, from -23.5 to -33.1. The shift of at most 0.5 m keeps the graves
    // behind the fence.
    for (float z = 3.0f; z < L; z += 4.5f)
        for (float x = -23.5f; x > -34.0f; x -= 3.2f) {
            const float jx = x + rng.Range(-0.5f, 0.5f), jz = z + rng.Range(-0.6f, 0.6f);
            // Drawn before the choice below, because both kinds use it: a cross leans sideways by
            // it, a stone forwards or backwards.
            const float tilt = rng.Range(-8.0f, 8.0f);
            // About 35 in 100 are crosses. A stone makes one more draw than a cross, for its yaw,
            // so changing this share also rearranges the graves that follow.
            if (rng.Next() < 0.35f) {
                graves.push_back({cross, At({jx, 0.65f, jz}, 0, glm::vec3(1), 0, tilt), 0.0f});
                graves.push_back({crossBar, At({jx, 0.95f, jz}, 0, glm::vec3(1), 0, tilt), 0.0f});
            } else {
                // A 1 m stone centred at 0.45 sits 5 cm in the ground, which hides the gap that
                // tilting would open.
                graves.push_back(
                    {stone, At({jx, 0.45f, jz}, rng.Range(-6.0f, 6.0f), glm::vec3(1), tilt), 0.0f});
            }
        }
    // The posts in the base colour, the stones painted: one mesh, one draw.
    Parts postsAndGraves = posts;
    // The graves were listed with weight 0; copying them with 1 gives them the second colour
    // beside the posts.
    for (Mesh::Part& p : graves) postsAndGraves.push_back({p.mesh, p.transform, 1.0f});
    a.postsAndGraves = Mesh::Combine(postsAndGraves, "PostsAndGraves");
    // Leaves out the graves but has the same weights for the posts, so the one material fits both
    // meshes.
    a.postsAndGravesFar = Mesh::Combine(posts, "PostsAndGravesFar");

    // Wooden fences along both verges: posts every 2.5 m and two rails.
    Parts fence, rails;
    auto post = Without(Mesh::Box({0.14f, 1.2f, 0.14f}), {DOWN});
    auto rail = Without(Mesh::Box({0.08f, 0.1f, 1.0f}), {FRONT, BACK});  // runs on into the next segment
    for (float side : {-1.0f, 1.0f}) {
        // Starts at 0 and stops short of L, because the post at L is the next segment's first one.
        for (float z = 0.0f; z < L; z += 2.5f) fence.push_back({post, At({side * 20.6f, 0.6f, z}), 0.0f});
        for (float y : {0.45f, 0.95f}) {
            fence.push_back({rail, At({side * 20.6f, y, half}, 0, {1, 1, L}), 0.0f});
            // The far fence is made of these rails alone, without posts.
            rails.push_back(fence.back());
        }
    }
    // The dead trees in the base colour, the fences painted: one mesh, one draw.
    Parts treesAndFences = dead, treesAndFencesFar = deadTrunks;
    for (Mesh::Part& p : fence) treesAndFences.push_back({p.mesh, p.transform, 1.0f});
    for (Mesh::Part& p : rails) treesAndFencesFar.push_back({p.mesh, p.transform, 1.0f});
    a.treesAndFences = Mesh::Combine(treesAndFences, "TreesAndFences");
    a.treesAndFencesFar = Mesh::Combine(treesAndFencesFar, "TreesAndFencesFar");

    // An abandoned house on the right with a dark roof (painted), set back from the road.
    Parts house;
    auto wall = Without(Mesh::Box({1, 1, 1}), {DOWN});
    auto roof = Mesh::Wedge({1, 1, 1});
    // Walls are a unit box scaled to metres: 6 m high and centred at 3, so they stand on the
    // ground.
    house.push_back({wall, At({44.0f, 3.0f, 20.0f}, 8, {9, 6, 11}), 0.0f});
    // Two wedges back to back make the gable. Each is 5.6 deep and centred 2.8 either side of z =
    // 20, so they meet at the ridge; the second is turned a further 180 degrees. They rise from
    // the wall top at 6 to 9.
    house.push_back({roof, At({44.0f, 7.5f, 17.2f}, 8, {9.6f, 3.0f, 5.6f}, 0, 0), 1.0f});
    house.push_back({roof, At({44.0f, 7.5f, 22.8f}, 188, {9.6f, 3.0f, 5.6f}), 1.0f});
    house.push_back({wall, At({40.0f, 2.0f, 38.0f}, -12, {5, 4, 5}), 0.0f});
    // The smaller building has a single sloping roof, from 4.0 to 5.8.
    house.push_back({roof, At({40.0f, 4.9f, 38.0f}, -12, {5.4f, 1.8f, 5.4f}), 1.0f});
    a.houses = Mesh::Combine(house, "Houses");

    // A white tint leaves the greys of the texture as they are.
    a.asphaltMat = Material::Lit(glm::vec4(1.0f), "Asphalt");
    a.asphaltMat->mainTexture = AsphaltTexture();
    a.asphaltMat->castShadows = false;
    a.markingMat = Material::Lit(Rgb(236, 232, 214), "RoadMarking");
    // Both colours are the same, so the markings look alike whatever paint weight their parts
    // carry.
    a.markingMat->SetColor("_MaskedColor", Rgb(236, 232, 214));
    a.markingMat->castShadows = false;
    a.kerbMat = Two(Rgb(196, 40, 36), Rgb(238, 236, 230), "Kerb");
    a.groundMat = Two(Rgb(112, 92, 66), Rgb(70, 92, 58), "Ground");  // verge, grass
    a.groundMat->castShadows = false;
    a.pineMat = Two(Rgb(86, 60, 40), Rgb(38, 78, 52), "Pine");
    a.treesAndFencesMat = Two(Rgb(74, 62, 54), Rgb(96, 72, 50), "TreesAndFences");
    a.postsAndGravesMat = Two(Rgb(70, 74, 80), Rgb(150, 150, 146), "PostsAndGraves");
    a.glowMat = Material::Unlit(Rgb(255, 226, 140), "LampGlow");
    a.houseMat = Two(Rgb(150, 128, 110), Rgb(64, 44, 44), "House");
}

// Builds the coin and the separate body parts of a zombie. The parts are not merged into one
// figure, so that each can turn about its own origin.
void BuildCoinAndZombie(RaceArt& a) {
    auto rim = Mesh::Cylinder(0.55f, 0.12f, 16);
    // Smaller but 0.04 thicker than the rim, so it stands out 0.02 on both sides. The 90 degree
    // pitch below sets the coin upright, facing along z.
    auto face = Mesh::Cylinder(0.4f, 0.16f, 16);
    a.coin = Mesh::Combine(
        {{rim, At({0, 0, 0}, 0, glm::vec3(1), 90), 0.0f}, {face, At({0, 0, 0}, 0, glm::vec3(1), 90), 1.0f}},
        "Coin");
    a.coinMat = Two(Rgb(230, 168, 30), Rgb(255, 214, 70), "Coin");

    // Limbs hang from their pivot (the origin is the shoulder or hip).
    auto box = Mesh::Box({1, 1, 1});
    // The torso rises from its origin, 0 to 0.7, as the head does from the neck. Its painted patch
    // sits on the +z side, which is the front.
    a.zombieTorso = Mesh::Combine({{box, At({0, 0.35f, 0}, 0, {0.56f, 0.7f, 0.3f}), 0.0f},
                                   {box, At({0.12f, 0.2f, 0.16f}, 0, {0.18f, 0.25f, 0.02f}), 1.0f}},
                                  "ZombieTorso");
    // The eyes are centred exactly on the face at z = 0.18, so half of their 0.02 depth shows.
    a.zombieHead = Mesh::Combine({{box, At({0, 0.17f, 0.03f}, 0, {0.3f, 0.34f, 0.3f}), 0.0f},
                                  {box, At({-0.07f, 0.22f, 0.18f}, 0, {0.07f, 0.05f, 0.02f}), 1.0f},
                                  {box, At({0.07f, 0.22f, 0.18f}, 0, {0.07f, 0.05f, 0.02f}), 1.0f}},
                                 "ZombieHead");
    // Reaches from the shoulder at 0 down to -0.64.
    a.zombieArm = Mesh::Combine({{box, At({0, -0.32f, 0}, 0, {0.14f, 0.64f, 0.14f}), 0.0f}}, "ZombieArm");
    // The leg ends at -0.8 and the shoe's sole at -0.81; the shoe is set forward, towards +z.
    a.zombieLeg = Mesh::Combine({{box, At({0, -0.4f, 0}, 0, {0.18f, 0.8f, 0.2f}), 0.0f},
                                 {box, At({0, -0.78f, 0.06f}, 0, {0.2f, 0.06f, 0.3f}), 1.0f}},
                                "ZombieLeg");
    a.zombieSkinMat = Two(Rgb(128, 160, 104), Rgb(200, 30, 20), "ZombieSkin");
    a.zombieClothesMat = Two(Rgb(92, 84, 110), Rgb(120, 30, 26), "ZombieShirt");
    a.zombieTrousersMat = Two(Rgb(70, 60, 48), Rgb(40, 34, 30), "ZombieTrousers");
}

// Builds obstacles, pickups and the finish arch. Most pieces are the unit box or the cylinder of
// diameter 1 and height 1, so the scale given to At is the size in metres. Painted trim is made
// slightly larger than the body it wraps, since faces lying in one plane would flicker.
void BuildPatternArt(RaceArt& a) {
    auto box = Mesh::Box({1, 1, 1});
    auto cyl = Mesh::Cylinder(0.5f, 1.0f, 14);
    // The band has a radius of 0.25 where the cone has narrowed to about 0.16, so it stands clear
    // all round.
    a.cone = Mesh::Combine({{Mesh::Cone(0.35f, 0.9f, 12), At({0, 0.45f, 0}), 0.0f},
                            {Mesh::Cylinder(0.25f, 0.14f, 12), At({0, 0.5f, 0}), 1.0f},
                            {box, At({0, 0.03f, 0}, 0, {0.8f, 0.06f, 0.8f}), 0.0f}},
                           "Cone");
    a.coneMat = Two(Rgb(244, 118, 28), Rgb(245, 245, 240), "Cone");
    a.barrel = Mesh::Combine({{cyl, At({0, 0.55f, 0}, 0, {1.1f, 1.1f, 1.1f}), 0.0f},
                              {cyl, At({0, 0.3f, 0}, 0, {1.14f, 0.08f, 1.14f}), 1.0f},
                              {cyl, At({0, 0.8f, 0}, 0, {1.14f, 0.08f, 1.14f}), 1.0f}},
                             "Barrel");
    a.barrelMat = Two(Rgb(170, 40, 30), Rgb(60, 52, 46), "Barrel");
    // The bands measure 1.56 against the crate's 1.5 and so stand out 0.03 on each side.
    a.crate = Mesh::Combine({{box, At({0, 0.8f, 0}, 0, {1.5f, 1.5f, 1.5f}), 0.0f},
                             {box, At({0, 0.8f, 0}, 0, {1.56f, 0.16f, 1.56f}), 1.0f},
                             {box, At({0, 0.8f, 0}, 0, {0.16f, 1.56f, 1.56f}), 1.0f}},
                            "Crate");
    a.crateMat = Two(Rgb(176, 132, 74), Rgb(108, 76, 42), "Crate");
    // The cylinder's radius is half the slab's width and its centre lies on the slab's top edge,
    // which gives a round head reaching 1.85.
    a.tombstone =
        Mesh::Combine({{box, At({0, 0.6f, 0}, 0, {1.3f, 1.2f, 0.5f}), 0.0f},
                       {Mesh::Cylinder(0.65f, 0.5f, 16), At({0, 1.2f, 0}, 0, glm::vec3(1), 90), 0.0f},
                       {box, At({0, 0.15f, 0}, 0, {1.6f, 0.3f, 0.8f}), 1.0f}},
                      "Tombstone");
    a.tombstoneMat = Two(Rgb(128, 130, 134), Rgb(92, 96, 90), "Tombstone");
    // A barrier one metre wide (scaled across to its width), striped red and white.
    Parts barrier = {{box, At({0, 0.5f, 0}, 0, {1.0f, 1.0f, 0.8f}), 0.0f}};
    // Gives two stripes, centred at -0.375 and 0.125. Each is a quarter of the width, so red and
    // white also alternate where blocks stand side by side.
    for (float x = -0.375f; x < 0.5f; x += 0.5f)
        barrier.push_back({box, At({x, 0.55f, 0}, 0, {0.25f, 0.5f, 0.84f}), 1.0f});
    a.barrierBlock = Mesh::Combine(barrier, "Barrier");
    a.barrierMat = Two(Rgb(200, 40, 36), Rgb(240, 240, 236), "Barrier");
    // Wheels are cylinders rolled 90 degrees so that the axle lies across; 0.7 in diameter and
    // centred at 0.35, they touch the ground.
    a.wreck = Mesh::Combine({{box, At({0, 0.55f, 0}, 0, {2.1f, 0.8f, 4.3f}), 0.0f},
                             {box, At({0, 1.2f, -0.3f}, 4, {1.8f, 0.6f, 2.1f}), 0.0f},
                             {cyl, At({-1.0f, 0.35f, 1.4f}, 0, {0.7f, 0.3f, 0.7f}, 0, 90), 1.0f},
                             {cyl, At({1.0f, 0.35f, 1.4f}, 0, {0.7f, 0.3f, 0.7f}, 0, 90), 1.0f},
                             {cyl, At({-1.0f, 0.35f, -1.4f}, 0, {0.7f, 0.3f, 0.7f}, 0, 90), 1.0f},
                             {cyl, At({1.0f, 0.35f, -1.4f}, 0, {0.7f, 0.3f, 0.7f}, 0, 90), 1.0f}},
                            "Wreck");
    a.wreckMat = Two(Rgb(120, 76, 52), Rgb(26, 24, 24), "Wreck");
    // A spiked roller on a cart: the oscillating obstacle.
    Parts saw = {{cyl, At({0, 0.7f, 0}, 0, {1.0f, 2.0f, 1.0f}, 0, 90), 0.0f},
                 {box, At({0, 0.2f, 0}, 0, {2.2f, 0.3f, 1.0f}), 1.0f}};
    auto spike = Mesh::Cone(0.12f, 0.5f, 6);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 4; ++k) {
            const float x = -0.8f + 0.4f * static_cast<float>(i);
            // Four spikes a quarter turn apart, with every other ring turned by 45 degrees so that
            // the rows are staggered.
            const float ang = 90.0f * static_cast<float>(k) + 45.0f * static_cast<float>(i % 2);
            // The right-hand transform moves the spike 0.7 out from the axis, then the left one
            // turns it about the roller and lifts it to the axle. The spike covers 0.45 to 0.95
            // from the axis, so its base is sunk in the roller of radius 0.5.
            saw.push_back({spike, At({x, 0.7f, 0}, 0, glm::vec3(1), ang) * At({0, 0.7f, 0}), 1.0f});
        }
    a.sawCart = Mesh::Combine(saw, "SpikeRoller");
    a.sawCartMat = Two(Rgb(110, 70, 40), Rgb(190, 196, 204), "SpikeRoller");

    a.trampoline = Mesh::Combine({{box, At({0, 0.2f, 0}, 0, {4.0f, 0.4f, 3.0f}), 0.0f},
                                  {box, At({0, 0.42f, 0}, 0, {3.4f, 0.06f, 2.4f}), 1.0f}},
                                 "Trampoline");
    a.trampolineMat = Two(Rgb(40, 48, 60), Rgb(40, 170, 240), "Trampoline");
    Parts ramp = {{Mesh::Wedge({4.0f, 1.4f, 4.0f}), At({0, 0.7f, 0}), 0.0f}};
    // The wedge climbs 1.4 over 4 m, a slope of 0.35 or about 19.3 degrees. Its surface is at 0.7
    // + 0.35 * z and the strips lie 0.02 higher: at z = 1.4 that is 1.21. Changing the wedge means
    // changing all these figures.
    for (float z : {-1.0f, 0.2f, 1.4f})
        ramp.push_back({box, At({0, 0.72f + z * 0.35f, z}, 0, {3.0f, 0.05f, 0.3f}, -19.3f), 1.0f});
    a.ramp = Mesh::Combine(ramp, "Ramp360");
    a.rampMat = Two(Rgb(120, 60, 160), Rgb(255, 220, 60), "Ramp360");
    // The crossed bars are 1.08 long in a ball 1 m across, so their ends poke out 0.04. One mesh
    // with the three materials below lets pickups differ by colour alone.
    a.pickupOrb = Mesh::Combine({{Mesh::Sphere(0.5f, 10, 16), At({0, 0, 0}), 0.0f},
                                 {box, At({0, 0, 0}, 45, {0.3f, 0.3f, 1.08f}), 1.0f},
                                 {box, At({0, 0, 0}, 45, {1.08f, 0.3f, 0.3f}), 1.0f}},
                                "PickupOrb");
    a.nitroMat = Two(Rgb(40, 110, 255), Rgb(255, 150, 30), "Nitro");
    a.shieldMat = Two(Rgb(60, 220, 220), Rgb(240, 255, 255), "Shield");
    a.magnetMat = Two(Rgb(220, 40, 50), Rgb(210, 210, 220), "Magnet");
    a.pickupBase = Mesh::Cylinder(0.7f, 0.06f, 16);
    a.pickupBaseMat = Material::Unlit(Rgb(250, 240, 160), "PickupGlow");
    // The marker's post starts at 0.2, inside the 0.4 high mound, so no gap shows at its foot.
    a.spawnerMound = Mesh::Combine({{box, At({0, 0.2f, 0}, 0, {1.6f, 0.4f, 2.4f}), 0.0f},
                                    {box, At({0, 0.9f, -1.1f}, 0, {0.18f, 1.4f, 0.18f}), 1.0f},
                                    {box, At({0, 1.2f, -1.1f}, 0, {0.8f, 0.18f, 0.18f}), 1.0f}},
                                   "OpenGrave");
    a.spawnerMat = Two(Rgb(78, 58, 40), Rgb(110, 104, 98), "OpenGrave");

    a.archPillar = Mesh::Combine({{box, At({0, 4.0f, 0}, 0, {1.2f, 8.0f, 1.2f}), 0.0f},
                                  {box, At({0, 0.3f, 0}, 0, {1.8f, 0.6f, 1.8f}), 1.0f}},
                                 "ArchPillar");
    a.archMat = Two(Rgb(210, 40, 40), Rgb(60, 60, 66), "Arch");
    // A box of its own, because the loop below writes to its vertices. It stays 1 m in size, to be
    // scaled where it is used.
    a.archBanner = Mesh::Box({1, 1, 1});
    // Repeats the checker eight times across and once down, so that the squares are not drawn out
    // on a wide banner.
    for (auto& v : a.archBanner->vertices) v.uv *= glm::vec2(8.0f, 1.0f);
    a.archBanner->MarkChanged();
    a.bannerMat = Material::Unlit(glm::vec4(1.0f), "FinishBanner");
    a.bannerMat->mainTexture = CheckerTexture();
}

// Built on first use; GL resources belong to the run's context, so each engine builds its own.
engine::ClassWide<std::unique_ptr<RaceArt>> s_art;

}  // namespace

// The pointer is set before the builders run, so a builder must work on the object it is given:
// calling Get from inside one would return art that is only partly filled. The first call creates
// textures and so needs the graphics context to be ready.
RaceArt& RaceArt::Get() {
    std::unique_ptr<RaceArt>& art = *s_art;
    if (!art) {
        art = std::make_unique<RaceArt>();
        BuildRoad(*art);
        BuildCoinAndZombie(*art);
        BuildPatternArt(*art);
    }
    return *art;
}

}  // namespace game
