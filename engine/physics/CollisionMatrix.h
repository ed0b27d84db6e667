#pragma once
// The layer collision matrix: which of the 32 layers (engine/core/Layers.h) can touch which. A pair
// of colliders produces contacts, trigger events and collision events only when the matrix lets
// their layers meet. The matrix is symmetric.
//
// The project's matrix is a setting the game installs at start-up (SetProject); until then every
// pair collides, and it goes back to that when an engine is torn down. Each physics world starts
// from a copy of it, and tests or the game may edit a world's copy at run time through
// Physics::IgnoreLayerCollision.

#include <array>
#include <cstdint>

namespace engine {

class CollisionMatrix {
public:
    // Every pair collides.
    CollisionMatrix();

    // The project's matrix, which new physics worlds copy.
    static const CollisionMatrix& Project();
    // Installs the project's matrix; the current engine's physics world, if it has one, takes it
    // too (dropping its run-time edits).
    static void SetProject(const CollisionMatrix& matrix);

    // Out-of-range layers never collide.
    bool Collides(int a, int b) const;
    // Sets both (a, b) and (b, a); out-of-range layers are ignored.
    void SetCollides(int a, int b, bool collides);
    // The bit mask of layers that `layer` collides with (0 for an out-of-range layer).
    std::uint32_t Row(int layer) const;

    friend bool operator==(const CollisionMatrix&, const CollisionMatrix&) = default;

private:
    std::array<std::uint32_t, 32> m_rows;
};

}  // namespace engine
