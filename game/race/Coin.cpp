/*
 * Collects coins and carries the magnet along with the player's car. Coin::Collect is the entry
 * point, used here by the magnet's trigger: it books the coin and plays the sound at once, then
 * starts a flight to the car that ends with the coin's destruction.
 */
#include "game/race/Coin.h"

#include <glm/glm.hpp>
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/app/DependencyInjector.h"
#include "game/audio/GameAudio.h"
#include "game/race/GameController.h"

namespace game {

namespace {

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * glm::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void Coin::PlayCollectAnimation() {
    if (m_collecting) return;
    m_collecting = true;
    StartTask(CollectAnimation());
}

// Pulls the coin towards the car's current position, read afresh each frame because the car moves
// and may vanish between frames. Each way out of the loop leads to the destruction below.
engine::Task Coin::CollectAnimation() {
    float timeLeft = totalAnimationTime1;
    while (true) {
        GameController* gc = GameController::Instance();
        engine::SceneObject* car = gc ? gc->carInstance() : nullptr;
        // Without a car to fly to, the coin simply goes.
        if (!car) break;
        const glm::vec3 target = car->transform()->position();
        // The factor is twice the elapsed time and applies to the remaining gap: 0 in the first
        // frame, half the gap at 0.25 s, all of it from 0.5 s.
        const glm::vec3 pos = Lerp(transform()->position(), target, (totalAnimationTime1 - timeLeft) * 2.0f);
        transform()->SetPosition(pos);
        timeLeft -= engine::Time::deltaTime();
        if (glm::length(target - pos) < ARRIVE_DISTANCE) break;
        co_await engine::NextFrame{};
        if (timeLeft <= 0.0f) break;
    }
    engine::Engine::Get().Destroy(gameObject());
}

bool Coin::Collect(engine::SceneObject& coinObject) {
    Coin* coin = coinObject.GetComponent<Coin>();
    // Content without the component still collects (once: it is given one here).
    if (!coin) coin = coinObject.AddComponent<Coin>();
    // The car and the magnet can both touch one coin; this check keeps it from being counted
    // twice.
    if (coin->isCollecting() || coinObject.IsDestroyRequested()) return false;
    // Booked before the flight, so the reward does not depend on the animation finishing.
    if (GameController* gc = GameController::Instance())
        gc->AddRaceCoinsFrom(GameController::RaceCoinsSource::Coin);
    GameAudio().PlaySound(SoundId::Coin);
    coin->PlayCollectAnimation();
    return true;
}

void Magnet::Start() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
}

void Magnet::Update() {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->carInstance()) return;
    // Without a car the magnet stays where it was last placed.
    transform()->SetPosition(gc->carInstance()->transform()->position());
}

void Magnet::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Coin")) return;
    Coin::Collect(*other.gameObject());
}

}  // namespace game
