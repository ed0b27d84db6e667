#include "engine/core/Random.h"

#include <cmath>
#include <random>

#include <glm/geometric.hpp>

namespace engine {
namespace {
std::mt19937& Generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}
}  // namespace

int Random::Range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(Generator());
}

float Random::Range(float a, float b) {
    if (b <= a) return a;
    // Uniform over [a, b] with both ends reachable: draw on 2^24 + 1 evenly spaced points.
    constexpr std::uint32_t STEPS = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> d(0, STEPS);
    const float t = static_cast<float>(d(Generator())) / static_cast<float>(STEPS);
    // std::lerp gives a and b exactly at the ends, never leaves [a, b] and does not overflow when
    // b - a is beyond the float range (a + (b - a) * t gave infinity or NaN there).
    return std::lerp(a, b, t);
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

glm::vec3 Random::onUnitSphere() {
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (;;) {
        glm::vec3 v(n(Generator()), n(Generator()), n(Generator()));
        float len = glm::length(v);
        if (len > 1e-6f) return v / len;
    }
}

glm::vec3 Random::insideUnitSphere() {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (;;) {
        glm::vec3 v(u(Generator()), u(Generator()), u(Generator()));
        if (glm::dot(v, v) <= 1.0f) return v;
    }
}

void Random::Seed(std::uint32_t seed) {
    Generator().seed(seed);
}

void Random::SeedFromEntropy() {
    Generator().seed(std::random_device{}());
}

}  // namespace engine
