/*
 * Registers enabled cameras in the shared RenderRegistry and converts between world space and
 * screen pixels. OnEnable adds the camera to the list that allCameras and main read; OnDisable or
 * the destructor takes it out. The viewport size comes from the target texture or the screen,
 * scaled by rect, and feeds aspect, the projection and both point conversions.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderRegistry.h"

namespace engine {
namespace {

// The size of the screen in pixels: the window's drawable, the screen service, or portrait 540x960.
glm::ivec2 ScreenSize() {
    if (Window* w = Window::Current()) return {w->drawableWidth(), w->drawableHeight()};
    if (Engine* e = Engine::Current())
        if (IScreen* s = e->services().Get<IScreen>()) return {s->width(), s->height()};
    return {540, 960};
}

}  // namespace

// Covers destruction without a prior OnDisable, so the list keeps no dangling pointer.
Camera::~Camera() {
    if (m_registry) std::erase(m_registry->cameras, this);
}

void Camera::OnEnable() {
    // A second enable must not list the camera twice.
    if (m_registry) return;
    m_registry = &RenderRegistry::Of(Engine::Get());
    m_registry->cameras.push_back(this);
}

void Camera::OnDisable() {
    if (m_registry) std::erase(m_registry->cameras, this);
    m_registry = nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    // Gives the returned reference something lasting to refer to when there is no registry.
    static const std::vector<Camera*> none;
    const RenderRegistry* r = RenderRegistry::Current();
    return r ? r->cameras : none;
}

Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->gameObject()->CompareTag("MainCamera") && !c->IsDestroyRequested()) return c;
    return nullptr;
}

int Camera::pixelWidth() const {
    const int full = targetTexture ? targetTexture->width : ScreenSize().x;
    // Adding 0.5 before truncation rounds to the nearest pixel: 541 * 0.5 gives 271. The minimum
    // of 1 keeps aspect() and the point conversions from dividing by zero.
    return std::max(1, static_cast<int>(static_cast<float>(full) * rect.z + 0.5f));
}

int Camera::pixelHeight() const {
    const int full = targetTexture ? targetTexture->height : ScreenSize().y;
    return std::max(1, static_cast<int>(static_cast<float>(full) * rect.w + 0.5f));
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Rotation and position only: the camera's scale does not zoom.
    const glm::mat4 camToWorld =
        glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    // The camera looks along its own +z, while glm::perspective by default expects -z ahead, so z
    // is flipped last. A point 5 units ahead gets eye.z = -5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    // Keeps the near plane above zero and the far plane beyond it, whatever the fields hold.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), nearPlane,
                            farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * eye;
    // Avoids a division by zero for a point in the camera's own plane.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    // Undoes the rect scaling to recover the full target size. With pixelWidth 270 and rect.z 0.5,
    // fullW is 540; if rect.x is 0.5, a centred point lands at x = 270 + 135 = 405.
    const float fullW = static_cast<float>(pixelWidth()) / std::max(rect.z, 1e-6f);
    const float fullH = static_cast<float>(pixelHeight()) / std::max(rect.w, 1e-6f);
    const float x = rect.x * fullW + (ndc.x * 0.5f + 0.5f) * static_cast<float>(pixelWidth());
    const float y = rect.y * fullH + (ndc.y * 0.5f + 0.5f) * static_cast<float>(pixelHeight());
    return {x, y, -eye.z};
}

// Inverts WorldToScreenPoint without a matrix inverse. screen.z is the depth along the forward
// axis, not the straight-line distance. With a field of view of 90 and depth 10, the top edge (ny
// = 1) gives local y = 10.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const float fullW = static_cast<float>(pixelWidth()) / std::max(rect.z, 1e-6f);
    const float fullH = static_cast<float>(pixelHeight()) / std::max(rect.w, 1e-6f);
    const float nx = ((screen.x - rect.x * fullW) / static_cast<float>(pixelWidth())) * 2.0f - 1.0f;
    const float ny = ((screen.y - rect.y * fullH) / static_cast<float>(pixelHeight())) * 2.0f - 1.0f;
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // In the camera's own (left-handed) space: +z forward.
    const glm::vec3 local(nx * tanHalf * aspect() * screen.z, ny * tanHalf * screen.z, screen.z);
    return transform()->position() + transform()->rotation() * local;
}

}  // namespace engine
