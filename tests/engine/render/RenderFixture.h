#pragma once
// A headless engine with the render system installed (visibility runs; drawing needs a window).

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        EngineConfig c;
        auto clock = std::make_unique<ManualClock>();
        clock_ = clock.get();
        c.clock = std::move(clock);
        c.seed = 7;
        engine_ = std::make_unique<Engine>(std::move(c));
        render_ = &RenderSystem::Install(*engine_);
    }
    void TearDown() override { engine_.reset(); }
    void Frame(double dt = 1.0 / 60.0) {
        clock_->Advance(dt);
        engine_->RunFrame();
    }
    // A camera at `pos` looking along +z (or rotated by `euler` degrees), 90 degrees tall.
    Camera* MakeCamera(glm::vec3 pos, glm::vec3 euler = glm::vec3(0.0f), const char* tag = "MainCamera") {
        SceneObject* o = engine_->CreateObject("Camera");
        o->SetTag(tag);
        o->transform()->SetPosition(pos);
        o->transform()->SetEulerAngles(euler);
        auto* cam = o->AddComponent<Camera>();
        cam->fieldOfView = 90.0f;
        cam->targetTexture = std::make_shared<RenderTexture>(100, 100);  // a known size, no GL needed
        return cam;
    }
    MeshRenderer* MakeBox(glm::vec3 pos, MaterialPtr mat = nullptr, glm::vec3 size = glm::vec3(1.0f)) {
        SceneObject* o = engine_->CreateObject("Box");
        o->transform()->SetPosition(pos);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Box(size);
        r->SetSharedMaterial(mat ? mat : Material::Lit(glm::vec4(1.0f)));
        return r;
    }

    ManualClock* clock_ = nullptr;
    std::unique_ptr<Engine> engine_;
    RenderSystem* render_ = nullptr;
};

}  // namespace engine
