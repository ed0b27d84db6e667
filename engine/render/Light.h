#pragma once
// The scene's lighting: one directional light (the sun, shining along its transform's +z) and the
// render settings for ambient light and distance fog.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class RenderRegistry;

class Light final : public Component {
public:
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    bool shadows = true;          // cast shadows at quality level 1
    float shadowStrength = 0.6f;  // 0: no darkening, 1: black shadows

    // The first enabled light of an active object (in creation order), or nullptr. A lookup in
    // the engine's registry, cheap enough for every frame.
    static Light* main();
    glm::vec3 direction() const;  // world direction the light travels

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

private:
    RenderRegistry* m_registry = nullptr;  // while enabled
};

// Class-wide rendering settings of the run (reset when the engine is torn down).
struct RenderSettings {
    glm::vec3 ambientLight{0.45f, 0.5f, 0.58f};  // added to every lit surface
    bool fog = true;
    glm::vec3 fogColor{0.78f, 0.86f, 0.93f};
    float fogStartDistance = 40.0f;  // metres from the camera; linear fog
    float fogEndDistance = 220.0f;
    glm::vec3 skyTopColor{0.38f, 0.62f, 0.9f};  // the sky gradient behind Skybox cameras

    static RenderSettings& Get();
};

}  // namespace engine
