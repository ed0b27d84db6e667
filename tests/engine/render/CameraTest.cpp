/*
 * Checks that a camera maps world points to pixels plus depth and back again, and that the main
 * camera and the screen size are looked up from current state. Cameras come from the fixture's
 * MakeCamera, whose default tag lets one qualify as main.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/platform/FakeServices.h"

namespace engine {
namespace {

using CameraTest = RenderFixture;

TEST_F(CameraTest, WorldToScreenPointMatchesKnownValues) {
    struct Case {
        glm::vec3 camPos, camEuler, world, screen;
    };
    // 90 degree field of view on 100 x 100 pixels: at 10 m ahead the view is 20 m wide.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {50, 50, 10}},
        {{0, 0, 0}, {0, 0, 0}, {10, 0, 10}, {100, 50, 10}},  // +x is to the right
        {{0, 0, 0}, {0, 0, 0}, {-5, 0, 10}, {25, 50, 10}},
        {{0, 0, 0}, {0, 0, 0}, {0, 5, 10}, {50, 75, 10}},  // +y is up, origin bottom left
        {{0, 2, -10}, {0, 0, 0}, {0, 2, 0}, {50, 50, 10}},
        {{0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {50, 50, 10}},  // yawed to look along +x
        {{0, 0, 0}, {0, 90, 0}, {10, 0, -10}, {100, 50, 10}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, -10}, {50, 50, -10}},  // behind: negative depth
    };
    // One camera serves all the cases, so each must set both position and rotation or the previous
    // pose would carry over.
    Camera* cam = MakeCamera({0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        cam->transform()->SetPosition(c.camPos);
        cam->transform()->SetEulerAngles(c.camEuler);
        // For x = -5 at depth 10 the half width is 10 m, so the pixel is 50 + 50 * (-5 / 10) = 25.
        const glm::vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
    }
}

TEST_F(CameraTest, ScreenToWorldPointInvertsWorldToScreen) {
    Camera* cam = MakeCamera({3, 4, -5}, {15, -30, 0});
    for (glm::vec3 p : {glm::vec3(1, 2, 8), glm::vec3(-4, 0, 20), glm::vec3(6, 7, 3)}) {
        const glm::vec3 s = cam->WorldToScreenPoint(p);
        // The depth in s.z picks one point on the pixel's ray; x and y alone could not restore p.
        const glm::vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f);
    }
}

TEST_F(CameraTest, MainCameraIsFoundByTag) {
    // With this camera present, a null result shows that the tag decides, not an empty scene.
    MakeCamera({0, 0, 0}, {}, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = MakeCamera({0, 0, 0});
    EXPECT_EQ(Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again first, so that only the inactive object can explain the next null.
    main->SetEnabled(true);
    main->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenSizeComesFromTheScreenServiceWhenHeadless) {
    engine_->services().Set<IScreen>(std::make_unique<FakeScreen>(300, 600));
    Camera* cam = MakeCamera({0, 0, 0});
    cam->targetTexture = nullptr;
    EXPECT_EQ(cam->pixelWidth(), 300);
    EXPECT_EQ(cam->pixelHeight(), 600);
    // A point on the view axis lands at half the width, 300 / 2 = 150, whatever the field of view.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 150.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
