// Tests that draw with the real renderer on a hidden window (SDL's offscreen driver on llvmpipe).

#include <set>

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/Window.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

class GlRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        window_ = Window::CreateHidden(540, 960);
        if (!window_) GTEST_SKIP() << "no GL context";
        RenderFixture::SetUp();
    }
    void TearDown() override {
        RenderFixture::TearDown();  // GL objects go while the context is still current
        window_.reset();
    }
    std::unique_ptr<Window> window_;
};

struct Rgb {
    int r, g, b;
};

Rgb PixelOf(const std::vector<std::uint8_t>& px, int w, int x, int yFromTop) {
    const size_t i = (static_cast<size_t>(yFromTop) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4u;
    return {px[i], px[i + 1], px[i + 2]};
}

// A camera filming into a render texture: background where nothing stands, the object's colour
// where it stands (which also proves the faces wind the way the camera culls).
TEST_F(GlRenderTest, CameraRendersIntoARenderTexture) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 1, 0, 1};
    cam->targetTexture = std::make_shared<RenderTexture>(32, 32, 24, 1);
    RenderSettings::Get().fog = false;
    MakeBox({0, 0, 5}, Material::Unlit({1, 0, 0, 1}), glm::vec3(2.0f));
    // The box seen from inside is culled: a second one around the camera must not hide the view.
    MakeBox({0, 0, 0}, Material::Unlit({0, 0, 1, 1}), glm::vec3(1.0f));
    Frame();
    ASSERT_TRUE(cam->targetTexture->created());
    std::vector<std::uint8_t> px(32 * 32 * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cam->targetTexture->drawFramebuffer());
    glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const Rgb corner = PixelOf(px, 32, 1, 1);
    const Rgb centre = PixelOf(px, 32, 16, 16);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.b, 0);
    EXPECT_GE(render_->stats().drawCalls, 1);
}

// A render texture GL cannot hold stays uncreated: its camera is skipped every frame, the failure
// is not reported as success on the next try, and the screen still renders.
TEST_F(GlRenderTest, RenderTextureTooLargeForGlIsRefusedForGood) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    auto huge = std::make_shared<RenderTexture>(maxSize * 2, 4);
    EXPECT_FALSE(huge->Create());
    EXPECT_FALSE(huge->Create());
    EXPECT_FALSE(huge->created());
    EXPECT_EQ(huge->glId, 0u);
    while (glGetError() != GL_NO_ERROR) {
    }
    Camera* studio = MakeCamera({0, 0, 0}, {}, "Untagged");
    studio->targetTexture = huge;
    Camera* screen = MakeCamera({0, 0, 0});
    screen->targetTexture = nullptr;
    MakeBox({0, 0, 5});
    Frame();
    Frame();
    EXPECT_EQ(render_->stats().cameras, 1);
    EXPECT_FALSE(huge->created());
}

// Reads a camera's render texture, rows bottom first.
std::vector<std::uint8_t> ReadTarget(const Camera& cam) {
    const int w = cam.targetTexture->width, h = cam.targetTexture->height;
    std::vector<std::uint8_t> px(static_cast<size_t>(w * h * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cam.targetTexture->drawFramebuffer());
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return px;
}

int Brightness(const std::vector<std::uint8_t>& px, int w, glm::vec3 screen) {
    const size_t i =
        (static_cast<size_t>(screen.y) * static_cast<size_t>(w) + static_cast<size_t>(screen.x)) * 4u;
    return px[i] + px[i + 1] + px[i + 2];
}

TEST_F(GlRenderTest, TransparentMaterialsBlendOverTheScene) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 1, 0, 1};
    cam->targetTexture = std::make_shared<RenderTexture>(32, 32, 24, 1);
    RenderSettings::Get().fog = false;
    auto glass = Material::Unlit({0, 0, 1, 0.5f});
    glass->transparent = true;
    MakeBox({0, 0, 5}, glass, glm::vec3(2.0f, 2.0f, 0.1f));
    Frame();
    const auto px = ReadTarget(*cam);
    const size_t centre = (16u * 32u + 16u) * 4u;
    EXPECT_NEAR(px[centre + 1], 128, 3);  // half the green behind
    EXPECT_NEAR(px[centre + 2], 128, 3);  // half the blue glass
}

