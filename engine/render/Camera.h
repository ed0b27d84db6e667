#pragma once
// Camera: a perspective view along its transform's +z, with +x to the right of the picture and +y
// up. It draws the layers in its culling mask into the screen, or into a render texture. The main
// camera is the first enabled camera on an active object tagged "MainCamera".

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class RenderRegistry;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;    // metres
    float farClipPlane = 1000.0f;  // metres
    unsigned cullingMask = ~0u;    // bit n: layer n is drawn
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.53f, 0.71f, 0.86f, 1.0f};
    float depth = 0.0f;              // cameras draw in ascending depth (render-texture cameras first)
    glm::vec4 rect{0, 0, 1, 1};      // viewport x, y, width, height as fractions of the target
    RenderTexturePtr targetTexture;  // nullptr: the screen

    // The main camera, or nullptr.
    static Camera* main();
    // Every enabled camera of active objects, in enabling order.
    static const std::vector<Camera*>& allCameras();

    // Size of what it draws into, in pixels: the target texture or the screen, times the rect.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World to camera space with the camera looking down -z (OpenGL's convention): the world's
    // left-handed axes are mirrored in z here.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum(viewProjectionMatrix()); }

    // x, y in pixels from the bottom left of the camera's target; z in metres in front of the
    // camera (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point at screen (x, y) pixels and z metres in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    RenderRegistry* m_registry = nullptr;  // while enabled
};

}  // namespace engine
