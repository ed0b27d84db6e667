#pragma once
// Small behaviours of the pattern content: a swinging obstacle, a spawner of extra objects, an
// object that goes once it has been seen and left the view, and a scrolling texture.
#include <glm/glm.hpp>
#include <vector>
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

namespace engine {
class Collider;
class MeshRenderer;
}  // namespace engine

namespace game {

// Swings its object from side to side across the road centre; stops for good once a knock-away
// has turned its collider solid.
class Oscilator final : public engine::Component {
public:
    float speedX = 2.0f;  // m/s sideways
    float xLimit = 4.0f;  // half-width of the swing, metres either side of x = 0
    void Start() override;
    void Update() override;
    float currentSpeed() const { return m_speed; }

private:
    float m_speed = 0.0f;
    engine::Ref<engine::Collider> m_collider;
};

// Drops its templates at its position when it starts. They belong to no pattern and stay.
class GOSpawner final : public engine::Component {
public:
    std::vector<engine::Template> gosToSpawn;
    bool randomYAngle = false;
    void Start() override;
};

// Removes its object (or the topmost one of its hierarchy) once a renderer on it has been seen by
// a camera and then left the view of every camera. Never seen, never removed.
class DestroyOnInvisible final : public engine::Component {
public:
    bool destroyRoot = false;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    bool m_wasVisible = false;
};

// Scrolls a renderer's main texture by `uvOffsetSpeed` uv units per second.
class UVAnimator final : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> _renderer;
    glm::vec2 uvOffsetSpeed{0.0f, 1.0f};
    bool randomYOffset = false;
    void Start() override;
    void Update() override;
};

}  // namespace game
