/*
 * Keeps one table of names indexed by layer number and answers lookups in both directions from it.
 * SetLayerName is its only writer after the built-in fill, and its checks keep non-empty names
 * unique, so a search by name has at most one match. An empty slot is an unnamed layer.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"

namespace engine::layers {
namespace {

using Names = std::array<std::string, COUNT>;

Names BuiltIn() {
    Names n{};
    n[DEFAULT] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[UI] = "UI";
    return n;
}

bool IsBuiltIn(int layer) {
    // Looks in a fresh built-in table, not the live one, so a layer the game named can be renamed.
    return !BuiltIn()[static_cast<size_t>(layer)].empty();
}

// The built-in names, and a game's names for as long as its engine lasts.
struct LayerTable {
    Names names = BuiltIn();
};
ClassWide<LayerTable> s_table;

Names& Table() {
    return s_table->names;
}

}  // namespace

bool SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= COUNT) {
        log::Error("Layer " + std::to_string(layer) + " is out of range (0..31); not named '" +
                   std::string(name) + "'");
        return false;
    }
    if (IsBuiltIn(layer)) {
        log::Error("Layer " + std::to_string(layer) + " is a built-in layer ('" + LayerToName(layer) +
                   "'); not renamed '" + std::string(name) + "'");
        return false;
    }
    // An empty name gives -1 here, so it passes and clears the slot; a layer's own name passes
    // too.
    const int other = NameToLayer(name);
    if (other >= 0 && other != layer) {
        log::Error("Layer name '" + std::string(name) + "' is already layer " + std::to_string(other) +
                   "; layer " + std::to_string(layer) + " not named");
        return false;
    }
    Table()[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

// The reference points into the table, so a later rename shows through it.
const std::string& LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= COUNT) return empty;
    return Table()[static_cast<size_t>(layer)];
}

int NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& n = Table();
    for (int i = 0; i < COUNT; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

unsigned GetMask(std::initializer_list<std::string_view> names) {
    // "Default" and "UI" give 1 | 32 = 33.
    unsigned mask = 0;
    for (auto name : names)
        if (int l = NameToLayer(name); l >= 0) mask |= 1u << l;
    return mask;
}

}  // namespace engine::layers
