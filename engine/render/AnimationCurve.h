#pragma once
// AnimationCurve: keyframes with in and out tangents, evaluated as cubic Hermite segments. Before
// the first key the curve holds the first value, after the last key the last value.

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope (value per unit of time) arriving at the key
    float outTangent = 0.0f;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // A straight line, and an ease-in-out S curve, from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // The value at t; 0 for a curve without keys. NaN reads as the first key's value.
    float Evaluate(float t) const;
    // Inserts a key in time order (a key at the same time is replaced); returns its index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value);
    const std::vector<Keyframe>& keys() const { return m_keys; }
    int length() const { return static_cast<int>(m_keys.size()); }

private:
    std::vector<Keyframe> m_keys;  // sorted by time
};

}  // namespace engine
