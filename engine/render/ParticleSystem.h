#pragma once
// ParticleSystem: camera-facing, softly round particles emitted along the emitter's +z inside a
// cone (tyre smoke, nitro flames, hit effects). Simulated in Update with the frame's game time, so
// a paused game freezes them; drawn instanced, one draw call per system.

#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleSpace { World, Local };

struct Particle {
    glm::vec3 position{0.0f};  // in the simulation space
    glm::vec3 velocity{0.0f};  // metres per second
    float age = 0.0f;          // seconds
    float lifetime = 1.0f;     // seconds
    float size = 1.0f;         // metres at birth
};

class ParticleSystem final : public Renderer {
public:
    ParticleSystem() { m_boundsMoveOnTheirOwn = true; }

    // --- Emission ---
    float rateOverTime = 20.0f;           // particles per second at multiplier 1
    float emissionRateMultiplier = 1.0f;  // scales rateOverTime (0 stops emitting)
    float coneAngle = 15.0f;              // degrees from +z
    float shapeRadius = 0.1f;             // metres: particles start inside this disc
    int maxParticles = 400;
    bool looping = true;
    float duration = 5.0f;  // seconds of emission when not looping
    bool playOnAwake = true;
    ParticleSpace simulationSpace = ParticleSpace::World;

    // --- Each particle ---
    float startSpeed = 2.0f;         // metres per second
    float startLifetime = 1.2f;      // seconds
    float startSize = 0.5f;          // metres
    float endSizeMultiplier = 2.0f;  // size at death relative to birth
    glm::vec4 startColor{1.0f, 1.0f, 1.0f, 0.7f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravityModifier = 0.0f;  // times 9.81 m/s^2 downwards
    float drag = 0.5f;             // velocity lost per second, fraction
    bool additive = false;         // glow (flames) instead of alpha blending (smoke)

    void Play();
    // Stops emitting; live particles fade out unless `clear`.
    void Stop(bool clear = false);
    void Clear() { m_particles.clear(); }
    void Emit(int count);
    bool isPlaying() const { return m_playing; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }
    // The world position of a particle.
    glm::vec3 WorldPosition(const Particle& p) const;
    glm::vec4 ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;

    void Awake() override;
    void Update() override;
    Bounds bounds() const override;

    // Advances the simulation by dt seconds (Update calls it with the frame's game time).
    void Simulate(float dt);

private:
    void Spawn();
    std::vector<Particle> m_particles;
    bool m_playing = false;
    float m_emitAccumulator = 0.0f;
    float m_time = 0.0f;
    std::minstd_rand m_rng{12345u};  // its own stream: particles never move the game's random numbers
};

}  // namespace engine
