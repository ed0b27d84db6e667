/*
 * Keeps RGBA bytes on the CPU and turns them into a mipmapped GL texture the first time a draw
 * asks for one. The texture name is remembered with the context that made it, and both the upload
 * and the destructor compare that context with the current one.
 */
#include "engine/ui/Bitmap.h"

#include <SDL2/SDL_video.h>
#include <epoxy/gl.h>

namespace engine::ui {

Bitmap::Bitmap(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4, 0) {}

Bitmap::~Bitmap() {
    // The texture goes with its context; delete it only while that context is still current.
    if (m_glId && m_context && SDL_GL_GetCurrentContext() == m_context) {
        GLuint id = m_glId;
        glDeleteTextures(1, &id);
    }
}

// Points outside the bitmap read as transparent black instead of failing.
glm::vec4 Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_pixels.empty()) return glm::vec4(0.0f);
    const std::uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

std::uint32_t Bitmap::EnsureTexture() {
    void* ctx = SDL_GL_GetCurrentContext();
    if (!ctx) return 0;
    // A cached name is returned without looking at the pixels again, so they must be final before
    // the first upload in a context.
    if (m_glId && m_context == ctx) return m_glId;
    if (m_pixels.empty()) return 0;  // an empty bitmap: nothing to upload
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 m_pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenerateMipmap(GL_TEXTURE_2D);
    m_glId = id;
    m_context = ctx;
    return m_glId;
}

}  // namespace engine::ui
