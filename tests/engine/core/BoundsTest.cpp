// Boxes and view frusta: the geometry that culling and the physics bounds share.

#include "engine/core/Bounds.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

TEST(Bounds, TransformedBoxAndFrustum) {
    const Bounds unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    const glm::mat4 m =
        glm::rotate(glm::translate(glm::mat4(1.0f), {10, 0, 0}), glm::radians(45.0f), {0, 1, 0});
    const Bounds t = unit.Transformed(m);
    EXPECT_NEAR(t.center.x, 10.0f, 1e-5f);
    EXPECT_NEAR(t.extents.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(t.extents.y, 0.5f, 1e-5f);

    // A 90 degree view down -z from the origin, 1 to 100 m: at 5 m it is 10 m wide.
    const Frustum view(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f));
    struct Case {
        glm::vec3 centre;
        bool inside;
    };
    for (const Case& c : {Case{{0, 0, -5}, true}, Case{{0, 0, 5}, false}, Case{{5.4f, 0, -5}, true},
                          Case{{6.1f, 0, -5}, false}, Case{{0, 0, -0.7f}, true}, Case{{0, 0, -0.4f}, false},
                          Case{{0, 0, -100.4f}, true}, Case{{0, 0, -100.6f}, false}}) {
        SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.z);
        EXPECT_EQ(view.Intersects(Bounds{c.centre, {0.5f, 0.5f, 0.5f}}), c.inside);
    }
}

}  // namespace
}  // namespace engine