// Renderers sharing a mesh whose material copies differ only in colour draw as one batch, each
// instance in its own colour: the base colour, or on painted parts the mask colour (the base
// colour where the material has none).
TEST_F(GlRenderTest, MaterialCopiesDifferingInColourShareOneDrawCall) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    cam->targetTexture = std::make_shared<RenderTexture>(64, 64, 24, 1);
    RenderSettings::Get().fog = false;
    auto painted = Mesh::Box(glm::vec3(1.2f));
    for (auto& v : painted->vertices) v.paint = 1.0f;
    painted->MarkChanged();
    auto shared = Material::Unlit({0.5f, 0.5f, 0.5f, 1});
    struct Case {
        float x;
        glm::vec4 base;
        bool masked;
        glm::vec4 mask;
        Rgb expected;
    };
    const Case cases[] = {
        {-2.0f, {0.5f, 0.5f, 0.5f, 1}, true, {1, 0, 0, 1}, {255, 0, 0}},
        {0.0f, {0, 0, 1, 1}, false, {}, {0, 0, 255}},
        {2.0f, {1, 1, 1, 1}, true, {0, 1, 0, 1}, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        MeshRenderer* r = MakeBox({c.x, 0, 5}, shared);
        r->mesh = painted;
        r->material()->SetColor(c.base);
        if (c.masked) r->material()->SetColor("_MaskedColor", c.mask);
    }
    Frame();
    EXPECT_EQ(render_->stats().drawCalls, 1);
    EXPECT_EQ(render_->stats().instances, 3);
    const auto px = ReadTarget(*cam);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const glm::vec3 at = cam->WorldToScreenPoint({c.x, 0, 4.4f});
        const size_t i = (static_cast<size_t>(at.y) * 64u + static_cast<size_t>(at.x)) * 4u;
        EXPECT_NEAR(px[i], c.expected.r, 2);
        EXPECT_NEAR(px[i + 1], c.expected.g, 2);
        EXPECT_NEAR(px[i + 2], c.expected.b, 2);
    }
}

// A renderer with a far look draws its own mesh up to its distance and the far mesh beyond it, or
// nothing when it has none.
TEST_F(GlRenderTest, FarLookTakesOverBeyondItsDistance) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->farClipPlane = 500.0f;
    RenderSettings::Get().fog = false;
    auto sphere = Mesh::Sphere(1.0f, 8, 12);
    auto box = Mesh::Box();
    struct Case {
        float z;
        bool withFarMesh;
        int triangles;
    };
    const Case cases[] = {
        {50.0f, true, sphere->triangleCount()},
        {150.0f, true, box->triangleCount()},
        {50.0f, false, sphere->triangleCount()},
        {150.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z << (c.withFarMesh ? " with" : " without"));
        MeshRenderer* r = MakeBox({0, 0, c.z});
        r->mesh = sphere;
        r->farMesh = c.withFarMesh ? box : nullptr;
        r->farDistance = 100.0f;
        Frame();
        EXPECT_EQ(render_->stats().triangles, c.triangles);
        engine_->Destroy(r->gameObject());
        Frame();
    }
}

// The sun, slanted towards +z, throws a box's shadow onto the ground beyond it at quality 1 only.
TEST_F(GlRenderTest, SunCastsShadowsAtQualityOne) {
    InstallDesktopServices(*engine_);
    IApplication* app = engine_->services().Get<IApplication>();
    RenderSettings::Get().fog = false;
    Camera* cam = MakeCamera({0, 10, 0}, {90, 0, 0});  // looking straight down
    cam->targetTexture = std::make_shared<RenderTexture>(64, 64, 24, 1);
    SceneObject* sun = engine_->CreateObject("Sun");
    sun->transform()->SetEulerAngles({60, 0, 0});
    sun->AddComponent<Light>()->shadowStrength = 1.0f;
    SceneObject* ground = engine_->CreateObject("Ground");
    auto* g = ground->AddComponent<MeshRenderer>();
    g->mesh = Mesh::Plane(40, 40);
    g->SetSharedMaterial(Material::Lit({1, 1, 1, 1}));
    MakeBox({0, 3, 0}, Material::Lit({1, 1, 1, 1}), glm::vec3(2.0f));
    const glm::vec3 shaded = cam->WorldToScreenPoint({0, 0, 2.5f});
    const glm::vec3 lit = cam->WorldToScreenPoint({0, 0, -3.0f});
    struct Case {
        int quality;
        bool shadow;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.quality);
        app->SetQualityLevel(c.quality, true);
        Frame();
        const auto px = ReadTarget(*cam);
        const int a = Brightness(px, 64, shaded), b = Brightness(px, 64, lit);
        if (c.shadow)
            EXPECT_LT(a, b * 7 / 10);
        else
            EXPECT_NEAR(a, b, 6);
    }
}

