#pragma once
// The layer collision matrix: which of the 32 layers (engine/core/Layers.h) can touch which. A pair
// of colliders produces contacts, trigger events and collision events only when the matrix lets
// their layers meet. The matrix is symmetric.
//
// The race's table is a project setting (ProjectDefault); each physics world starts from a copy
// of it, and tests or the game may edit a world's copy at run time through
// Physics::IgnoreLayerCollision (it is reset with the engine).

#include <array>
#include <cstdint>

namespace engine {

class CollisionMatrix {
public:
    // Every pair collides.
    CollisionMatrix();

    // The race's matrix; the reason for every pair that does not collide is given in the .cpp.
    static const CollisionMatrix& ProjectDefault();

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
