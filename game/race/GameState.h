#pragma once
// The race's shared small types: the race state and what the ranking needs of a car.

namespace game {

// Prestart: set up, waiting for the first touch. Racing: cars move, roads and patterns stream in.
// RaceFinished: the player reached the finish (or lost all hit points); nothing streams any more.
enum class GameState : int { Prestart = 0, Racing = 1, RaceFinished = 2 };

// What the race controller's ranking needs of a car (the player's car and the bots).
class IPlacableCar {
public:
    virtual ~IPlacableCar() = default;
    // 1 = leading.
    virtual void SetPlace(int place) = 0;
    virtual int Place() const = 0;
    virtual bool Finished() const = 0;
    // The car's world z, metres.
    virtual float ZPosition() const = 0;
};

}  // namespace game
