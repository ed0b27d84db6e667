// The cameras, renderers and lights an engine knows: its own, in order, and gone with it.

#include "engine/render/RenderRegistry.h"

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/Light.h"

namespace engine {
namespace {

using RegistryTest = RenderFixture;

TEST_F(RegistryTest, MainLightIsTheFirstEnabledLightInCreationOrder) {
    EXPECT_EQ(Light::main(), nullptr);
    Light* first = E().CreateObject("Sun")->AddComponent<Light>();
    Light* second = E().CreateObject("Moon")->AddComponent<Light>();
    EXPECT_EQ(Light::main(), first);
    // Switched off and on again, the first light is still the first: order is by creation.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Light::main(), second);
    first->gameObject()->SetActive(true);
    EXPECT_EQ(Light::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Light::main(), second);
    first->SetEnabled(true);
    // A light being destroyed is no longer the main one, even before the frame ends.
    E().Destroy(first->gameObject());
    EXPECT_EQ(Light::main(), second);
    Frame();
    EXPECT_EQ(RenderRegistry::Current()->lights, std::vector<Light*>{second});
}

TEST_F(RegistryTest, EachEngineSeesOnlyItsOwnCamerasRenderersAndLights) {
    MakeCamera({0, 0, 0});
    MakeBox({0, 0, 10});
    E().CreateObject("Sun")->AddComponent<Light>();
    Frame();
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    EXPECT_EQ(Renderer::All().size(), 1u);
    ASSERT_NE(Camera::main(), nullptr);

    TearDown();
    EXPECT_TRUE(Camera::allCameras().empty());  // no engine: nothing
    EXPECT_TRUE(Renderer::All().empty());
    EXPECT_EQ(Light::main(), nullptr);
    SetUp();
    EXPECT_TRUE(Camera::allCameras().empty());
    EXPECT_TRUE(Renderer::All().empty());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Light::main(), nullptr);
    MakeBox({0, 0, 5});
    EXPECT_EQ(Renderer::All().size(), 1u);
}

}  // namespace
}  // namespace engine
