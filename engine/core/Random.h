#pragma once
// The one shared random generator (Mersenne Twister). The game never seeds it; tests and the
// headless runner may, for repeatable runs.

#include <cstdint>
#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    // Uniform integer in [a, b) with b excluded; a when b <= a.
    static int Range(int a, int b);
    // Uniform float in [a, b] with both ends possible.
    static float Range(float a, float b);
    static float value();  // [0, 1]
    static glm::vec3 onUnitSphere();
    static glm::vec3 insideUnitSphere();
    // For tests and the headless runner only.
    static void Seed(std::uint32_t seed);
    // Seeds from the system's entropy (what every normal start does).
    static void SeedFromEntropy();
};

}  // namespace engine
