#pragma once
// Mesh: triangles in the object's own space (metres), shared by every renderer that draws it, and
// the procedural shapes the game's models are built from. Faces wind so that
// cross(b - a, c - a) points out of the shape.
//
// Each vertex carries a paint weight: 1 on the painted parts of a model (coloured by the material's
// "_MaskedColor"), 0 elsewhere. Combine() merges parts into one mesh, e.g. a car body (painted)
// with its wheels and windows (not painted).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"

namespace engine {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    float paint = 0.0f;  // 0..1
};

class Mesh {
public:
    Mesh() = default;
    ~Mesh();  // frees the GL buffers when a context is current
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    // Call after changing vertices or indices: recomputes the bounds, re-uploads on the next draw.
    void MarkChanged();
    const Bounds& bounds() const { return m_bounds; }
    // Changes with every MarkChanged(); unique across all meshes, so a cache keyed on it never
    // mistakes a new mesh for an old one.
    std::uint64_t version() const { return m_version; }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    void SetPaint(float paint);

    // --- Procedural shapes, centred on the origin unless said otherwise. ---
    static std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.0f));
    // Around the y axis, from y = -height/2 to +height/2.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
    // Base at y = -height/2, tip at +height/2.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int rings = 12, int segments = 24);
    // In the xz plane facing +y; uv spans 0..1 once per `uvTiles` metres along each axis.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float length = 10.0f,
                                       glm::vec2 uvTiles = glm::vec2(1.0f));
    // A ramp: full height at +z, zero at -z (a wedge lying on its base).
    static std::shared_ptr<Mesh> Wedge(const glm::vec3& size = glm::vec3(1.0f));

    struct Part {
        std::shared_ptr<Mesh> mesh;
        glm::mat4 transform{1.0f};  // part space to the combined mesh's space
        float paint = -1.0f;        // >= 0 overrides the part's paint weights
    };
    static std::shared_ptr<Mesh> Combine(const std::vector<Part>& parts, std::string name = "combined");

    // A copy without the triangles that face along any of `facing` (unit directions in the mesh's
    // space, within about 2.5 degrees), and without the vertices only they used. For faces nobody
    // can see, such as the underside of a post standing in the ground or the ends of kerb blocks
    // laid end to end: each costs vertex and set-up work on every frame it is in view.
    static std::shared_ptr<Mesh> WithoutFaces(const Mesh& mesh, const std::vector<glm::vec3>& facing);

    // Merges vertices that are equal in every attribute, keeping the first of each (the shapes
    // are built three vertices a triangle; shared, a flat box shades 24 instead of 36). The
    // procedural shapes and Combine() weld their results. Marks the mesh changed.
    void Weld();

    // --- GL side (render thread = main thread). ---
    // Uploads when needed; returns the vertex array object, or 0 without a GL context.
    std::uint32_t Bind();
    std::uint32_t instanceBuffer() const { return m_instanceVbo; }

private:
    void AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                 const glm::vec3& n);
    Bounds m_bounds;
    std::uint64_t m_version = NextVersion();
    static std::uint64_t NextVersion();
    std::uint32_t m_vao = 0, m_vbo = 0, m_ebo = 0, m_instanceVbo = 0;
    bool m_dirty = true;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