// Ten kinds of small props near the car cast their shadows in one draw, not one draw per kind.
TEST_F(GlRenderTest, SmallShadowCastersOfManyKindsDrawTogether) {
    InstallDesktopServices(*engine_);
    IApplication* app = engine_->services().Get<IApplication>();
    Camera* cam = MakeCamera({0, 10, 0}, {90, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->targetTexture = std::make_shared<RenderTexture>(64, 64, 24, 1);
    engine_->CreateObject("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({60, 0, 0});
    for (int i = 0; i < 10; ++i) {
        MeshRenderer* r = MakeBox({static_cast<float>(i) - 5.0f, 0.5f, 0}, Material::Lit(glm::vec4(1.0f)));
        r->mesh = Mesh::Box(glm::vec3(0.5f + 0.05f * static_cast<float>(i)));
    }
    app->SetQualityLevel(0, true);
    Frame();
    const int withoutShadows = render_->stats().drawCalls;
    app->SetQualityLevel(1, true);
    Frame();
    EXPECT_EQ(withoutShadows, 10);
    EXPECT_EQ(render_->stats().drawCalls, withoutShadows + 1);
}

// A puff of smoke at a wheel reaches into the road: its lower half is drawn over the road, not cut
// off by it, even where the camera looks down steeply, as from a tall phone.
TEST_F(GlRenderTest, ParticleReachingIntoTheGroundIsNotCutOffByIt) {
    RenderSettings::Get().fog = false;
    Camera* cam = MakeCamera({0, 6, -10}, {31, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->targetTexture = std::make_shared<RenderTexture>(64, 64, 24, 1);
    SceneObject* ground = engine_->CreateObject("Ground");
    auto* g = ground->AddComponent<MeshRenderer>();
    g->mesh = Mesh::Plane(40, 40);
    g->SetSharedMaterial(Material::Unlit({1, 1, 1, 1}));
    SceneObject* smoke = engine_->CreateObject("Smoke");
    smoke->transform()->SetPosition({0, 0.1f, 0});
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->shapeRadius = 0.0f;
    ps->startSpeed = 0.0f;
    ps->startSize = 2.0f;
    ps->endSizeMultiplier = 1.0f;
    ps->startLifetime = 100.0f;
    ps->startColor = ps->endColor = {1, 0, 0, 1};
    ps->Emit(1);
    Frame();
    const auto px = ReadTarget(*cam);
    const glm::vec3 up = cam->transform()->up();
    // Inside the opaque middle of the disc (at least 1.6 m across): its centre, and a point a
    // quarter of a metre below it, under the road's surface.
    for (float below : {0.0f, 0.24f}) {
        SCOPED_TRACE(below);
        const glm::vec3 at = cam->WorldToScreenPoint(glm::vec3(0, 0.1f, 0) - up * below);
        const size_t i = (static_cast<size_t>(at.y) * 64u + static_cast<size_t>(at.x)) * 4u;
        EXPECT_GT(px[i], 200);
        EXPECT_LT(px[i + 1], 60);
    }
}

// The same shader sources compile as GLSL ES 3.00 (what phones run).
TEST(GlesShaders, CompileOnAnEs3Context) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!driver || !*driver) && !std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!ctx) {
        if (w) SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GLES 3 context: " << SDL_GetError();
    }
    SDL_GL_MakeCurrent(w, ctx);
    for (auto p : {gl::Program::Surface, gl::Program::Particle, gl::Program::Shadow, gl::Program::Sky}) {
        const unsigned id = gl::BuildProgram(p, true);
        EXPECT_NE(id, 0u) << static_cast<int>(p);
        if (id) glDeleteProgram(id);
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine
