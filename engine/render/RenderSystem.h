#pragma once
// RenderSystem: the 3D renderer's share of the frame.
//
//   Visibility phase: the renderers in the cells of the registry's grid that a camera's view reaches
//   are tested against its frustum and culling mask (a renderer outside every view is never
//   looked at, however many there are); changes send OnBecameVisible / OnBecameInvisible. Works
//   headless. The shadow pass and each camera gather what they draw from the grid the same way.
//   Render phase (order 0, before the UI at 100): when a window with a GL context is open, each
//   camera draws (render-texture cameras first, then by depth): opaque meshes batched by mesh and
//   material into instanced draws, then the sky into the pixels they left uncovered, then particles
//   and transparent meshes back to front.
//   At quality 1 the sun casts shadows and the screen is multisampled (IApplication).
//
//   RenderSystem::Install(engine);   // once per Engine, after the window (if any) is open

#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

class Camera;

struct RenderStats {
    int drawCalls = 0;  // instanced draws, sky and shadow passes included
    int instances = 0;  // meshes and particles drawn
    int triangles = 0;
    int cameras = 0;
};

class RenderSystem final : public EngineSystem {
public:
    // The engine's render system, made on the first call (engine/core/Systems.h has the rule).
    static RenderSystem& Install(Engine& engine);
    // The current engine's render system, or nullptr.
    static RenderSystem* Current();

    RenderSystem();
    ~RenderSystem() override;

    int order() const override { return 0; }
    void OnVisibility() override;
    void OnRender() override;

    // What the last rendered frame drew.
    const RenderStats& stats() const { return m_stats; }

private:
    struct Gl;
    void RenderCamera(Camera& camera, unsigned framebuffer, int targetW, int targetH);
    std::unique_ptr<Gl> m_gl;
    RenderStats m_stats;
    std::uint32_t m_visibilityPass = 0;
};

}  // namespace engine
