#pragma once
// Axis-aligned boxes and view frusta in world space (metres), for culling and visibility.

#include <array>

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size along each axis, >= 0

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const glm::vec3& mn, const glm::vec3& mx) {
        return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
    }
    void Encapsulate(const glm::vec3& p);
    void Encapsulate(const Bounds& b);
    bool Contains(const glm::vec3& p) const;
    // The box around this box after `m` (rotation, scale and translation).
    Bounds Transformed(const glm::mat4& m) const;
};

// The six planes of a view-projection matrix, normals pointing inwards.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    // True when the box is at least partly inside (conservative near the edges).
    bool Intersects(const Bounds& b) const;

private:
    std::array<glm::vec4, 6> m_planes;
};

}  // namespace engine
