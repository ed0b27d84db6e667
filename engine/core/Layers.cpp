#include "engine/core/Layers.h"

namespace engine::layers {
namespace {

const std::array<std::string, COUNT>& Names() {
    static const std::array<std::string, COUNT> names = [] {
        std::array<std::string, COUNT> n{};
        n[DEFAULT] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[UI] = "UI";
        n[PLAYER] = "Player";
        n[BOT] = "Bot";
        n[BOT_WITHOUT_COLLISIONS] = "BotWithoutCollisions";
        n[PLAYER_NON_COLLIDE] = "PlayerNonCollide";
        n[OBSTACLES] = "Obstacles";
        n[OBSTACLES_FOR_BOT] = "ObstaclesForBot";
        n[TEXTURE_RENDERS] = "TextureRenders";
        return n;
    }();
    return names;
}

}  // namespace

const std::string& LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= COUNT) return empty;
    return Names()[static_cast<size_t>(layer)];
}

int NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < COUNT; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

unsigned GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto name : names)
        if (int l = NameToLayer(name); l >= 0) mask |= 1u << l;
    return mask;
}

}  // namespace engine::layers
