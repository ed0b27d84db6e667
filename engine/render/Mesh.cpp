/*
 * Builds, edits and uploads indexed triangle meshes. The shape builders lay down triangles that
 * face outwards and finish with Weld, which merges equal vertices and calls MarkChanged to refresh
 * the bounds, the version and the dirty flag. Bind makes the GL objects on first use and sends the
 * arrays again when that flag is set. Code that changes vertices or indices directly must
 * therefore call MarkChanged before the next Bind, or the GPU keeps the old data.
 */
#include "engine/render/Mesh.h"

#include <atomic>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/render/GlContext.h"

namespace engine {
namespace {

constexpr float PI = 3.14159265358979f;

// Appends a triangle, turning it so that it faces `outward`.
void AddTriangle(Mesh& m, Vertex a, Vertex b, Vertex c, const glm::vec3& outward) {
    // Taken before the pushes, so it is the index of the first new vertex. Each triangle gets
    // three vertices of its own; sharing is left to Weld.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    // Compares the side the winding faces with the wanted one. For a = (0,0,0), b = (1,0,0), c =
    // (0,0,1) the cross product is (0,-1,0); with outward up the dot product is -1, and the last
    // two indices are swapped. A triangle without area gives 0 and keeps its order.
    const bool flip = glm::dot(glm::cross(b.position - a.position, c.position - a.position), outward) < 0.0f;
    m.vertices.push_back(a);
    m.vertices.push_back(b);
    m.vertices.push_back(c);
    if (flip)
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
    else
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Paint 0 means the vertex takes the base colour until SetPaint or Combine changes it.
Vertex V(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    return Vertex{p, n, uv, 0.0f};
}

}  // namespace

Mesh::~Mesh() {
    // GL names mean nothing without a current context, so they are then simply dropped.
    if (!GlContextCurrent()) return;
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    // glDeleteBuffers ignores zeros, so a mesh that was never bound needs no check.
    GLuint buffers[3] = {m_vbo, m_ebo, m_instanceVbo};
    glDeleteBuffers(3, buffers);
}

// One counter serves all meshes, so two meshes do not share a number, even when one is created at
// the address of a deleted one. The atomic keeps numbers distinct across threads.
std::uint64_t Mesh::NextVersion() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

void Mesh::MarkChanged() {
    m_dirty = true;
    m_version = NextVersion();
    // The loop below starts from vertices[0], so an empty mesh gets default bounds and leaves
    // early, already marked dirty and with a new version.
    if (vertices.empty()) {
        m_bounds = {};
        return;
    }
    glm::vec3 mn = vertices[0].position, mx = mn;
    for (const auto& v : vertices) {
        mn = glm::min(mn, v.position);
        mx = glm::max(mx, v.position);
    }
    m_bounds = Bounds::FromMinMax(mn, mx);
}

// Merges vertices whose position, normal, uv and paint all match, keeping the first of each and
// the order. Hard edges and texture seams survive because their normals or uvs differ. The six
// vertices of AddQuad, a b c a c d, become a b c d with remap 0 1 2 0 2 3. Every index must be
// below vertices.size().
void Mesh::Weld() {
    static_assert(sizeof(Vertex) == 9 * sizeof(float), "a vertex is compared as its nine floats");
    struct Key {
        std::array<float, 9> f;
        bool operator==(const Key& o) const { return f == o.f; }
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            size_t h = 1469598103934665603ull;
            // Each float's bits are mixed in by xor and multiplication, so the order of the values
            // counts; memcpy reads the bits without breaking the aliasing rules.
            for (float x : k.f) {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &x, sizeof bits);
                h = (h ^ bits) * 1099511628211ull;
            }
            return h;
        }
    };
    std::unordered_map<Key, std::uint32_t, Hash> seen;
    seen.reserve(vertices.size());
    std::vector<Vertex> kept;
    kept.reserve(vertices.size());
    std::vector<std::uint32_t> remap(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        Key k;
        std::memcpy(k.f.data(), &vertices[i], sizeof(Vertex));
        // A new key gets the position its vertex is about to take in kept. For a known key
        // try_emplace changes nothing, and it->second is the index of the earlier vertex.
        auto [it, added] = seen.try_emplace(k, static_cast<std::uint32_t>(kept.size()));
        if (added) kept.push_back(vertices[i]);
        remap[i] = it->second;
    }
    if (kept.size() != vertices.size()) {
        for (auto& index : indices) index = remap[index];
        vertices = std::move(kept);
    }
    // Runs even when nothing was merged, because the builders rely on it for their bounds and
    // version.
    MarkChanged();
}

