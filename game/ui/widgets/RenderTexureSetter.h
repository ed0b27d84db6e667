#pragma once
// RenderTexureSetter: shows a camera's picture inside the UI. Each time it is enabled it makes a
// new render texture of imageSize pixels (24-bit depth; 2× multisampling at high quality), makes
// it the camera's target and the raw image's texture, and enables the camera. The texture it
// replaces is released once neither the camera nor the image holds it.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Graphic.h"

namespace game {

class RenderTexureSetter : public engine::Component {
public:
    engine::Ref<engine::ui::RawImage> imageToSet;
    engine::Ref<engine::Camera> renderCamera;
    glm::vec2 imageSize{512.0f, 512.0f};  // pixels

    // The texture made by the last enable, or nullptr.
    const engine::RenderTexturePtr& texture() const { return m_texture; }

    void OnEnable() override;

private:
    engine::RenderTexturePtr m_texture;
};

}  // namespace game
