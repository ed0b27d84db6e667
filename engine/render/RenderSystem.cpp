/*
 * Decides which renderers are visible and draws the frame with OpenGL. OnVisibility refreshes the
 * grid, tests renderers against each active camera and then sends the changes. OnRender fills the
 * shadow map once, draws the cameras that have a target texture, then those on the screen, and
 * leaves plain GL state behind. RenderCamera gathers a camera's items from the grid and draws
 * opaque batches, sky and blended items in that order. The passes share the lists, shadow matrix
 * and GL objects in Gl, so the shadow pass must come before the cameras.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Systems.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr int SHADOW_MAP_SIZE = 2048;   // texels
constexpr float SHADOW_RADIUS = 45.0f;  // metres around the focus point
constexpr float SHADOW_DEPTH = 300.0f;  // metres along the light
// A mesh whose shadow casters together have at most this many vertices is merged into one draw.
constexpr size_t SHADOW_MERGE_VERTICES = 2048;

// One instance as the mesh's instance buffer lays it out: the model matrix, the base colour and
// the colour of the painted parts. The colours ride with the instance so renderers whose material
// copies differ only in colour (a tint, a hit flash, a painted car) still draw in one batch.
struct InstanceData {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 maskedColor;
};
// 16 floats for the matrix and 4 for each colour. The array is uploaded as raw bytes, so padding
// would shift every instance after the first.
static_assert(sizeof(InstanceData) == sizeof(float) * 24);

struct SurfaceLocs {
    GLint viewProj, lightViewProj, uvScaleOffset, texture, shadowMap, lit, shadows, shadowStrength, lightDir,
        lightColor, ambient, cameraPos, fogColor, fog;
};

bool InMask(unsigned mask, const SceneObject* o) {
    const int layer = o->layer();
    // Layers outside 0 to 31 match no mask; the range test also comes first because shifting by 32
    // or more is undefined. Layer 3 tests the bit with value 8.
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

bool IsTransparent(const Material& m) {
    return m.transparent || (m.shader() && m.shader()->transparent());
}

// Holds plain pointers into meshes and materials owned elsewhere, so an item is good only for the
// pass that gathered it. The shadow pass leaves material null and distance 0.
struct DrawItem {
    Mesh* mesh;
    Material* material;
    glm::mat4 model;
    float distance = 0.0f;  // metres from the camera to the bounds' centre
};

glm::vec4 MaskedColor(const Material& m) {
    // Without its own "_MaskedColor" a material gives the base colour for the painted parts too.
    return m.HasProperty("_MaskedColor") ? m.GetColor("_MaskedColor") : m.color();
}

InstanceData Instance(const DrawItem& item) {
    return {item.model, item.material->color(), MaskedColor(*item.material)};
}

// What a batch shares besides the mesh: everything a material sets except its colours.
struct MaterialState {
    const Texture* texture;
    bool lit;
    glm::vec2 scale, offset;

    static MaterialState Of(const Material& m) {
        return {m.mainTexture.get(), m.shader() && m.shader()->lit(), m.mainTextureScale,
                m.mainTextureOffset};
    }
    // Used both to sort and to find the end of a batch, so a new material setting that affects
    // drawing must be added here, or items that differ in it would be drawn with the first one's
    // value. Textures compare by address, not by content.
    auto Key() const { return std::tuple(texture, lit, scale.x, scale.y, offset.x, offset.y); }
};

struct BlendItem {
    float distance;
    DrawItem mesh;  // when particles is null
    ParticleSystem* particles;
};

}  // namespace

// The GL objects and working lists of the renderer, made on the first frame that has a context.
// The lists are members so that their memory is reused from frame to frame; each pass clears a
// list before filling it.
struct RenderSystem::Gl {
    bool initialised = false;
    // Stays set, so a failed shader build is reported once and not tried again each frame.
    bool failed = false;
    GLuint surface = 0, particle = 0, shadow = 0, sky = 0;
    GLuint skyVao = 0;
    SurfaceLocs loc{};
    TexturePtr white;
    MeshPtr quad;
    MeshPtr shadowBatch;  // this frame's small shadow casters, in world space
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int msaaW = 0, msaaH = 0, msaaSamples = 0;
    bool shadowsOn = false;
    // Written by the shadow pass and read by each camera; it belongs to this frame only while
    // shadowsOn is true.
    glm::mat4 lightViewProj{1.0f};
    std::vector<InstanceData> scratch;
    // Filled first with shadow casters, then afresh by each camera.
    std::vector<DrawItem> opaque;
    std::vector<std::pair<size_t, size_t>> batches;  // ranges of `opaque` drawn as one call
    std::vector<BlendItem> blended;

    ~Gl() {
        // Without a current context the GL calls can't be made, so the names are simply dropped.
        if (!GlContextCurrent()) return;
        for (GLuint p : {surface, particle, shadow, sky})
            if (p) glDeleteProgram(p);
        if (skyVao) glDeleteVertexArrays(1, &skyVao);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        ReleaseMsaa();
    }

    void ReleaseMsaa() {
        if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
        GLuint rbs[2] = {msaaColor, msaaDepth};
        // GL ignores the name 0 here, so this works when nothing was allocated. Zeroing the size
        // below makes ScreenTarget allocate again.
        glDeleteRenderbuffers(2, rbs);
        msaaFbo = msaaColor = msaaDepth = 0;
        msaaW = msaaH = msaaSamples = 0;
    }

    // Builds what lasts for the renderer's life: programs, uniform locations, fallback texture,
    // particle quad and shadow map. Runs once; later calls return the stored outcome.
    bool Init() {
        if (initialised) return true;
        if (failed) return false;
        surface = gl::BuildProgram(gl::Program::Surface);
        particle = gl::BuildProgram(gl::Program::Particle);
        shadow = gl::BuildProgram(gl::Program::Shadow);
        sky = gl::BuildProgram(gl::Program::Sky);
        if (!surface || !particle || !shadow || !sky) {
            failed = true;
            log::Error("Renderer: shaders failed; the 3D view stays empty");
            return false;
        }
        // A name the linked program doesn't use gives -1, which the glUniform calls ignore.
        auto L = [&](const char* n) { return glGetUniformLocation(surface, n); };
        // Filled by position: the names must stand in the same order as the fields of SurfaceLocs,
        // all of which have the same type, so a swap would compile and send values to the wrong
        // uniforms.
        loc = SurfaceLocs{
            L("uViewProj"), L("uLightViewProj"), L("uUvScaleOffset"),  L("uTexture"),  L("uShadowMap"),
            L("uLit"),      L("uShadows"),       L("uShadowStrength"), L("uLightDir"), L("uLightColor"),
            L("uAmbient"),  L("uCameraPos"),     L("uFogColor"),       L("uFog")};
        // The sky triangle has no vertex buffers, but a core profile still needs a vertex array
        // bound to draw.
        glGenVertexArrays(1, &skyVao);
        const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
        white = CreateTexture(1, 1, whitePixel);
        quad = std::make_shared<Mesh>();
        quad->name = "ParticleQuad";
        // Corners run from -0.5 to 0.5, so the quad is one unit wide and scales directly by a
        // particle's size. The corner (-0.5, 0.5) gets uv (0, 1).
        for (auto [x, y] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}})
            quad->vertices.push_back(Vertex{{x, y, 0.0f}, {0, 0, -1}, {x + 0.5f, y + 0.5f}, 0.0f});
        quad->indices = {0, 1, 2, 0, 2, 3};
        quad->MarkChanged();
        shadowBatch = std::make_shared<Mesh>();
        shadowBatch->name = "ShadowBatch";

        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a shadow sampler returns the result of testing the reference depth
        // against the stored one, not the depth itself. LEQUAL passes for points no farther from
        // the light than the recorded surface.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        const GLenum none = GL_NONE;
        // The framebuffer holds depth alone, so colour drawing and reading are switched off.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            log::Error("Renderer: the shadow map framebuffer is incomplete; shadows are off");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        initialised = true;
        return true;
    }

    // The multisampled screen target of the drawable's size; 0 when multisampling is off.
    GLuint ScreenTarget(int w, int h, int samples) {
        if (samples <= 0) {
            if (msaaFbo) ReleaseMsaa();
            return 0;
        }
        // The target is kept until the size or the sample count changes, so resizing the window
        // rebuilds it once.
        if (msaaFbo && msaaW == w && msaaH == h && msaaSamples == samples) return msaaFbo;
        ReleaseMsaa();
        glGenFramebuffers(1, &msaaFbo);
        GLuint rbs[2];
        glGenRenderbuffers(2, rbs);
        msaaColor = rbs[0];
        msaaDepth = rbs[1];
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            log::Warningf("Renderer: {}x multisampling is unavailable; drawing without it", samples);
            ReleaseMsaa();
            return 0;
        }
        msaaW = w;
        msaaH = h;
        msaaSamples = samples;
        return msaaFbo;
    }

    // Draws `count` instances of `mesh` (its VAO bound by the caller's Bind()).
    void DrawInstances(Mesh& mesh, const InstanceData* data, size_t count, RenderStats& stats) {
        // Bind() is called inside the test so that a changed mesh is uploaded before its instance
        // buffer is asked for. An empty batch leaves before touching GL.
        if (!count || !mesh.Bind() || mesh.indices.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer());
        // Replaces the whole store for each draw, which lets the driver hand out new memory
        // instead of waiting for an earlier draw that still reads the old one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(InstanceData)), data,
                     GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT,
                                nullptr, static_cast<GLsizei>(count));
        stats.drawCalls++;
        stats.instances += static_cast<int>(count);
        // Counts each copy: 5 instances of a 12-triangle box add 60.
        stats.triangles += mesh.triangleCount() * static_cast<int>(count);
    }
};

RenderSystem& RenderSystem::Install(Engine& engine) {
    return InstallSystem<RenderSystem>(engine);
}

RenderSystem* RenderSystem::Current() {
    return CurrentSystem<RenderSystem>();
}

// Both are defined below Gl, because destroying m_gl needs the complete type.
RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

// Works in two steps: first the renderers whose visibility changed are collected, then they are
// told. Callbacks may add or remove renderers, which would invalidate the grid cells and the
// visible list if they ran inside the loops over them.
void RenderSystem::OnVisibility() {
    RenderRegistry* reg = RenderRegistry::Current();
    if (!reg) return;
    reg->grid.Refresh();
    // Each camera looks only at the cells its view reaches; what no camera sees this pass and was
    // visible becomes invisible.
    if (++m_visibilityPass == 0) ++m_visibilityPass;
    const std::uint32_t pass = m_visibilityPass;
    std::vector<std::pair<Renderer*, bool>> changes;
    for (Camera* c : Camera::allCameras()) {
        if (!c->isActiveAndEnabled()) continue;
        const glm::mat4 viewProj = c->viewProjectionMatrix();
        const Frustum frustum(viewProj);
        const unsigned mask = c->cullingMask;
        float z0 = 0.0f, z1 = 0.0f;
        RenderGrid::ZRange(viewProj, z0, z1);
        reg->grid.ForEachInZ(z0, z1, [&](Renderer* r) {
            // The stamp is tested first: a renderer one camera has seen needs no further tests
            // this pass and can't enter the changes twice.
            if (r->m_seenPass == pass || !InMask(mask, r->gameObject()) || !frustum.Intersects(r->bounds()))
                return;
            r->m_seenPass = pass;
            if (!r->isVisible()) changes.emplace_back(r, true);
        });
    }
    for (Renderer* r : reg->visible)
        if (r->m_seenPass != pass) changes.emplace_back(r, false);
    // Callbacks may enable or disable renderers: skip those that left since.
    reg->inVisibilityCallbacks = true;
    reg->leftDuringCallbacks.clear();
    for (auto [r, seen] : changes) {
        // Compares addresses only, since a renderer that left may already be destroyed.
        if (std::find(reg->leftDuringCallbacks.begin(), reg->leftDuringCallbacks.end(), r) !=
            reg->leftDuringCallbacks.end())
            continue;
        r->SetVisible(seen);
    }
    reg->inVisibilityCallbacks = false;
    reg->leftDuringCallbacks.clear();
}

void RenderSystem::OnRender() {
    Window* window = Window::Current();
    if (!window || !GlContextCurrent()) return;
    // Made here and not in the constructor, because its objects need a current context.
    if (!m_gl) m_gl = std::make_unique<Gl>();
    if (!m_gl->Init()) return;
    m_stats = {};
    Gl& g = *m_gl;

    IApplication* app = Engine::Current() ? Engine::Current()->services().Get<IApplication>() : nullptr;
    // Without an application service the defaults are 4 samples and shadows on.
    const int samples = app ? app->antiAliasing() : 4;
    const bool wantShadows = app ? app->shadowsEnabled() : true;

    std::vector<Camera*> cameras;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    // Texture cameras go first, so the screen cameras can show this frame's textures. Within each
    // group the lower depth draws first and ties keep their order: screen 0, texture 5, screen -1
    // becomes texture 5, screen -1, screen 0.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        if ((a->targetTexture != nullptr) != (b->targetTexture != nullptr))
            return a->targetTexture != nullptr;
        return a->depth < b->depth;
    });

    // --- Shadow pass, once per frame, around what the main camera looks at. ---
    Light* sun = Light::main();
    g.shadowsOn = false;
    Camera* focus = Camera::main();
    // With no main camera the last in drawing order stands in, which is the screen camera with the
    // highest depth if there is one.
    if (!focus && !cameras.empty()) focus = cameras.back();
    if (wantShadows && sun && sun->shadows && focus) {
        const glm::vec3 dir = glm::normalize(sun->direction());
        // The centre lies 36 m ahead (45 * 0.8), so with the view along one of the box's axes the
        // shadows reach from 9 m behind the camera to 81 m in front.
        const glm::vec3 centre =
            focus->transform()->position() + focus->transform()->forward() * (SHADOW_RADIUS * 0.8f);
        // lookAt breaks down when up is parallel to the direction, so a nearly vertical light uses
        // z instead.
        const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        // The light's view through the origin; the box around the focus point moves in whole
        // texels, so shadow edges stay still while the camera drives along.
        const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), dir, up);
        glm::vec3 c = glm::vec3(view * glm::vec4(centre, 1.0f));
        // 90 m over 2048 texels is about 0.044 m. An x of 1.0 is 22.76 texels and snaps down to
        // 22, about 0.967 m.
        const float texel = 2.0f * SHADOW_RADIUS / static_cast<float>(SHADOW_MAP_SIZE);
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        // The view looks down its negative z, so the depth limits use -c.z: for c.z = -10 they are
        // -140 and 160. A negative near limit is valid in an orthographic projection and keeps
        // casters behind the light's origin.
        const glm::mat4 proj =
            glm::ortho(c.x - SHADOW_RADIUS, c.x + SHADOW_RADIUS, c.y - SHADOW_RADIUS, c.y + SHADOW_RADIUS,
                       -c.z - SHADOW_DEPTH * 0.5f, -c.z + SHADOW_DEPTH * 0.5f);
        g.lightViewProj = proj * view;
        const Frustum lightFrustum(g.lightViewProj);
        g.opaque.clear();
        float z0 = 0.0f, z1 = 0.0f;
        RenderGrid::ZRange(g.lightViewProj, z0, z1);
        if (RenderRegistry* reg = RenderRegistry::Current())
            reg->grid.ForEachInZ(z0, z1, [&](Renderer* r) {
                // Casters need a mesh and an opaque material, and both the renderer and the
                // material must allow shadows. Camera layers play no part, and the full mesh is
                // used at any distance.
                auto* mr = dynamic_cast<MeshRenderer*>(r);
                if (!mr || !mr->mesh || !mr->sharedMaterial() || !mr->castShadows ||
                    !mr->sharedMaterial()->castShadows || IsTransparent(*mr->sharedMaterial()))
                    return;
                if (!lightFrustum.Intersects(mr->bounds())) return;
                g.opaque.push_back({mr->mesh.get(), nullptr, mr->transform()->localToWorldMatrix()});
            });
        // Brings the copies of one mesh together, which the grouping loop below relies on.
        std::sort(g.opaque.begin(), g.opaque.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
        // Clearing obeys the scissor box and the depth mask, so both must be open before glClear
        // or parts of an old map would remain.
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        // Both sides of a face cast shadows, so thin or open meshes work whichever way they face
        // the light.
        glDisable(GL_CULL_FACE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, so a lit surface doesn't shadow
        // itself through rounding.
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(g.shadow);
        glUniformMatrix4fv(glGetUniformLocation(g.shadow, "uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(g.lightViewProj));
        // Meshes with many vertices in the box draw instanced; the rest (a few copies of a small
        // prop each) are moved into the world on the CPU and drawn together in one call, so the
        // shadow pass costs a handful of draws however many kinds of props stand near the car.
        Mesh& merged = *g.shadowBatch;
        merged.vertices.clear();
        merged.indices.clear();
        for (size_t i = 0; i < g.opaque.size();) {
            size_t j = i;
            while (j < g.opaque.size() && g.opaque[j].mesh == g.opaque[i].mesh) ++j;
            const Mesh& mesh = *g.opaque[i].mesh;
            // Copies times vertices decides: 10 boxes of 24 vertices make 240 and are merged, 100
            // make 2400 and are drawn instanced.
            if ((j - i) * mesh.vertices.size() <= SHADOW_MERGE_VERTICES) {
                for (size_t k = i; k < j; ++k) {
                    // Indices count from the start of their own mesh, so each copy adds the
                    // vertices already merged: in a second 24-vertex box, index 3 becomes 27.
                    const auto base = static_cast<std::uint32_t>(merged.vertices.size());
                    for (const Vertex& v : mesh.vertices)
                        merged.vertices.push_back(
                            Vertex{glm::vec3(g.opaque[k].model * glm::vec4(v.position, 1.0f)), {}, {}, 0.0f});
                    for (std::uint32_t index : mesh.indices) merged.indices.push_back(base + index);
                }
            } else {
                g.scratch.clear();
                for (size_t k = i; k < j; ++k)
                    g.scratch.push_back({g.opaque[k].model, glm::vec4(1.0f), glm::vec4(1.0f)});
                g.DrawInstances(*g.opaque[i].mesh, g.scratch.data(), g.scratch.size(), m_stats);
            }
            i = j;
        }
        if (!merged.indices.empty()) {
            // Needed for the new contents to be uploaded by the Bind() inside DrawInstances. The
            // vertices are already in world space, hence the identity matrix.
            merged.MarkChanged();
            const InstanceData identity{glm::mat4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f)};
            g.DrawInstances(merged, &identity, 1, m_stats);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        // Set once the map is filled, so the cameras don't sample it in a frame without a shadow
        // pass.
        g.shadowsOn = true;
    }

    // --- Render-texture cameras, then the screen. ---
    for (Camera* c : cameras) {
        if (!c->targetTexture) continue;
        // A texture that can't be created skips its camera for this frame.
        if (!c->targetTexture->Create()) continue;
        RenderCamera(*c, c->targetTexture->drawFramebuffer(), c->targetTexture->width,
                     c->targetTexture->height);
        c->targetTexture->Resolve();
    }
    const int dw = window->drawableWidth(), dh = window->drawableHeight();
    // 0 means the window's own framebuffer, so the cameras draw straight to it and the copy below
    // is skipped.
    const GLuint screen = g.ScreenTarget(dw, dh, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glViewport(0, 0, dw, dh);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
    // Clears the whole window first, because the cameras may cover just part of it or not clear
    // colour at all.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* c : cameras)
        if (!c->targetTexture) RenderCamera(*c, screen, dw, dh);
    if (screen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screen);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A multisampled source must be copied without scaling, so both rectangles are the same.
        // Depth isn't needed on the screen.
        glBlitFramebuffer(0, 0, dw, dh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // Leave GL as the UI expects it: the screen bound, plain state.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

// Draws one camera into the given framebuffer. Expects Gl to be initialised and the shadow pass to
// be over, since it reads shadowsOn and lightViewProj. It reuses the shared lists, so cameras must
// be drawn one after another.
void RenderSystem::RenderCamera(Camera& camera, unsigned framebuffer, int targetW, int targetH) {
    Gl& g = *m_gl;
    m_stats.cameras++;
    const RenderSettings& rs = RenderSettings::Get();
    const int vx = static_cast<int>(camera.rect.x * static_cast<float>(targetW));
    const int vy = static_cast<int>(camera.rect.y * static_cast<float>(targetH));
    // The size is rounded and the corner truncated: the right half of 1281 pixels starts at 640
    // and is 641 wide, reaching the edge. At least 1 pixel is kept, as GL rejects a negative size.
    const int vw = std::max(1, static_cast<int>(camera.rect.z * static_cast<float>(targetW) + 0.5f));
    const int vh = std::max(1, static_cast<int>(camera.rect.w * static_cast<float>(targetH) + 0.5f));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(vx, vy, vw, vh);
    // The viewport doesn't limit glClear but the scissor box does; without it a split-screen
    // camera would wipe its neighbours.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);

    const glm::mat4 viewProj = camera.viewProjectionMatrix();
    const glm::vec3 camPos = camera.transform()->position();
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills what the opaque pass leaves (below)
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                         camera.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            // Colour stays, so this camera draws on top of what earlier ones left, while their
            // depths no longer hide its objects.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // Gather what this camera sees.
    const Frustum frustum = camera.frustum();
    g.opaque.clear();
    g.blended.clear();
    float z0 = 0.0f, z1 = 0.0f;
    RenderGrid::ZRange(viewProj, z0, z1);
    if (RenderRegistry* reg = RenderRegistry::Current())
        reg->grid.ForEachInZ(z0, z1, [&](Renderer* r) {
            if (!InMask(camera.cullingMask, r->gameObject())) return;
            if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
                if (!mr->mesh || !mr->sharedMaterial() || mr->mesh->indices.empty()) return;
                const Bounds b = mr->bounds();
                if (!frustum.Intersects(b)) return;
                const float distance = glm::distance(b.center, camPos);
                Mesh* mesh = mr->mesh.get();
                // A farDistance of 0 turns this off. At 80, an object 100 m away draws farMesh, or
                // nothing when it has none. Culling still uses the renderer's own bounds.
                if (mr->farDistance > 0.0f && distance > mr->farDistance) {
                    mesh = mr->farMesh.get();
                    if (!mesh || mesh->indices.empty()) return;
                }
                DrawItem item{mesh, mr->sharedMaterial().get(), mr->transform()->localToWorldMatrix(),
                              distance};
                if (IsTransparent(*item.material))
                    g.blended.push_back({item.distance, item, nullptr});
                else
                    g.opaque.push_back(item);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
                if (ps->particleCount() == 0) return;
                const Bounds b = ps->bounds();
                if (!frustum.Intersects(b)) return;
                // The whole system sorts as one item by the centre of its bounds; its particles
                // are ordered among themselves when drawn.
                g.blended.push_back(
                    {glm::distance(b.center, camPos), DrawItem{nullptr, nullptr, glm::mat4(1.0f)}, ps});
            }
        });
    // Batch on mesh and material state; the colours go in the instance data. Each batch lists its
    // instances near to far, and the batches go in the order of their nearest instance, so the
    // depth test turns away most hidden pixels before they are shaded (the software rasteriser
    // shades every pixel that passes).
    std::sort(g.opaque.begin(), g.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        // State comes first, then mesh, so equal items end up side by side. Distance comes last,
        // which makes the first item of each batch its nearest; the batch sort below depends on
        // that.
        const auto ka = MaterialState::Of(*a.material).Key(), kb = MaterialState::Of(*b.material).Key();
        if (ka != kb) return ka < kb;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    g.batches.clear();
    for (size_t i = 0; i < g.opaque.size();) {
        size_t j = i;
        const auto key = MaterialState::Of(*g.opaque[i].material).Key();
        while (j < g.opaque.size() && g.opaque[j].mesh == g.opaque[i].mesh &&
               MaterialState::Of(*g.opaque[j].material).Key() == key)
            ++j;
        // The range is half open: i is in the batch, j is the start of the next.
        g.batches.push_back({i, j});
        i = j;
    }
    std::stable_sort(g.batches.begin(), g.batches.end(), [&](const auto& a, const auto& b) {
        return g.opaque[a.first].distance < g.opaque[b.first].distance;
    });

    // Shared uniforms of the surface program.
    const SurfaceLocs& L = g.loc;
    glUseProgram(g.surface);
    glUniformMatrix4fv(L.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(L.lightViewProj, 1, GL_FALSE, glm::value_ptr(g.lightViewProj));
    glUniform1i(L.texture, 0);
    // Texture unit 0 is for the material and unit 1 for the shadow map; the bindings below must
    // match.
    glUniform1i(L.shadowMap, 1);
    Light* sun = Light::main();
    // With no light a fixed direction keeps the vector valid to normalise, while the light colour
    // is zero.
    const glm::vec3 lightDir =
        sun ? glm::normalize(sun->direction()) : glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
    const glm::vec3 lightColor = sun ? sun->color * sun->intensity : glm::vec3(0.0f);
    glUniform3fv(L.lightDir, 1, glm::value_ptr(lightDir));
    glUniform3fv(L.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(L.ambient, 1, glm::value_ptr(rs.ambientLight));
    glUniform3fv(L.cameraPos, 1, glm::value_ptr(camPos));
    glUniform3fv(L.fogColor, 1, glm::value_ptr(rs.fogColor));
    // Packs start, end and an on/off flag of 1 or 0; the particle program receives the same
    // vector.
    const glm::vec3 fog(rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.0f : 0.0f);
    glUniform3fv(L.fog, 1, glm::value_ptr(fog));
    glUniform1i(L.shadows, g.shadowsOn ? 1 : 0);
    glUniform1f(L.shadowStrength, sun ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);

    // Sets what a batch shares; the surface program must be in use. A missing texture, or one with
    // no GL id yet, is replaced by the white pixel so a texture left by an earlier batch doesn't
    // show. Unit 0 is selected again because the shadow map left unit 1 active.
    auto applyMaterial = [&](const Material& m) {
        const glm::vec4 st(m.mainTextureScale, m.mainTextureOffset);
        glUniform4fv(L.uvScaleOffset, 1, glm::value_ptr(st));
        glUniform1i(L.lit, m.shader() && m.shader()->lit() ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        const GLuint tex = m.mainTexture && m.mainTexture->glId ? m.mainTexture->glId : g.white->glId;
        glBindTexture(GL_TEXTURE_2D, tex);
    };

    // The view mirrors z, so faces that wind counter-clockwise in the world appear clockwise.
    glEnable(GL_DEPTH_TEST);
    // LEQUAL rather than LESS, so the sky drawn at the far plane still passes against the cleared
    // depth.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    for (const auto& [from, to] : g.batches) {
        g.scratch.clear();
        for (size_t k = from; k < to; ++k) g.scratch.push_back(Instance(g.opaque[k]));
        // The first item's material can stand for the batch, since the keys are equal and the
        // colours travel with the instances.
        applyMaterial(*g.opaque[from].material);
        g.DrawInstances(*g.opaque[from].mesh, g.scratch.data(), g.scratch.size(), m_stats);
    }

    // The sky after the opaque meshes, at the far plane: it shades only the pixels left uncovered.
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        // The depth test stays on so opaque pixels keep the sky out, but the sky writes no depth
        // of its own.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(g.sky);
        glUniformMatrix4fv(glGetUniformLocation(g.sky, "uInverseViewProj"), 1, GL_FALSE,
                           glm::value_ptr(glm::inverse(viewProj)));
        glUniform3fv(glGetUniformLocation(g.sky, "uSkyTop"), 1, glm::value_ptr(rs.skyTopColor));
        glUniform3fv(glGetUniformLocation(g.sky, "uHorizon"), 1, glm::value_ptr(rs.fogColor));
        glUniform3fv(glGetUniformLocation(g.sky, "uGround"), 1, glm::value_ptr(rs.fogColor * 0.85f));
        glBindVertexArray(g.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        m_stats.drawCalls++;
        glDepthMask(GL_TRUE);
    }

    // Particles and transparent meshes, far to near.
    if (!g.blended.empty()) {
        // Blending mixes with what is already there, so farther items must be drawn first, the
        // reverse of the opaque order.
        std::sort(g.blended.begin(), g.blended.end(),
                  [](const BlendItem& a, const BlendItem& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        // Blended items are still hidden by opaque ones, but write no depth that would cut out
        // other blended items.
        glDepthMask(GL_FALSE);
        const glm::mat4 camWorld = camera.transform()->localToWorldMatrix();
        // The camera's x and y axes in the world, which turn the quads towards it. Normalising
        // removes any scale on its transform, which would otherwise stretch the particles.
        const glm::vec3 right = glm::normalize(glm::vec3(camWorld[0]));
        const glm::vec3 up = glm::normalize(glm::vec3(camWorld[1]));
        for (const BlendItem& item : g.blended) {
            if (item.particles) {
                ParticleSystem& ps = *item.particles;
                glDisable(GL_CULL_FACE);
                glUseProgram(g.particle);
                glUniformMatrix4fv(glGetUniformLocation(g.particle, "uViewProj"), 1, GL_FALSE,
                                   glm::value_ptr(viewProj));
                glUniform3fv(glGetUniformLocation(g.particle, "uCameraRight"), 1, glm::value_ptr(right));
                glUniform3fv(glGetUniformLocation(g.particle, "uCameraUp"), 1, glm::value_ptr(up));
                glUniform3fv(glGetUniformLocation(g.particle, "uCameraPos"), 1, glm::value_ptr(camPos));
                glUniform1f(glGetUniformLocation(g.particle, "uNearClip"), camera.nearClipPlane);
                glUniform3fv(glGetUniformLocation(g.particle, "uFogColor"), 1, glm::value_ptr(rs.fogColor));
                glUniform3fv(glGetUniformLocation(g.particle, "uFog"), 1, glm::value_ptr(fog));
                glUniform1i(glGetUniformLocation(g.particle, "uAdditive"), ps.additive ? 1 : 0);
                if (ps.additive)
                    glBlendFunc(GL_ONE, GL_ONE);
                else
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                g.scratch.clear();
                for (const Particle& p : ps.particles()) {
                    // Not a real transform: the particle program shares the instance layout, so
                    // the size travels in the first element and the world position in the last
                    // column, with the rest zero.
                    glm::mat4 m(0.0f);
                    m[0].x = ps.SizeAt(p);
                    m[3] = glm::vec4(ps.WorldPosition(p), 1.0f);
                    g.scratch.push_back({m, ps.ColorAt(p), glm::vec4(1.0f)});
                }
                // Far particles first within the system too.
                std::sort(g.scratch.begin(), g.scratch.end(),
                          [&](const InstanceData& a, const InstanceData& b) {
                              return glm::distance(glm::vec3(a.model[3]), camPos) >
                                     glm::distance(glm::vec3(b.model[3]), camPos);
                          });
                g.DrawInstances(*g.quad, g.scratch.data(), g.scratch.size(), m_stats);
            } else {
                // Restores what a particle item or the sky may have changed. The surface program
                // keeps its camera, light and fog uniforms while another is in use, so just the
                // material has to be set again.
                glEnable(GL_CULL_FACE);
                glUseProgram(g.surface);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                applyMaterial(*item.mesh.material);
                const InstanceData one = Instance(item.mesh);
                // Drawn singly, because batching equal meshes would break the far-to-near order.
                g.DrawInstances(*item.mesh.mesh, &one, 1, m_stats);
            }
        }
        // Must be on again, or the next camera's depth clear would do nothing.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Left off so that the screen clear and the final copy, which both obey the scissor box, cover
    // the whole target.
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
