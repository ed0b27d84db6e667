/*
 * Makes the render texture on enable and hands the same one to the camera and the image, so the
 * image shows what the camera draws. Either may be unset.
 */
#include "game/ui/widgets/RenderTexureSetter.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"

namespace game {

void RenderTexureSetter::OnEnable() {
    engine::Engine* e = engine::Engine::Current();
    const engine::IApplication* app = e ? e->services().Get<engine::IApplication>() : nullptr;
    // Without an application service the quality counts as lowest: one sample.
    const int antiAliasing = app && app->qualityLevel() > 0 ? 2 : 1;
    // The fraction is dropped before clamping: 512.7 becomes 512 without a warning, while 0.5
    // becomes 0, is raised to 1 and warns.
    const int w = std::clamp(static_cast<int>(imageSize.x), 1, 8192);
    const int h = std::clamp(static_cast<int>(imageSize.y), 1, 8192);
    if (w != static_cast<int>(imageSize.x) || h != static_cast<int>(imageSize.y))
        engine::log::Warningf("RenderTexureSetter '{}': image size {}x{} is out of range; {}x{} is used",
                              name(), imageSize.x, imageSize.y, w, h);
    // Colour is 8-bit RGBA: the renderer's render textures use it on every platform.
    m_texture = std::make_shared<engine::RenderTexture>(w, h, 24, antiAliasing);
    if (renderCamera) {
        renderCamera->targetTexture = m_texture;
        renderCamera->SetEnabled(true);
    }
    if (imageToSet) imageToSet->texture = m_texture;
}

}  // namespace game
