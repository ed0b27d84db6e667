#pragma once
// A GPU texture shared between the renderer (render textures) and the UI (raw images).

#include <cstdint>
#include <memory>

namespace engine {

struct Texture {
    std::uint32_t glId = 0;  // the OpenGL texture name; 0 when there is no GL context (headless)
    int width = 0;
    int height = 0;
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();  // deletes the GL texture (defined in engine/render)
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
