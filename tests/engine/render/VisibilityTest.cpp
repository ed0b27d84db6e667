#include <functional>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

class VisibilityRecorder final : public Component {
public:
    int visible = 0, invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

using VisibilityTest = RenderFixture;

constexpr int STUDIO_LAYER = 14;  // a layer only a second camera draws

// A renderer's world bounds are kept between frames; they must follow every way it can move or
// change shape: its own move, a parent's move or scale, a new mesh and an edited mesh.
TEST_F(VisibilityTest, BoundsFollowMovesParentsAndMeshEdits) {
    SceneObject* parent = engine_->CreateObject("Parent");
    MeshRenderer* r = MakeBox({0, 0, 0});
    r->transform()->SetParent(parent->transform(), false);
    EXPECT_NEAR(r->bounds().center.x, 0.0f, 1e-5f);
    const struct {
        const char* what;
        std::function<void()> change;
        glm::vec3 centre, size;
    } steps[] = {
        {"own move",
         [&] {
             r->transform()->SetLocalPosition({1, 0, 0});
         },
         {1, 0, 0},
         {1, 1, 1}},
        {"parent move",
         [&] {
             parent->transform()->SetPosition({0, 5, 0});
         },
         {1, 5, 0},
         {1, 1, 1}},
        {"parent scale",
         [&] {
             parent->transform()->SetLocalScale({2, 2, 2});
         },
         {2, 5, 0},
         {2, 2, 2}},
        {"new mesh",
         [&] {
             r->mesh = Mesh::Box({3, 1, 1});
         },
         {2, 5, 0},
         {6, 2, 2}},
        {"mesh edit",
         [&] {
             for (auto& v : r->mesh->vertices) v.position.y += 1.0f;
             r->mesh->MarkChanged();
         },
         {2, 7, 0},
         {6, 2, 2}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        (void)r->bounds();  // asked before the change too, as each frame does
        s.change();
        const Bounds b = r->bounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.center[i], s.centre[i], 1e-4f);
            EXPECT_NEAR(b.size()[i], s.size[i], 1e-4f);
        }
    }
}

TEST_F(VisibilityTest, EnterAndLeaveTheViewOnceEach) {
    MakeCamera({0, 0, 0});
    MeshRenderer* box = MakeBox({0, 0, 10});
    auto* rec = box->gameObject()->AddComponent<VisibilityRecorder>();
    Frame();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(rec->visible, 1);
    Frame();
    EXPECT_EQ(rec->visible, 1);  // no repeat while it stays in view

    box->transform()->SetPosition({0, 0, -10});  // behind the camera
    Frame();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(rec->invisible, 1);

    box->transform()->SetPosition({10.3f, 0, 10});  // the right edge is x = 10 at z = 10: a sliver in
    Frame();
    EXPECT_EQ(rec->visible, 2);
    box->transform()->SetPosition({0, 0, 2000});  // beyond the far plane
    Frame();
    EXPECT_EQ(rec->invisible, 2);
}

TEST_F(VisibilityTest, CullingMaskLayersAndDisabledRenderers) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->cullingMask = ~(1u << STUDIO_LAYER);
    MeshRenderer* box = MakeBox({0, 0, 10});
    auto* rec = box->gameObject()->AddComponent<VisibilityRecorder>();
    Frame();
    ASSERT_EQ(rec->visible, 1);
    box->gameObject()->SetLayer(STUDIO_LAYER);
    Frame();
    EXPECT_EQ(rec->invisible, 1);

    // A second camera that sees that layer makes it visible again.
    Camera* studio = MakeCamera({0, 0, 0}, {}, "Untagged");
    studio->cullingMask = 1u << STUDIO_LAYER;
    Frame();
    EXPECT_EQ(rec->visible, 2);

    box->SetEnabled(false);  // a renderer that stops drawing is no longer seen
    EXPECT_EQ(rec->invisible, 2);
    Frame();
    EXPECT_EQ(rec->visible, 2);
    box->SetEnabled(true);
    Frame();
    EXPECT_EQ(rec->visible, 3);
}

TEST_F(VisibilityTest, WithoutCamerasNothingIsVisible) {
    MeshRenderer* box = MakeBox({0, 0, 10});
    auto* rec = box->gameObject()->AddComponent<VisibilityRecorder>();
    Frame();
    EXPECT_EQ(rec->visible, 0);
    Camera* cam = MakeCamera({0, 0, 0});
    Frame();
    EXPECT_EQ(rec->visible, 1);
    cam->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(rec->invisible, 1);
}