// Returns a new mesh without the triangles that face one of the given directions; the source stays
// untouched. The directions must have length 1, because the dot product is compared with 0.999, an
// angle of about 2.6 degrees.
MeshPtr Mesh::WithoutFaces(const Mesh& mesh, const std::vector<glm::vec3>& facing) {
    auto m = std::make_shared<Mesh>();
    m->name = mesh.name;
    // -1 marks a vertex not copied yet; 64 signed bits hold that beside the full range of 32-bit
    // indices. Vertices used by hidden triangles alone are thus left out.
    std::vector<std::int64_t> remap(mesh.vertices.size(), -1);
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t tri[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        const glm::vec3 a = mesh.vertices[tri[0]].position, b = mesh.vertices[tri[1]].position,
                        c = mesh.vertices[tri[2]].position;
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        bool hidden = false;
        // The length check comes first to avoid dividing by zero, so triangles without area are
        // kept.
        for (const glm::vec3& d : facing) hidden = hidden || (len > 0.0f && glm::dot(n / len, d) > 0.999f);
        if (hidden) continue;
        for (std::uint32_t v : tri) {
            if (remap[v] < 0) {
                remap[v] = static_cast<std::int64_t>(m->vertices.size());
                m->vertices.push_back(mesh.vertices[v]);
            }
            m->indices.push_back(static_cast<std::uint32_t>(remap[v]));
        }
    }
    m->Weld();
    return m;
}

void Mesh::SetPaint(float paint) {
    for (auto& v : vertices) v.paint = paint;
    // Positions do not move, so bounds and version stay; the flag alone makes the next Bind send
    // the vertices.
    m_dirty = true;
}

// The corners must follow the outline, in either direction, as the quad is split along a-c. The
// normal n is stored as given and also decides the facing. Neither Weld nor MarkChanged is called
// here, so that is up to the caller.
void Mesh::AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec3& n) {
    AddTriangle(*this, V(a, n, {0, 0}), V(b, n, {1, 0}), V(c, n, {1, 1}), n);
    AddTriangle(*this, V(a, n, {0, 0}), V(c, n, {1, 1}), V(d, n, {0, 1}), n);
}

MeshPtr Mesh::Box(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float s : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[axis] * s;
            // The next two axes in cyclic order span the face. For size (2,4,6) and the top face,
            // c = (0,2,0), du = (0,0,3) and dv = (1,0,0), so the first corner is (-1,2,-3).
            const glm::vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            const glm::vec3 c = n * h;
            const glm::vec3 du = u * h, dv = v * h;
            m->AddQuad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
        }
    }
    // Turns 36 vertices into 24: corners are shared within a face, but not between faces, whose
    // normals differ.
    m->Weld();
    return m;
}

MeshPtr Mesh::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        // The modulo brings the last segment back to angle 0 exactly, so its points equal the
        // first ones bit for bit. The texture coordinate u1 is not wrapped: it ends at 1, or the
        // texture would run backwards across the last segment.
        const float a1 = 2.0f * PI * static_cast<float>((i + 1) % segments) / static_cast<float>(segments);
        const glm::vec3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
        const glm::vec3 p0 = n0 * radius, p1 = n1 * radius;
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        // Points out through the middle of the segment. Its length does not matter, since
        // AddTriangle uses the sign of the dot product.
        const glm::vec3 out = n0 + n1;
        AddTriangle(*m, V(p0 + glm::vec3(0, -h, 0), n0, {u0, 0}), V(p1 + glm::vec3(0, -h, 0), n1, {u1, 0}),
                    V(p1 + glm::vec3(0, h, 0), n1, {u1, 1}), out);
        AddTriangle(*m, V(p0 + glm::vec3(0, -h, 0), n0, {u0, 0}), V(p1 + glm::vec3(0, h, 0), n1, {u1, 1}),
                    V(p0 + glm::vec3(0, h, 0), n0, {u0, 1}), out);
        // Both caps get one triangle per segment from the centre, with the uv circle of radius 0.5
        // around (0.5, 0.5).
        for (float s : {1.0f, -1.0f}) {
            const glm::vec3 n(0, s, 0);
            AddTriangle(*m, V(glm::vec3(0, s * h, 0), n, {0.5f, 0.5f}),
                        V(p0 + glm::vec3(0, s * h, 0), n, {0.5f + 0.5f * n0.x, 0.5f + 0.5f * n0.z}),
                        V(p1 + glm::vec3(0, s * h, 0), n, {0.5f + 0.5f * n1.x, 0.5f + 0.5f * n1.z}), n);
        }
    }
    m->Weld();
    return m;
}

