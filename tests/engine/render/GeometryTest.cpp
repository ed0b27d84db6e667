#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/AnimationCurve.h"
#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Every face of a convex shape points away from a point inside it (the mean of its vertices), and
// the vertex normals agree with the face.
void ExpectOutward(const Mesh& m) {
    glm::vec3 centre(0.0f);
    for (const Vertex& v : m.vertices) centre += v.position / static_cast<float>(m.vertices.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_GT(m.indices.size(), 0u);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(n) < 1e-9f) continue;  // degenerate triangles at the poles
        const glm::vec3 mid = (a.position + b.position + c.position) / 3.0f;
        ASSERT_GT(glm::dot(n, mid - centre), 0.0f) << m.name << " triangle " << i / 3;
        for (const Vertex* v : {&a, &b, &c}) ASSERT_GT(glm::dot(v->normal, n), 0.0f) << m.name << " normal";
    }
}

TEST(Mesh, ProceduralShapesFaceOutwardsAndHaveTheirSize) {
    struct Case {
        MeshPtr mesh;
        glm::vec3 size;
    };
    const Case cases[] = {
        {Mesh::Box({2, 3, 4}), {2, 3, 4}},   {Mesh::Cylinder(0.5f, 2.0f), {1, 2, 1}},
        {Mesh::Cone(1.0f, 3.0f), {2, 3, 2}}, {Mesh::Sphere(1.5f), {3, 3, 3}},
        {Mesh::Wedge({2, 1, 3}), {2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh->name);
        ExpectOutward(*c.mesh);
        const glm::vec3 s = c.mesh->bounds().size();
        EXPECT_NEAR(s.x, c.size.x, 1e-2f);
        EXPECT_NEAR(s.y, c.size.y, 1e-2f);
        EXPECT_NEAR(s.z, c.size.z, 1e-2f);
    }
    auto plane = Mesh::Plane(4, 6);
    EXPECT_EQ(plane->triangleCount(), 2);
    for (auto& v : plane->vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
}

TEST(Mesh, CombinedPartsKeepTheirPlacePaintAndFacing) {
    auto box = Mesh::Box();
    const glm::mat4 right = glm::translate(glm::mat4(1.0f), {2, 0, 0});
    const glm::mat4 mirrored = glm::scale(glm::translate(glm::mat4(1.0f), {-2, 0, 0}), {-1, 1, 1});
    auto car = Mesh::Combine({{box, right, 1.0f}, {box, mirrored, 0.0f}}, "car");
    EXPECT_EQ(car->vertices.size(), box->vertices.size() * 2);
    EXPECT_NEAR(car->bounds().min().x, -2.5f, 1e-5f);
    EXPECT_NEAR(car->bounds().max().x, 2.5f, 1e-5f);
    EXPECT_FLOAT_EQ(car->vertices.front().paint, 1.0f);
    EXPECT_FLOAT_EQ(car->vertices.back().paint, 0.0f);
    // Each half, taken alone, still faces outwards (the mirrored one too).
    for (int half = 0; half < 2; ++half) {
        Mesh part;
        part.name = half ? "mirrored half" : "right half";
        const size_t n = box->indices.size();
        for (size_t i = 0; i < n; ++i)
            part.indices.push_back(car->indices[half * n + i] -
                                   static_cast<std::uint32_t>(half * box->vertices.size()));
        part.vertices.assign(car->vertices.begin() + static_cast<long>(half * box->vertices.size()),
                             car->vertices.begin() + static_cast<long>((half + 1) * box->vertices.size()));
        part.MarkChanged();
        ExpectOutward(part);
    }
}

TEST(Mesh, WeldedShapesShareVerticesAndHiddenFacesCanBeDropped) {
    auto box = Mesh::Box({2, 1, 2});
    EXPECT_EQ(box->vertices.size(), 24u);  // four corners a face, each face flat
    EXPECT_EQ(box->triangleCount(), 12);
    auto cylinder = Mesh::Cylinder(0.5f, 1.0f, 8);
    // The side shares its vertices round (two at the seam, where the texture wraps), each cap
    // its rim around one centre.
    EXPECT_EQ(cylinder->vertices.size(), (8u + 1) * 2 + 2 * (8u + 1));
    // A post in the ground: no underside, the rest as before; the unused vertices go too.
    auto post = Mesh::WithoutFaces(*box, {{0, -1, 0}});
    EXPECT_EQ(post->triangleCount(), 10);
    EXPECT_EQ(post->vertices.size(), 20u);
    EXPECT_EQ(post->bounds().size(), box->bounds().size());
    ExpectOutward(*post);
    for (size_t i = 0; i < post->indices.size(); ++i) EXPECT_LT(post->indices[i], post->vertices.size());
    for (const Vertex& v : post->vertices) EXPECT_GT(v.normal.y, -0.5f);
    // A kerb block laid end to end: top and the two long sides only.
    auto kerb = Mesh::WithoutFaces(*box, {{0, -1, 0}, {0, 0, 1}, {0, 0, -1}});
    EXPECT_EQ(kerb->triangleCount(), 6);
    // Combining welds too, but never across different paint.
    auto two = Mesh::Combine({{box, glm::mat4(1.0f), 1.0f}, {box, glm::mat4(1.0f), 0.0f}});
    EXPECT_EQ(two->vertices.size(), 48u);
}

TEST(AnimationCurve, EvaluatesKeysTangentsAndEnds) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 10);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // A hop: up with slope 4, flat at the top, down with slope -4.
    const AnimationCurve hop({{0.0f, 0.0f, 0.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -4.0f, 0.0f}});
    struct Case {
        const AnimationCurve* curve;
        float t, value;
    };
    const Case cases[] = {
        {&line, 1.0f, 5.0f},
        {&line, 0.5f, 2.5f},
        {&line, -3.0f, 0.0f},
        {&line, 9.0f, 10.0f},
        {&ease, 0.5f, 0.5f},
        {&ease, 0.25f, 0.15625f},  // smoothstep
        {&hop, 0.5f, 1.0f},
        {&hop, 0.25f, 0.75f},
        {&hop, 0.75f, 0.75f},
        {&hop, 1.0f, 0.0f},
        {&hop, std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-5f);
    }
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
}

TEST(AnimationCurve, KeysStaySortedAndAStepHolds) {
    AnimationCurve c;
    c.AddKey(1.0f, 5.0f);
    c.AddKey(0.0f, 1.0f);
    EXPECT_EQ(c.AddKey(1.0f, 7.0f), 1);  // same time replaces
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c.keys()[1].value, 7.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({{0.0f, 2.0f, 0.0f, inf}, {1.0f, 4.0f, inf, 0.0f}});
    EXPECT_EQ(step.Evaluate(0.99f), 2.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 4.0f);
}

}  // namespace
}  // namespace engine
