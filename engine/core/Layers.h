#pragma once
// The 32 collision/render layers and their names, a project setting shared by physics, rendering
// and the game.

#include <array>
#include <string>
#include <string_view>

namespace engine::layers {

constexpr int COUNT = 32;
constexpr int DEFAULT = 0;
constexpr int UI = 5;
constexpr int PLAYER = 8;
constexpr int BOT = 9;
constexpr int BOT_WITHOUT_COLLISIONS = 10;
constexpr int PLAYER_NON_COLLIDE = 11;
constexpr int OBSTACLES = 12;
constexpr int OBSTACLES_FOR_BOT = 13;
constexpr int TEXTURE_RENDERS = 14;

// The layer's name, or "" for an unnamed or out-of-range layer.
const std::string& LayerToName(int layer);
// The layer with that name, or -1.
int NameToLayer(std::string_view name);
// A bit mask of the named layers; unknown names are ignored.
unsigned GetMask(std::initializer_list<std::string_view> names);

}  // namespace engine::layers
