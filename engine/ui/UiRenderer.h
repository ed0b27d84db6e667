#pragma once
// UiRenderer: draws a DrawList with OpenGL 3.3 core (the shaders also build as GLES 3.0): one
// dynamic vertex buffer, one draw call per run of quads that share a texture, alpha blending, no
// depth. Needs a current GL context; made lazily by the UI system.

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine::ui {

class DrawList;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws over whatever is in the bound framebuffer; `screen` is its size in pixels.
    void Draw(const DrawList& list, glm::vec2 screen);
    int drawCalls() const { return m_drawCalls; }

private:
    bool EnsureReady();

    void* m_context = nullptr;  // the GL context the objects below belong to
    std::uint32_t m_program = 0, m_vao = 0, m_vbo = 0, m_ibo = 0, m_white = 0;
    int m_screenLoc = -1, m_texLoc = -1;
    bool m_failed = false;
    int m_drawCalls = 0;
};

}  // namespace engine::ui
