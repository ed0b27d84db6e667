#pragma once
// What the race controller needs of the two car components that every car template carries: the
// player's `Car` and the computer's `CarBot`. On the player's car the bot component is disabled,
// on a bot the car component; the controller reaches both through these interfaces.

#include "game/data/DesignRecords.h"
#include "game/race/GameState.h"

namespace game {

class IRaceCar : public IPlacableCar {
public:
    // Paints the car's body ("_MaskedColor" of its paintable renderers).
    virtual void ApplyColor(const Rgba& color) = 0;
    // Race coins per pickup are multiplied by this (the coin upgrade).
    virtual float CoinsUpgradeMultiplier() const = 0;
    // The car's base top speed, km/h, without upgrades or nitro.
    virtual float BaseMaxSpeed() const = 0;
};

class IRaceBot : public IPlacableCar {
public:
    // Hands the bot its plan entry (speed share, distances); called once, right after spawning.
    virtual void SetupbotSettings(const BotSettings& settings) = 0;
    // km/h.
    virtual float MaxSpeed() const = 0;
    virtual void SetMaxSpeed(float kmph) = 0;
    // Makes the bot enter a running race at its top speed.
    virtual void SetCurrentSpeedToMax() = 0;
};

}  // namespace game
