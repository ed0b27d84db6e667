#pragma once
// Coin and Magnet: a coin flies into the player's car when collected, by the car's own trigger or
// by the magnet's wider one. Whoever starts the collection pays the race coins, once: a coin that
// is already flying is never paid again when it touches the car or the magnet on the way.
#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace game {

class Coin final : public engine::Component {
public:
    // Seconds from the start of the collection until the coin is gone at the latest.
    static constexpr float totalAnimationTime1 = 0.5f;
    // Metres from the car at which the flying coin counts as arrived.
    static constexpr float ARRIVE_DISTANCE = 1.0f;

    // Starts the flight into the car; a second call while it flies does nothing.
    void PlayCollectAnimation();
    engine::Task CollectAnimation();
    // The collection has started (the coin is flying or gone).
    bool isCollecting() const { return m_collecting; }

    // Pays the coin's race coins and starts its flight, unless its collection has already started.
    // Returns whether it paid. The car and the magnet both collect through this.
    static bool Collect(engine::SceneObject& coinObject);

private:
    bool m_collecting = false;
};

// The magnet's trigger volume (template "Race/MagnetTrigger"): follows the player's car and
// collects every coin it touches.
class Magnet final : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
