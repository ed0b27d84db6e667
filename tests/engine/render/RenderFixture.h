#pragma once
// A headless engine with the render system installed (visibility runs; drawing needs a window).

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace engine {

class RenderFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        render_ = &RenderSystem::Install(*engine_);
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

    RenderSystem* render_ = nullptr;
};

}  // namespace engine