MeshPtr Mesh::Cone(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cone";
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    // The upward part of the side normal for a horizontal part of 1. Radius 1 and height 2 give
    // 0.5, and (1, 0.5) is perpendicular to the side's line (-1, 2). The floor avoids dividing by
    // a zero height.
    const float slope = radius / std::max(height, 1e-6f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * PI * static_cast<float>((i + 1) % segments) / static_cast<float>(segments);
        const float am = 2.0f * PI * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const glm::vec3 dm(std::cos(am), 0, std::sin(am));
        const glm::vec3 n0 = glm::normalize(d0 + glm::vec3(0, slope, 0));
        const glm::vec3 n1 = glm::normalize(d1 + glm::vec3(0, slope, 0));
        // The tip has no single normal, so each segment has its own tip vertex with the normal of
        // its middle angle.
        const glm::vec3 nm = glm::normalize(dm + glm::vec3(0, slope, 0));
        AddTriangle(*m, V(d0 * radius + glm::vec3(0, -h, 0), n0, {0, 0}),
                    V(d1 * radius + glm::vec3(0, -h, 0), n1, {1, 0}), V(glm::vec3(0, h, 0), nm, {0.5f, 1}),
                    dm);
        const glm::vec3 down(0, -1, 0);
        AddTriangle(*m, V(glm::vec3(0, -h, 0), down, {0.5f, 0.5f}),
                    V(d0 * radius + glm::vec3(0, -h, 0), down, {0, 0}),
                    V(d1 * radius + glm::vec3(0, -h, 0), down, {1, 0}), down);
    }
    m->Weld();
    return m;
}

MeshPtr Mesh::Sphere(float radius, int rings, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    // Rows run from the bottom pole (phi 0) to the top. A row has segments + 1 points, the last
    // one repeating the first position with u = 1 so that the texture closes properly.
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = PI * v;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float theta = 2.0f * PI * u;
            const glm::vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi),
                              std::sin(phi) * std::sin(theta));
            m->vertices.push_back(V(n * radius, n, {u, v}));
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // The corners of one cell: b follows a along the row, c and d lie one row higher. With
            // 8 segments a row has 9 points, so r = 1, s = 2 gives a = 11, b = 12, c = 20, d = 21.
            const std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            for (auto tri : {std::array<std::uint32_t, 3>{a, c, b}, std::array<std::uint32_t, 3>{b, c, d}}) {
                const glm::vec3 pa = m->vertices[tri[0]].position, pb = m->vertices[tri[1]].position,
                                pc = m->vertices[tri[2]].position;
                // The sphere is centred on the origin, so the sum of the corners points outwards
                // and can be used to correct the winding.
                const glm::vec3 out = pa + pb + pc;
                if (glm::dot(glm::cross(pb - pa, pc - pa), out) < 0.0f) std::swap(tri[1], tri[2]);
                m->indices.insert(m->indices.end(), tri.begin(), tri.end());
            }
        }
    }
    m->Weld();
    return m;
}

MeshPtr Mesh::Plane(float width, float length, glm::vec2 uvTiles) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    const float hw = width * 0.5f, hl = length * 0.5f;
    const glm::vec3 n(0, 1, 0);
    // uvTiles is the size of one texture repeat in the plane's own units: a width of 10 with tiles
    // of 2 gives u from 0 to 5, which needs a repeating texture. The floor guards against a zero
    // tile size.
    const glm::vec2 uvMax(width / std::max(uvTiles.x, 1e-6f), length / std::max(uvTiles.y, 1e-6f));
    AddTriangle(*m, V({-hw, 0, -hl}, n, {0, 0}), V({hw, 0, -hl}, n, {uvMax.x, 0}), V({hw, 0, hl}, n, uvMax),
                n);
    AddTriangle(*m, V({-hw, 0, -hl}, n, {0, 0}), V({hw, 0, hl}, n, uvMax), V({-hw, 0, hl}, n, {0, uvMax.y}),
                n);
    m->Weld();
    return m;
}

