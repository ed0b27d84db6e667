#pragma once
// The game's icons (coin, gem, zombie, power-ups, menu symbols), painted on the CPU the first time
// each is asked for. 128 x 128 pixels, transparent around the shape.

#include <string_view>

#include "engine/ui/Sprite.h"

namespace game::ui {

enum class Icon { Coin, Gem, Zombie, Shield, Magnet, Crown, Lock, Settings, Trophy, Play, Count };

// The shared icon (made on first use; the set is cleared when an engine is torn down).
engine::ui::SpritePtr GetIcon(Icon icon);
// "coin", "gem", "zombie", ... or nullptr (logged) for an unknown name.
engine::ui::SpritePtr GetIcon(std::string_view name);
const char* IconName(Icon icon);

}  // namespace game::ui
