#include "engine/physics/CollisionMatrix.h"

#include "engine/core/Layers.h"

namespace engine {

namespace {

bool InRange(int layer) {
    return layer >= 0 && layer < layers::COUNT;
}

CollisionMatrix BuildRaceMatrix() {
    using namespace layers;
    CollisionMatrix m;

    // "UI" holds canvases and never takes part in the 3D world.
    // "TextureRenders" holds the display copies of car templates drawn into textures on the results
    // screen; they keep the template's colliders, which must not touch the race or each other.
    for (int other = 0; other < COUNT; ++other) {
        m.SetCollides(UI, other, false);
        m.SetCollides(TEXTURE_RENDERS, other, false);
    }

    // "BotWithoutCollisions" is a bot more than 125 m ahead of the player. It must not be slowed by
    // obstacles or zombies it reaches long before the player could see it, nor knock or remove
    // content the player is still to meet, so it touches nothing at all (a bot past the finish
    // stops by its own position rule, not by the finish trigger).
    for (int other = 0; other < COUNT; ++other) m.SetCollides(BOT_WITHOUT_COLLISIONS, other, false);

    // "PlayerNonCollide" holds wrecked bots and knocked-away obstacles. The player car has already
    // paid for hitting them: touching them again would slow it or count a collision a second time.
    m.SetCollides(PLAYER, PLAYER_NON_COLLIDE, false);

    // Everything else meets, on purpose:
    // - "Player" x "Default" / "Obstacles": coins, zombies, pickups, the finish and obstacles are
    //   triggers the car reacts to by tag.
    // - "Player" x "Bot": the player car wrecks a bot it collides with.
    // - "Player" / "Bot" x "ObstaclesForBot": trampolines and obstacle markers that bots probe with
    //   their lane casts are also triggers both kinds of car react to (a trampoline launches either).
    // - "Bot" x "Obstacles" / "Default": bots hit obstacles and zombies like the player does.
    // - "Bot" x "Bot": harmless (bots keep their distance by their own blocking rule).
    // - "PlayerNonCollide" x the rest: wrecks and knocked obstacles tumble into bots, obstacles and
    //   each other as they fly off. Road content must not carry solid colliders on a layer wrecks
    //   meet, or wrecks would land on the road instead of falling out of the world.
    return m;
}

}  // namespace

CollisionMatrix::CollisionMatrix() {
    m_rows.fill(0xFFFFFFFFu);
}

const CollisionMatrix& CollisionMatrix::ProjectDefault() {
    static const CollisionMatrix matrix = BuildRaceMatrix();
    return matrix;
}

bool CollisionMatrix::Collides(int a, int b) const {
    if (!InRange(a) || !InRange(b)) return false;
    return (m_rows[static_cast<size_t>(a)] >> b) & 1u;
}

void CollisionMatrix::SetCollides(int a, int b, bool collides) {
    if (!InRange(a) || !InRange(b)) return;
    const auto bitA = 1u << a, bitB = 1u << b;
    auto& rowA = m_rows[static_cast<size_t>(a)];
    auto& rowB = m_rows[static_cast<size_t>(b)];
    if (collides) {
        rowA |= bitB;
        rowB |= bitA;
    } else {
        rowA &= ~bitB;
        rowB &= ~bitA;
    }
}

std::uint32_t CollisionMatrix::Row(int layer) const {
    return InRange(layer) ? m_rows[static_cast<size_t>(layer)] : 0u;
}

}  // namespace engine