MeshPtr Mesh::Wedge(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Wedge";
    const glm::vec3 h = size * 0.5f;
    // Corners: bottom at y = -h, the high edge at +z.
    const glm::vec3 bl(-h.x, -h.y, -h.z), br(h.x, -h.y, -h.z), fl(-h.x, -h.y, h.z), fr(h.x, -h.y, h.z);
    const glm::vec3 tl(-h.x, h.y, h.z), tr(h.x, h.y, h.z);
    m->AddQuad(bl, br, fr, fl, {0, -1, 0});                                  // base
    m->AddQuad(fl, fr, tr, tl, {0, 0, 1});                                   // back wall
    // The slope rises along (0, size.y, size.z), and this vector is perpendicular to it and points
    // up. Size (2,1,4) gives (0,4,-1) before normalizing.
    const glm::vec3 slopeN = glm::normalize(glm::vec3(0, size.z, -size.y));  // the ramp
    m->AddQuad(bl, br, tr, tl, slopeN);
    AddTriangle(*m, V(bl, {-1, 0, 0}, {0, 0}), V(fl, {-1, 0, 0}, {1, 0}), V(tl, {-1, 0, 0}, {1, 1}),
                {-1, 0, 0});
    AddTriangle(*m, V(br, {1, 0, 0}, {0, 0}), V(fr, {1, 0, 0}, {1, 0}), V(tr, {1, 0, 0}, {1, 1}), {1, 0, 0});
    m->Weld();
    return m;
}

// Bakes the parts, in order, into one new mesh in a common space. A negative paint leaves the
// vertices' own paint, and parts without a mesh are skipped.
MeshPtr Mesh::Combine(const std::vector<Part>& parts, std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    for (const auto& part : parts) {
        if (!part.mesh) continue;
        const auto base = static_cast<std::uint32_t>(m->vertices.size());
        // The inverse transpose keeps normals perpendicular under uneven scaling: with scale
        // (2,1,1) the normal (1,1,0) turns to (0.5,1,0). The transform must be invertible, so no
        // axis may be scaled to zero.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        // A mirroring transform turns faces inside out; swap the winding back.
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0.0f;
        for (Vertex v : part.mesh->vertices) {
            v.position = glm::vec3(part.transform * glm::vec4(v.position, 1.0f));
            v.normal = glm::normalize(normalMatrix * v.normal);
            if (part.paint >= 0.0f) v.paint = part.paint;
            m->vertices.push_back(v);
        }
        const auto& idx = part.mesh->indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // A part's indices count from its own first vertex, so base shifts them to where its
            // vertices landed.
            m->indices.push_back(base + idx[i]);
            m->indices.push_back(base + idx[mirrored ? i + 2 : i + 1]);
            m->indices.push_back(base + idx[mirrored ? i + 1 : i + 2]);
        }
    }
    m->Weld();
    return m;
}

// Returns the vertex array and leaves it bound, or 0 without a context. The instance buffer gets
// its layout here but no data; that has to be filled in before an instanced draw.
std::uint32_t Mesh::Bind() {
    if (!GlContextCurrent()) return 0;
    if (!m_vao) {
        glGenVertexArrays(1, &m_vao);
        glGenBuffers(1, &m_vbo);
        glGenBuffers(1, &m_ebo);
        glGenBuffers(1, &m_instanceVbo);
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, paint)));
        // This binding is stored in the vertex array, so it must be made while that is bound. For
        // the attributes it is the pointer calls that record the current array buffer, which is
        // why the instance buffer is bound before the calls that follow.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
        // Per instance: the model matrix (locations 4..7), the base colour (8) and the colour of
        // the painted parts (9).
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
        // One instance is 24 floats, 96 bytes: 16 for the matrix and 4 for each colour. The data
        // written to the instance buffer must be packed in exactly this order.
        constexpr GLsizei stride = sizeof(float) * 24;
        // A mat4 attribute fills four locations, one per column, here at byte offsets 0, 16, 32
        // and 48. The divisor 1 moves on once per instance instead of once per vertex.
        for (int col = 0; col < 4; ++col) {
            glEnableVertexAttribArray(static_cast<GLuint>(4 + col));
            glVertexAttribPointer(static_cast<GLuint>(4 + col), 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(sizeof(float) * 4 * static_cast<size_t>(col)));
            glVertexAttribDivisor(static_cast<GLuint>(4 + col), 1);
        }
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 16));
        glVertexAttribDivisor(8, 1);
        glEnableVertexAttribArray(9);
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 20));
        glVertexAttribDivisor(9, 1);
    }
    // Must come before the upload: binding the index buffer below changes whichever vertex array
    // is current, which could otherwise be another mesh's.
    glBindVertexArray(m_vao);
    if (m_dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        m_dirty = false;
    }
    return m_vao;
}

}  // namespace engine
