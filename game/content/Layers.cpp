#include "game/content/Layers.h"

namespace game::layers {

engine::CollisionMatrix RaceCollisionMatrix() {
    using engine::layers::COUNT;
    engine::CollisionMatrix m;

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

void InstallLayers() {
    engine::layers::SetLayerName(PLAYER, "Player");
    engine::layers::SetLayerName(BOT, "Bot");
    engine::layers::SetLayerName(BOT_WITHOUT_COLLISIONS, "BotWithoutCollisions");
    engine::layers::SetLayerName(PLAYER_NON_COLLIDE, "PlayerNonCollide");
    engine::layers::SetLayerName(OBSTACLES, "Obstacles");
    engine::layers::SetLayerName(OBSTACLES_FOR_BOT, "ObstaclesForBot");
    engine::layers::SetLayerName(TEXTURE_RENDERS, "TextureRenders");
    engine::CollisionMatrix::SetProject(RaceCollisionMatrix());
}

}  // namespace game::layers
