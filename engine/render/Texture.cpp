/*
 * Deletes a texture's GL name along with the object, provided a GL context is current at that
 * moment.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/render/GlContext.h"

namespace engine {

bool GlContextCurrent() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

Texture::~Texture() {
    if (glId != 0 && GlContextCurrent()) {
        const GLuint id = glId;
        glDeleteTextures(1, &id);
    }
}

}  // namespace engine
