#pragma once
// RenderTexture: a colour texture a camera renders into (a 3D view shown inside the UI), with a
// depth buffer and optional multisampling. The colour is 8-bit RGBA; GL's BGRA-ordered formats
// are not renderable on GLES, and the UI samples it the same way.

#include <memory>

#include "engine/render/Texture.h"

namespace engine {

class RenderTexture final : public Texture {
public:
    // Size in pixels (at least 1), depth bits 0, 16 or 24, antiAliasing 1 (none), 2, 4 or 8 samples.
    RenderTexture(int width, int height, int depthBits = 24, int antiAliasing = 1);
    ~RenderTexture() override;

    int depthBits() const { return m_depthBits; }
    int antiAliasing() const { return m_antiAliasing; }
    // Creates the GL objects when a context is current; false (logged) when the framebuffer is
    // incomplete, and false from then on without another try. Called by the renderer before each
    // camera draws into it.
    bool Create();
    bool created() const { return m_fbo != 0; }
    // The framebuffer to draw into (the multisampled one when anti-aliased).
    unsigned drawFramebuffer() const { return m_msaaFbo ? m_msaaFbo : m_fbo; }
    // Resolves multisampling into the texture (after drawing).
    void Resolve();

private:
    void Release();  // frees the GL objects (a context must be current)
    int m_depthBits;
    bool m_failed = false;
    int m_antiAliasing;
    unsigned m_fbo = 0, m_depth = 0, m_msaaFbo = 0, m_msaaColor = 0, m_msaaDepth = 0;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
