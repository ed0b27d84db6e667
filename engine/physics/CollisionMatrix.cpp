/*
 * Stores one 32-bit row per layer, where bit b of row a says whether the two collide, and holds
 * the project-wide matrix that physics worlds copy. Edits write both rows of a pair, so a lookup
 * needs only one and a row can serve directly as a Bullet filter mask.
 */
#include "engine/physics/CollisionMatrix.h"

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Guards both the array index and the shift count.
bool InRange(int layer) {
    return layer >= 0 && layer < layers::COUNT;
}

// Every pair collides until a game installs its matrix, and again after each engine.
ClassWide<CollisionMatrix> s_project;

CollisionMatrix& ProjectMatrix() {
    return *s_project;
}

}  // namespace

CollisionMatrix::CollisionMatrix() {
    m_rows.fill(0xFFFFFFFFu);
}

const CollisionMatrix& CollisionMatrix::Project() {
    return ProjectMatrix();
}

void CollisionMatrix::SetProject(const CollisionMatrix& matrix) {
    ProjectMatrix() = matrix;
    // An existing world has its own copy, so storing the project's matrix would not reach it.
    if (Engine* e = Engine::Current())
        if (PhysicsWorld* world = PhysicsWorld::Find(*e)) world->SetMatrix(matrix);
}

bool CollisionMatrix::Collides(int a, int b) const {
    if (!InRange(a) || !InRange(b)) return false;
    return (m_rows[static_cast<size_t>(a)] >> b) & 1u;
}

void CollisionMatrix::SetCollides(int a, int b, bool collides) {
    if (!InRange(a) || !InRange(b)) return;
    // Clearing (3, 5) drops bit 5 of row 3 and bit 3 of row 5. When a equals b, both references
    // name the same row and the second write changes nothing.
    const auto bitA = 1u << a, bitB = 1u << b;
    auto& rowA = m_rows[static_cast<size_t>(a)];
    auto& rowB = m_rows[static_cast<size_t>(b)];
    if (collides) {
        rowA |= bitB;
        rowB |= bitA;
    } else {
        rowA &= ~bitB;
        rowB &= ~bitA;
    }
}

std::uint32_t CollisionMatrix::Row(int layer) const {
    return InRange(layer) ? m_rows[static_cast<size_t>(layer)] : 0u;
}

}  // namespace engine