TEST_F(VisibilityTest, DestroyingAVisibleObjectSendsNoCallbackToIt) {
    MakeCamera({0, 0, 0});
    MeshRenderer* box = MakeBox({0, 0, 10});
    auto* rec = box->gameObject()->AddComponent<VisibilityRecorder>();
    Frame();
    ASSERT_EQ(rec->visible, 1);
    engine_->Destroy(box->gameObject());
    Frame();
    Frame();
    EXPECT_TRUE(Renderer::All().empty());
}

TEST_F(VisibilityTest, ParticleSystemsHaveBoundsToo) {
    MakeCamera({0, 0, 0});
    SceneObject* o = engine_->CreateObject("Smoke");
    o->transform()->SetPosition({0, 0, 10});
    auto* ps = o->AddComponent<ParticleSystem>();
    auto* rec = o->AddComponent<VisibilityRecorder>();
    Frame();
    EXPECT_TRUE(ps->isVisible());
    EXPECT_EQ(rec->visible, 1);
}

// Renderers are looked up along z, not walked one by one: whatever stands in view, however far
// it moved (the world shift jumps everything by kilometres), however long it is, is seen exactly
// when its box meets a camera's frustum, and nothing else is.
TEST_F(VisibilityTest, EverythingInViewAndNothingElseAsTheCameraDrivesAndTheWorldShifts) {
    Camera* cam = MakeCamera({0, 2, 0});
    cam->farClipPlane = 100.0f;
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 300; ++i)
        boxes.push_back(
            MakeBox({static_cast<float>(i % 7) * 6.0f - 18.0f, 0, static_cast<float>(i) * 3.0f - 200.0f}));
    SceneObject* groundObject = engine_->CreateObject("Ground");
    auto* ground = groundObject->AddComponent<MeshRenderer>();
    ground->mesh = Mesh::Plane(20, 3000);
    ground->SetSharedMaterial(Material::Lit(glm::vec4(1.0f)));
    auto expectExact = [&](const char* when) {
        SCOPED_TRACE(when);
        const Frustum f = cam->frustum();
        int seen = 0;
        for (MeshRenderer* b : boxes) {
            EXPECT_EQ(b->isVisible(), f.Intersects(b->bounds())) << b->bounds().center.z;
            seen += b->isVisible();
        }
        EXPECT_TRUE(ground->isVisible());
        return seen;
    };
    Frame();
    EXPECT_GT(expectExact("at the start"), 10);
    cam->transform()->SetPosition({0, 2, 350});
    Frame();
    expectExact("driven on");
    // A box from far behind jumps into view, then the whole world shifts back by 10 km.
    boxes[0]->transform()->SetPosition({0, 0, 380});
    Frame();
    EXPECT_TRUE(boxes[0]->isVisible());
    expectExact("a box moved into view");
    for (MeshRenderer* b : boxes)
        b->transform()->SetPosition(b->transform()->position() - glm::vec3(0, 0, 10000));
    groundObject->transform()->SetPosition({0, 0, -10000});
    cam->transform()->SetPosition(cam->transform()->position() - glm::vec3(0, 0, 10000));
    Frame();
    EXPECT_GT(expectExact("after the world shift"), 10);
    cam->transform()->SetEulerAngles({0, 180, 0});  // looking back
    Frame();
    expectExact("looking back");
    // A mesh swapped in place for a much longer one, far out of view, reaches into it: seen within
    // the sixteen frames the re-checking sweep takes at most.
    cam->transform()->SetEulerAngles({0, 0, 0});
    MeshRenderer* far = boxes[299];
    ASSERT_FALSE(far->isVisible());
    far->mesh = Mesh::Box({1, 1, 2000});
    for (int i = 0; i < 17 && !far->isVisible(); ++i) Frame();
    expectExact("a mesh swapped in place");
}

// A visibility callback that switches off another renderer coming into view in the same pass:
// the switched-off one gets no callback, and is seen again once it is back on.
class HidesOther final : public Component {
public:
    Renderer* other = nullptr;
    void OnBecameVisible() override { other->SetEnabled(false); }
};

TEST_F(VisibilityTest, ARendererSwitchedOffByAnotherCallbackGetsNoCallback) {
    MakeCamera({0, 0, 0});
    MeshRenderer* first = MakeBox({0, 0, 10});
    MeshRenderer* second = MakeBox({1, 0, 10});
    first->gameObject()->AddComponent<HidesOther>()->other = second;
    auto* rec = second->gameObject()->AddComponent<VisibilityRecorder>();
    Frame();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(rec->visible, 0);
    first->gameObject()->GetComponent<HidesOther>()->SetEnabled(false);
    second->SetEnabled(true);
    Frame();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(rec->visible, 1);
}

}  // namespace
}  // namespace engine
