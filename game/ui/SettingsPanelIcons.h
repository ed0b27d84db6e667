#pragma once
// The settings panel's own symbols, painted on first use: a car seen from the side, a striped road
// barrier (obstacles), a steering wheel (sensitivity), a mountain picture (graphics quality) and a
// buzzing phone (vibration). 128 x 128 pixels, transparent around the shape.

#include "engine/ui/Sprite.h"

namespace game::ui {

enum class SettingsIcon { Car, Obstacle, SteeringWheel, Picture, Vibration, Count };

// The shared icon (the set is cleared when an engine is torn down).
engine::ui::SpritePtr GetSettingsIcon(SettingsIcon icon);

}  // namespace game::ui
