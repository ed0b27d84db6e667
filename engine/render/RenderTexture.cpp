/*
 * Builds, resolves and frees the GL objects behind a texture that a camera can draw into.
 * Construction only records the settings. Create makes the objects on first use, drawing then goes
 * to the framebuffer that drawFramebuffer picks, and Resolve copies multisampled colour into the
 * texture that is sampled. A nonzero m_fbo marks the objects as made, while m_failed blocks
 * another attempt after an incomplete framebuffer.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {

// Makes no GL calls, so it can run before a context exists. The sample count is clamped: 0 becomes
// 1 and 16 becomes 8.
RenderTexture::RenderTexture(int w, int h, int depthBits, int antiAliasing)
    : m_depthBits(depthBits), m_antiAliasing(std::clamp(antiAliasing, 1, 8)) {
    width = std::max(1, w);
    height = std::max(1, h);
    if (w < 1 || h < 1)
        log::Errorf("RenderTexture: size {}x{} is not valid, using {}x{}", w, h, width, height);
}

RenderTexture::~RenderTexture() {
    if (GlContextCurrent()) Release();
}

void RenderTexture::Release() {
    // GL ignores the name 0 in these deletes, so a partly built set can be released too.
    GLuint fbos[2] = {m_fbo, m_msaaFbo};
    glDeleteFramebuffers(2, fbos);
    GLuint rbs[3] = {m_depth, m_msaaColor, m_msaaDepth};
    glDeleteRenderbuffers(3, rbs);
    m_fbo = m_depth = m_msaaFbo = m_msaaColor = m_msaaDepth = 0;
    if (glId) {
        const GLuint tex = glId;
        glDeleteTextures(1, &tex);
        glId = 0;
    }
}

bool RenderTexture::Create() {
    if (m_fbo) return true;
    if (m_failed || !GlContextCurrent()) return false;
    const GLenum depthFormat = m_depthBits >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 is allocated, and GL's default minifying filter expects mipmaps, so without
    // this the texture would be incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glId = tex;

    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    m_fbo = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glId, 0);
    // With multisampling, depth belongs to the multisampled framebuffer; this one then only
    // receives the resolved colour.
    if (m_depthBits > 0 && m_antiAliasing <= 1) {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        m_depth = rb;
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && m_antiAliasing > 1) {
        GLuint ids[2] = {0, 0};
        glGenFramebuffers(1, ids);
        m_msaaFbo = ids[0];
        glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFbo);
        // The array is reused here; the framebuffer name it held is already in m_msaaFbo.
        glGenRenderbuffers(2, ids);
        m_msaaColor = ids[0];
        m_msaaDepth = ids[1];
        glBindRenderbuffer(GL_RENDERBUFFER, m_msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_antiAliasing, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, m_msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_antiAliasing, depthFormat, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_msaaDepth);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!ok) {
        // Nothing is drawn into it (its camera is skipped) and it is not tried again every frame.
        log::Errorf("RenderTexture {}x{}: the framebuffer is incomplete; nothing renders into it", width,
                    height);
        // Release zeroes m_fbo, so created() reports false, and m_failed then makes later Create
        // calls return early.
        Release();
        m_failed = true;
    }
    return ok;
}

void RenderTexture::Resolve() {
    if (!m_msaaFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
    // Source and destination rectangles match because a multisample resolve cannot scale. Only
    // colour is copied; depth is not needed after drawing.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
