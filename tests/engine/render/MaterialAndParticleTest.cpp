/*
 * Checks that painting one renderer clones its shared material, that shader lookup and null
 * shaders behave, and that particle systems emit, expire and stop as configured. The particle
 * tests build an emitter through MakeEmitter and step it by hand with Simulate or Emit, so their
 * counts do not depend on frame timing. The last test goes through Frame instead, to tie
 * simulation to game time.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

using MaterialTest = RenderFixture;

TEST_F(MaterialTest, PaintingOneRendererLeavesTheSharedMaterialAlone) {
    auto shared = Material::Lit(glm::vec4(0.2f, 0.2f, 0.2f, 1.0f), "CarPaint");
    MeshRenderer* a = MakeBox({0, 0, 0}, shared);
    MeshRenderer* b = MakeBox({2, 0, 0}, shared);
    const glm::vec4 red(1, 0, 0, 1);
    // The first material() call swaps in a private copy and later calls return that copy, so the
    // pointer from sharedMaterial() changes here while renderer b keeps the original.
    a->material()->SetColor("_MaskedColor", red);
    EXPECT_EQ(a->material()->GetColor("_MaskedColor"), red);
    EXPECT_EQ(a->material(), a->sharedMaterial());  // the same instance from now on
    EXPECT_NE(a->sharedMaterial(), shared);
    EXPECT_FALSE(shared->HasProperty("_MaskedColor"));
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(a->sharedMaterial()->color(), shared->color());  // the copy keeps the rest
    EXPECT_EQ(a->sharedMaterial()->name, "CarPaint (Instance)");

    a->sharedMaterial()->mainTextureOffset = {0.0f, 0.5f};
    EXPECT_EQ(shared->mainTextureOffset, glm::vec2(0.0f));
    // Giving a shared material again drops the instance.
    a->SetSharedMaterial(shared);
    // The instance was dropped, so this has to make a fresh copy; otherwise the red would reach
    // the shared material.
    a->material()->SetColor(red);
    EXPECT_EQ(shared->color(), glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
}

TEST(Shader, FindByName) {
    ASSERT_NE(Shader::Find("ZRacer/Lit"), nullptr);
    EXPECT_TRUE(Shader::Find("ZRacer/Lit")->lit());
    EXPECT_FALSE(Shader::Find("ZRacer/Unlit")->lit());
    EXPECT_EQ(Shader::Find("Legacy/Diffuse"), nullptr);
    Material m;
    m.SetShader(nullptr);  // refused, logged
    EXPECT_EQ(m.shader()->name(), "ZRacer/Lit");
}

class ParticleTest : public RenderFixture {
protected:
    // Zero cone angle, radius and drag remove spread and slowdown, so velocities are exact. The 10
    // s lifetime outlasts the counting tests, so no particle expires while they count.
    ParticleSystem* MakeEmitter(glm::vec3 euler = glm::vec3(0.0f)) {
        SceneObject* o = engine_->CreateObject("Emitter");
        o->transform()->SetEulerAngles(euler);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->rateOverTime = 50.0f;
        ps->startLifetime = 10.0f;
        ps->coneAngle = 0.0f;
        ps->shapeRadius = 0.0f;
        ps->drag = 0.0f;
        return ps;
    }
};

TEST_F(ParticleTest, EmissionFollowsRateAndMultiplier) {
    struct Case {
        float multiplier;
        int expected;
    };
    // Ten steps of 0.1 s make one second, so the count is 50 times the multiplier. At 0.5 a step
    // yields 2.5 particles: the fraction must carry over, since dropping it would end at 20
    // instead of 25.
    for (const Case& c : {Case{1.0f, 50}, Case{0.5f, 25}, Case{0.0f, 0}, Case{4.0f, 200}}) {
        SCOPED_TRACE(c.multiplier);
        ParticleSystem* ps = MakeEmitter();
        ps->emissionRateMultiplier = c.multiplier;
        for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
        EXPECT_NEAR(ps->particleCount(), c.expected, 1);
    }
    ParticleSystem* capped = MakeEmitter();
    capped->maxParticles = 10;
    capped->Simulate(1.0f);
    EXPECT_EQ(capped->particleCount(), 10);
    // A rate too large to count still fills the system.
    ParticleSystem* flood = MakeEmitter();
    flood->maxParticles = 10;
    // 50 * 1e12 * 0.1 is 5e12, more than a 32-bit int holds, so the limit must apply before the
    // count becomes an integer.
    flood->emissionRateMultiplier = 1e12f;
    flood->Simulate(0.1f);
    EXPECT_EQ(flood->particleCount(), 10);
}

TEST_F(ParticleTest, StopEndsEmissionAndParticlesDie) {
    ParticleSystem* ps = MakeEmitter();
    ps->startLifetime = 0.5f;
    ps->Simulate(0.2f);
    ASSERT_GT(ps->particleCount(), 0);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // One second exceeds the 0.5 s lifetime, so the particles still alive after Stop() expire in
    // this step.
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    ps->Simulate(0.2f);
    EXPECT_GT(ps->particleCount(), 0);
    // Passing true also removes the live particles at once, with no further step.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, StartSpeedAlongTheRotatedEmitter) {
    // Yawed 90 degrees the emitter's +z is world +x.
    ParticleSystem* ps = MakeEmitter({0, 90, 0});
    ps->startSpeed = 3.0f;
    ps->Emit(1);
    ASSERT_EQ(ps->particleCount(), 1);
    const glm::vec3 v = ps->particles()[0].velocity;
    EXPECT_NEAR(v.x, 3.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    // Turning the emitter later turns new particles only.
    ps->transform()->SetLocalEulerAngles({0, 0, 0});
    ps->Emit(1);
    EXPECT_NEAR(ps->particles()[1].velocity.z, 3.0f, 1e-4f);
    EXPECT_NEAR(ps->particles()[0].velocity.x, 3.0f, 1e-4f);
}

TEST_F(ParticleTest, FramesSimulateWithGameTime) {
    ParticleSystem* ps = MakeEmitter();
    Frame(0.1);
    Frame(0.1);
    const int running = ps->particleCount();
    EXPECT_GT(running, 0);
    engine_->SetTimeScale(0.0f);  // paused: frozen
    Frame(0.1);
    // Nothing is old enough to die yet, so an unchanged count means that emission stood still too.
    EXPECT_EQ(ps->particleCount(), running);
}

}  // namespace
}  // namespace engine
