#pragma once
// The 32 layers an object can be on (collision and render layers) and their names, a project
// setting shared by physics, rendering and the game. The engine names its built-in layers
// ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI"); a game names the others at start-up,
// as a project's settings are loaded, and its names are cleared when an engine is torn down.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::layers {

constexpr int COUNT = 32;
constexpr int DEFAULT = 0;
constexpr int UI = 5;  // canvases and their elements

// Names layer 0..31; an empty name clears a game's name. Refused (logged, false): an out-of-range
// layer, a built-in layer, or a name that another layer already has.
bool SetLayerName(int layer, std::string_view name);
// The layer's name, or "" for an unnamed or out-of-range layer.
const std::string& LayerToName(int layer);
// The layer with that name, or -1.
int NameToLayer(std::string_view name);
// A bit mask of the named layers; unknown names are ignored.
unsigned GetMask(std::initializer_list<std::string_view> names);

}  // namespace engine::layers
