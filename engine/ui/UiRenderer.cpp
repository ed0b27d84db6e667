/*
 * Draws a list of textured, coloured quads in screen pixels over the current framebuffer. Draw
 * calls EnsureReady, which builds the program, buffers and white texture once per GL context, then
 * uploads the whole list and issues one call per batch. The GL objects are tied to m_context, so
 * both EnsureReady and the destructor compare it with the current context before relying on them.
 */
#include "engine/ui/UiRenderer.h"

#include <string>

#include <SDL2/SDL_video.h>
#include <epoxy/gl.h>

#include "engine/render/GlShaders.h"
#include "engine/ui/Bitmap.h"
#include "engine/ui/DrawList.h"

namespace engine::ui {
namespace {

// Maps pixels with the origin at the bottom left to clip space: on a 1080 by 1920 screen, (540,
// 480) becomes (0, -0.5). The attribute locations must match the pointers set in EnsureReady.
const char* VERTEX_BODY = R"(
uniform vec2 uScreen;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is tinted by the vertex colour, so white text rasters take on the text's colour and
// the white texture gives plain colour.
const char* FRAGMENT_BODY = R"(
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

}  // namespace

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    // Object names mean something only in their own context; in another one these deletes could
    // hit unrelated objects.
    if (!m_context || SDL_GL_GetCurrentContext() != m_context) return;
    glDeleteProgram(m_program);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteBuffers(1, &m_vbo);
    glDeleteBuffers(1, &m_ibo);
    glDeleteTextures(1, &m_white);
}

bool UiRenderer::EnsureReady() {
    void* ctx = SDL_GL_GetCurrentContext();
    if (!ctx) return false;
    if (ctx == m_context) return !m_failed;
    // A new context (a test's fresh window): the old objects went with the old one.
    m_context = ctx;
    // Assumed failed until setup completes, so after a failed link later calls in this context
    // return false without compiling again.
    m_failed = true;
    const std::string header = gl::ShaderHeader(!epoxy_is_desktop_gl());
    m_program = gl::LinkProgram(header + VERTEX_BODY, header + FRAGMENT_BODY, "ui");
    if (!m_program) return false;
    m_screenLoc = glGetUniformLocation(m_program, "uScreen");
    m_texLoc = glGetUniformLocation(m_program, "uTex");

    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindVertexArray(m_vao);
    // The vertex array records the buffer bound at each glVertexAttribPointer call, and the index
    // buffer binding too, so both are bound first.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // Four bytes, normalized, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_failed = false;
    return true;
}

void UiRenderer::Draw(const DrawList& list, glm::vec2 screen) {
    m_drawCalls = 0;
    // EnsureReady is tested last, so an empty list creates no GL objects.
    if (list.batches().empty() || screen.x <= 0 || screen.y <= 0 || !EnsureReady()) return;

    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over an opaque pixel gives 0.5 + 0.5
    // = 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(m_program);
    glUniform2f(m_screenLoc, screen.x, screen.y);
    glUniform1i(m_texLoc, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // Replaces the whole store, so a second Draw in the same frame does not depend on what the
    // first one uploaded.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
                 list.indices().data(), GL_STREAM_DRAW);

    for (const DrawBatch& b : list.batches()) {
        GLuint tex = b.texture.glId;
        // A bitmap takes precedence over a raw texture id, and a batch with neither falls back to
        // white.
        if (b.texture.bitmap) tex = b.texture.bitmap->EnsureTexture();
        glBindTexture(GL_TEXTURE_2D, tex ? tex : m_white);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
        ++m_drawCalls;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    // Depth writes must be on again, or a later glClear would leave the depth buffer untouched.
    // Depth test, culling and scissor stay disabled.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace engine::ui
