/*
 * Ages, moves and emits particles, and gives their position, colour and size for drawing. Awake
 * seeds the random stream and may start emission; Update passes the frame time to Simulate, which
 * drops dead particles, moves the rest and turns the emission rate into whole Spawn calls.
 * m_playing gates only that steady emission, so live particles keep moving after Stop.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
constexpr float PI = 3.14159265358979f;
}

void ParticleSystem::Awake() {
    m_rng.seed(static_cast<std::uint32_t>(GetInstanceID() * 2654435761u + 1u));
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Playing again while already playing leaves the clock alone, so it doesn't lengthen a
    // non-looping run.
    if (!m_playing) m_time = 0.0f;
    m_playing = true;
}

void ParticleSystem::Stop(bool clear) {
    m_playing = false;
    m_emitAccumulator = 0.0f;
    if (clear) m_particles.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(m_particles.size()) >= std::max(0, maxParticles)) return;
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // The square root spreads directions over the cone instead of crowding them at its axis.
    const float angle = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)) * std::sqrt(u(m_rng));
    const float around = 2.0f * PI * u(m_rng);
    const glm::vec3 dirLocal(std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around),
                             std::cos(angle));
    // Area grows with the radius squared: u = 0.25 gives half the radius, whose disc holds a
    // quarter of the area. Reusing `around` makes off-centre particles fly outwards.
    const float r = shapeRadius * std::sqrt(u(m_rng));
    const glm::vec3 posLocal(r * std::cos(around), r * std::sin(around), 0.0f);
    Particle p;
    p.lifetime = std::max(0.01f, startLifetime * (0.8f + 0.4f * u(m_rng)));
    p.size = std::max(0.0f, startSize * (0.8f + 0.4f * u(m_rng)));
    if (simulationSpace == ParticleSpace::World) {
        const Transform* t = transform();
        p.position = t->TransformPoint(posLocal);
        p.velocity = t->TransformDirection(dirLocal) * startSpeed;
    } else {
        p.position = posLocal;
        p.velocity = dirLocal * startSpeed;
    }
    m_particles.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so a NaN dt is refused along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    for (auto& p : m_particles) p.age += dt;
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    const glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    // Floored at 0, since a drag * dt above 1 would reverse the velocity.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (auto& p : m_particles) {
        p.velocity = p.velocity * keep + gravity * dt;
        p.position += p.velocity * dt;
    }
    if (!m_playing) return;
    m_time += dt;
    if (!looping && m_time >= duration) {
        m_playing = false;
        return;
    }
    const float rate = std::max(0.0f, rateOverTime * emissionRateMultiplier);
    // Never more owed than the system can hold, so a huge rate (or a long frame) fills it up
    // instead of overflowing the count.
    m_emitAccumulator =
        std::min(m_emitAccumulator + rate * dt, static_cast<float>(std::max(0, maxParticles)));
    // The fraction carries over: a rate of 20 with dt 0.125 owes 2.5, so 2 spawn now and 3 next
    // time.
    const int n = static_cast<int>(m_emitAccumulator);
    m_emitAccumulator -= static_cast<float>(n);
    Emit(n);
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.position : transform()->TransformPoint(p.position);
}

glm::vec4 ParticleSystem::ColorAt(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return glm::mix(startColor, endColor, t);
}

float ParticleSystem::SizeAt(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Linear in age: with endSizeMultiplier 2, a particle at half its life is 1.5 times its birth
    // size.
    return p.size * (1.0f + (endSizeMultiplier - 1.0f) * t);
}

Bounds ParticleSystem::bounds() const {
    // An idle emitter still has a small box, so it can become visible before it emits.
    Bounds b{transform()->position(), glm::vec3(std::max(0.25f, startSize))};
    for (const auto& p : m_particles) b.Encapsulate(Bounds{WorldPosition(p), glm::vec3(SizeAt(p) * 0.5f)});
    return b;
}

}  // namespace engine
