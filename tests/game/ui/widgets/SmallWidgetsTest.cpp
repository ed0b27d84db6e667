// The small widgets: counters and progress bars, the safe-area fitter on a plain and a notched
// screen, the pulse, the render-to-texture view, the press-down button, the rotation keepers and the
// world pose keeper of a 3D set inside the UI.

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/FakeServices.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/audio/GameAudio.h"
#include "game/audio/RecordingGameAudio.h"
#include "game/ui/widgets/CounterAnimators.h"
#include "game/ui/widgets/GUITapCatcher.h"
#include "game/ui/widgets/ListableGUIItem.h"
#include "game/ui/widgets/ReApplyShaders.h"
#include "game/ui/widgets/RenderTexureSetter.h"
#include "game/ui/widgets/SafeAreaFromFullScreenSetter.h"
#include "game/ui/widgets/ScaleAnimation.h"
#include "game/ui/widgets/TransformKeepers.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

namespace ui = engine::ui;

// Builds each widget on a live scene, drives it with frames, touches, enable toggles and parent
// moves, and reads the outcome back from the text, image, camera or transform it controls. A frame
// counts as 1/60 of a second, and the expected frame counts, angles and sound rates rest on that.
// Where a widget does work on being enabled, the test turns it off, fills in its fields and turns
// it on again, so that step sees the complete setup. Fakes handed to the engine's services are
// reached through a raw pointer afterwards, since the services then own them. The safe-area tests
// use a plainer fixture because they must install their own screen before the UI system and canvas
// exist.
class SmallWidgetsTest : public uitest::UiFixture {
protected:
    ui::Text* NewText() { return ui::CreateText(root(), "Counter", "", 40, glm::vec4(1.0f), {300, 80}); }
};

TEST_F(SmallWidgetsTest, CounterApproachesWithoutOvershootAndLandsExactly) {
    auto* c = E().CreateObject("C")->AddComponent<game::BaseCounterAnimator>();
    c->counter = NewText();
    c->SetCurrentValue(0.0f);
    EXPECT_EQ(c->counter->text(), "0");
    c->SetTargetValue(100.0f);
    float previous = 0.0f;
    int frames = 0;
    bool withinEpsilon = false;
    // The cap of 2000 frames turns a counter that never finishes into a failed assertion below
    // instead of an endless loop.
    while (!c->animationFinished && frames < 2000) {
        Frame();
        ++frames;
        EXPECT_LE(c->currentValue, 100.0f);
        EXPECT_GE(c->currentValue, previous);  // only towards the target
        // The frame after the gap falls below the epsilon shows the target itself.
        if (withinEpsilon) {
            EXPECT_EQ(c->currentValue, 100.0f);
        }
        // Set after the check above, so it describes the previous frame when that check next reads
        // it. A value of 99.85 leaves a gap of 0.15, and the following frame must then show
        // exactly 100. Updating it before the check would demand the landing one frame too early.
        withinEpsilon = 100.0f - c->currentValue < 0.2f;
        previous = c->currentValue;
    }
    ASSERT_TRUE(c->animationFinished);
    EXPECT_EQ(c->currentValue, 100.0f);
    EXPECT_EQ(c->counter->text(), "100");
    // 1/60 of the gap per frame: about 60 × ln(500) frames to get within 0.2.
    EXPECT_NEAR(frames, 60.0 * std::log(500.0), 5.0);

    // A new value set during an animation stops it there at once.
    c->SetTargetValue(0.0f);
    // Ten frames bring the value from 100 to only about 84.5, so the next call really interrupts a
    // running count.
    Frames(10);
    c->SetCurrentValue(42.0f);
    EXPECT_EQ(c->counter->text(), "42");
    // If the old target of 0 were still followed, these frames would pull 42 down to about 35.5.
    Frames(10);
    EXPECT_EQ(c->currentValue, 42.0f);
}

TEST_F(SmallWidgetsTest, CounterTicksWhileCountingAtMostTwentyTimesASecond) {
    // The downcast is valid because the object passed in is created as this very type. The engine
    // takes ownership, so the pointer is only good while that service stays installed.
    auto* audio = static_cast<game::RecordingGameAudio*>(
        &game::InstallGameAudio(E(), std::make_unique<game::RecordingGameAudio>()));
    auto* c = E().CreateObject("C")->AddComponent<game::BaseCounterAnimator>();
    c->counter = NewText();
    c->SetCurrentValue(0.0f);  // set at once: no count, no tick
    // Empties the record so that the ticks counted below come from the animation alone.
    audio->Clear();
    c->SetTargetValue(100.0f);
    int frames = 0;
    while (!c->animationFinished && frames < 2000) {
        Frame();
        ++frames;
    }
    int ticks = 0;
    for (game::SoundId id : audio->sounds()) ticks += id == game::SoundId::RewardTick;
    const double seconds = frames / 60.0;
    EXPECT_GT(ticks, 10);
    // The count lasts about 370 frames, or 6.2 seconds. At one tick per 0.05 seconds that allows
    // about 124, and the extra one admits a tick at the very start. The lower bound above catches
    // a counter that stays silent.
    EXPECT_LE(ticks, seconds / 0.05 + 1.0);
}

TEST_F(SmallWidgetsTest, CounterFormatsAndFallsBackFromABadFormat) {
    auto* c = E().CreateObject("C")->AddComponent<game::BaseCounterAnimator>();
    c->counter = NewText();
    c->format = "{0:f0}/40";
    c->SetCurrentValue(37.4f);
    EXPECT_EQ(c->counter->text(), "37/40");
    int errors = 0;
    // The handler captures a local by reference, so it has to be removed under the same key before
    // this test returns.
    engine::log::AddStreamHandler(this, [&](const std::string&, const std::string&, engine::LogType t) {
        errors += t == engine::LogType::Error;
    });
    // Only argument 0 is supplied, so asking for argument 1 cannot be satisfied. Two values are
    // set with this format: the plain number must appear for the second one too, while the error
    // is logged once and not for each value.
    c->format = "{1} zombies";
    c->SetCurrentValue(5.0f);
    c->SetCurrentValue(6.0f);
    engine::log::RemoveStreamHandler(this);
    EXPECT_EQ(c->counter->text(), "6");
    EXPECT_EQ(errors, 1);
}

TEST_F(SmallWidgetsTest, ProgressBarKeepsItsFirstFullWidth) {
    ui::Image* bar = ui::CreateImage(root(), "Bar", nullptr, glm::vec4(1.0f), {300, 40});
    auto* p = E().CreateObject("P")->AddComponent<game::ProgressBarAnimator>();
    p->counter = NewText();
    p->progressBarTransform = bar->rectTransform();
    // The component was added before it had a bar. Switching it off and on repeats the enabling
    // with the bar assigned, which is when its full size of 300 x 40 can be taken.
    p->SetEnabled(false);
    p->SetEnabled(true);
    p->SetCurrentValue(50.0f);
    EXPECT_FLOAT_EQ(bar->rectTransform()->size().x, 150.0f);
    EXPECT_FLOAT_EQ(bar->rectTransform()->size().y, 40.0f);
    // Enabled again while the bar is half as wide, the full width stays 300.
    p->SetEnabled(false);
    p->SetEnabled(true);
    EXPECT_EQ(p->progressBarInitSize, glm::vec2(300.0f, 40.0f));
    struct Case {
        float value, width;
    };
    // Values outside 0 to 100 are held at the ends: 250 gives 300 and -20 gives 0. Having 250
    // follow 0 also shows that the width comes from the remembered full size, since a bar scaled
    // from its current width of 0 could never grow back.
    for (Case k : {Case{100, 300}, Case{0, 0}, Case{250, 300}, Case{-20, 0}}) {
        p->SetCurrentValue(k.value);
        EXPECT_FLOAT_EQ(bar->rectTransform()->size().x, k.width) << k.value;
    }
}

TEST_F(SmallWidgetsTest, TapCatcherFiresOnPressNotOnRelease) {
    ui::Image* area = ui::CreateImage(root(), "Tap", nullptr, glm::vec4(1.0f), {200, 200});
    auto* catcher = area->gameObject()->AddComponent<game::GUITapCatcher>();
    int clicks = 0;
    catcher->buttonClickEvent.Add(nullptr, [&] { ++clicks; });
    const glm::vec2 centre{540, 960};
    Down(centre);
    EXPECT_EQ(clicks, 1);
    Up(centre);
    EXPECT_EQ(clicks, 1);
    Down({20, 20});  // beside it
    Up({20, 20});
    EXPECT_EQ(clicks, 1);
}

TEST_F(SmallWidgetsTest, PulseStaysWithinItsMagnitudeAndFreezesWhenPaused) {
    auto* s = E().CreateObject("Pulse")->AddComponent<game::ScaleAnimation>();
    s->timeScale = 3.0f;
    // Both start outside the range the scale can reach, so the first frame replaces them.
    float lo = 10.0f, hi = -10.0f;
    for (int i = 0; i < 180; ++i) {  // three seconds: more than a full swing
        Frame();
        const glm::vec3 v = s->transform()->localScale();
        EXPECT_EQ(v.x, v.y);
        EXPECT_EQ(v.x, v.z);
        lo = std::min(lo, v.x);
        hi = std::max(hi, v.x);
    }
    EXPECT_GE(lo, 0.9f - 1e-5f);
    EXPECT_LE(hi, 1.1f + 1e-5f);
    // The two limits above would also hold for a scale stuck at 1. These two require the pulse to
    // come close to both ends of its range.
    EXPECT_LT(lo, 0.91f);
    EXPECT_GT(hi, 1.09f);
    engine::Time::SetTimeScale(0.0f);
    const glm::vec3 frozen = s->transform()->localScale();
    Frames(20);
    EXPECT_EQ(s->transform()->localScale(), frozen);

    auto* r = E().CreateObject("Random")->AddComponent<game::ScaleAnimation>();
    r->randomPhase = true;
    Frame();
    EXPECT_GE(r->phase, -glm::pi<float>());
    EXPECT_LE(r->phase, glm::pi<float>());
    EXPECT_NE(r->phase, 0.0f);
}

TEST_F(SmallWidgetsTest, RenderTextureEnabledAgainReplacesAndReleasesTheFirst) {
    auto app = std::make_unique<engine::FakeApplication>();
    engine::FakeApplication* fakeApp = app.get();
    E().services().Set<engine::IApplication>(std::move(app));
    auto* camera = E().CreateObject("Cam")->AddComponent<engine::Camera>();
    // Off beforehand, so finding it enabled later proves that the setter switched it on.
    camera->SetEnabled(false);
    auto* image = ui::CreateUiObject("View", root())->AddComponent<ui::RawImage>();
    auto* setter = E().CreateObject("Setter")->AddComponent<game::RenderTexureSetter>();
    // Kept off until the camera, image, size and quality are all in place, because the texture is
    // made on enabling from these values.
    setter->SetEnabled(false);
    setter->renderCamera = camera;
    setter->imageToSet = image;
    setter->imageSize = {256, 128};

    fakeApp->quality = 1;
    setter->SetEnabled(true);
    // A weak pointer keeps the test from holding the texture alive itself. The locks below are
    // temporaries that end with their statement, so the later expiry check shows that the camera,
    // the image and the setter have all let go.
    const std::weak_ptr<engine::RenderTexture> first = setter->texture();
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(camera->targetTexture, first.lock());
    EXPECT_EQ(image->texture, first.lock());
    EXPECT_TRUE(camera->enabled());
    EXPECT_EQ(first.lock()->width, 256);
    EXPECT_EQ(first.lock()->height, 128);
    EXPECT_EQ(first.lock()->depthBits(), 24);
    EXPECT_EQ(first.lock()->antiAliasing(), 2);

    // Quality 1 gave two samples. The new texture must follow the quality at the time of the
    // second enabling and use one.
    fakeApp->quality = 0;
    setter->SetEnabled(false);
    setter->SetEnabled(true);
    EXPECT_TRUE(first.expired());  // nobody holds the first texture any more
    EXPECT_EQ(camera->targetTexture, setter->texture());
    EXPECT_EQ(image->texture, setter->texture());
    EXPECT_EQ(setter->texture()->antiAliasing(), 1);
}

TEST_F(SmallWidgetsTest, RotationKeepersAndRotator) {
    engine::SceneObject* parent = E().CreateObject("Parent");
    auto* keep = E().CreateObject("Keep", parent->transform())->AddComponent<game::KeepOrientation>();
    keep->fwdDirection = {1.0f, 0.0f, 1.0f};
    engine::SceneObject* spawnObj = E().CreateObject("Kept", parent->transform());
    spawnObj->transform()->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    auto* kept = spawnObj->AddComponent<game::RotationKeeper>();
    Frame();
    // Read after the first frame, once the keeper has recorded the rotation it is to hold.
    const glm::quat spawn = kept->spawnRotation;
    for (int i = 0; i < 30; ++i) {
        // Thirty turns of 7° carry the parent through 210°, so a child that merely followed it
        // would end up far off.
        parent->transform()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 7.0f);
        Frame();
        EXPECT_LT(glm::length(keep->transform()->forward() - glm::normalize(glm::vec3(1, 0, 1))), 1e-4f);
        EXPECT_LT(glm::length(keep->transform()->up() - glm::vec3(0, 1, 0)), 1e-4f);
        // The absolute value is needed because a quaternion and its negative describe the same
        // rotation. The bound allows a difference of about half a degree.
        EXPECT_GT(std::fabs(glm::dot(spawnObj->transform()->rotation(), spawn)), 1.0f - 1e-5f);
    }

    // The axis is the object's own: tipped 90° about z, its own y is the world's -x.
    engine::SceneObject* spin = E().CreateObject("Spin");
    spin->transform()->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    auto* r = spin->AddComponent<game::Rotator>();
    r->rotationVector = {0.0f, 1.0f, 0.0f};
    r->rotationSpeed = 90.0f;
    const glm::vec3 axisWorld = spin->transform()->up();
    const glm::vec3 before = spin->transform()->forward();
    Frames(60);  // one second: the first frame starts it
    const glm::vec3 after = spin->transform()->forward();
    // Of the 60 frames, 59 turn it by 1.5° each, making 88.5°, whose cosine is about 0.026. The
    // tolerance is worth roughly one frame of turning.
    EXPECT_NEAR(glm::dot(before, after), std::cos(glm::radians(90.0f * 59.0f / 60.0f)), 0.03f);
    EXPECT_LT(glm::length(spin->transform()->up() - axisWorld), 1e-4f);  // turned about that axis
}

TEST_F(SmallWidgetsTest, WorldPoseKeeperHoldsItsPlaceAndRealSizeUnderAScaledParent) {
    // A 3D set inside a canvas-like parent: moved, scaled unevenly (x and y only, as a canvas is).
    engine::SceneObject* parent = E().CreateObject("ScaledParent");
    parent->transform()->SetLocalPosition({270.0f, 480.0f, 0.0f});
    parent->transform()->SetLocalScale({0.5f, 0.5f, 1.0f});
    engine::SceneObject* set = E().CreateObject("Set", parent->transform());
    auto* keeper = set->AddComponent<game::WorldPoseKeeper>();
    keeper->worldPosition = {0.0f, -600.0f, 0.0f};
    engine::SceneObject* model = E().CreateObject("Model", set->transform());
    model->transform()->SetLocalPosition({0.0f, 0.0f, 2.0f});
    Frame();
    for (float s : {0.5f, 1.25f, 0.75f}) {
        // To keep a real scale of 1 the set must cancel each new parent scale: 2 for 0.5, 0.8 for
        // 1.25. The parent also shifts by 10 each round, so position and scale are corrected in
        // the same frame.
        parent->transform()->SetLocalScale({s, s, 1.0f});
        parent->transform()->Translate({10.0f, 0.0f, 0.0f});
        Frame();
        EXPECT_LT(glm::length(set->transform()->position() - keeper->worldPosition), 1e-3f) << s;
        EXPECT_LT(glm::length(set->transform()->lossyScale() - glm::vec3(1.0f)), 1e-4f) << s;
        // A child keeps its real distance: 2 m ahead, whatever the parent's scale.
        EXPECT_LT(glm::length(model->transform()->position() - (keeper->worldPosition + glm::vec3(0, 0, 2))),
                  1e-3f)
            << s;
    }
}

TEST_F(SmallWidgetsTest, ShadersAreLookedUpAgainByName) {
    engine::SceneObject* root = E().CreateObject("Model");
    engine::SceneObject* child = E().CreateObject("Part", root->transform());
    // Inactive on purpose: the lookup has to reach parts that are hidden when the model starts.
    child->SetActive(false);
    auto* mr = child->AddComponent<engine::MeshRenderer>();
    // A material holding a shader object of its own, as one made outside the running renderer.
    auto foreign = std::make_shared<engine::Shader>("ZRacer/Unlit", false, false);
    mr->SetSharedMaterial(std::make_shared<engine::Material>(foreign));
    root->AddComponent<game::ReApplyShaders>();
    Frame();
    // Both shaders carry the same name, so this compares the objects themselves: the material must
    // now hold the one that the lookup returns.
    EXPECT_EQ(mr->sharedMaterial()->shader(), engine::Shader::Find("ZRacer/Unlit"));
}

struct Row : game::ListableGUIItem<std::string> {
    std::string shown;
    void SetupItem(const std::string& item) override {
        // The base call stores the item that dataItem() returns. A row that overrides this without
        // calling it would show its text but not keep its item.
        ListableGUIItem::SetupItem(item);
        shown = "> " + item;
    }
};

TEST_F(SmallWidgetsTest, ListItemStoresItsItemForRowsThatExtendIt) {
    auto* row = E().CreateObject("Row")->AddComponent<Row>();
    row->SetupItem("red");
    EXPECT_EQ(row->dataItem(), "red");
    EXPECT_EQ(row->shown, "> red");
}

// The safe area on a 540 x 960 screen (canvas scale 0.5 of the 1080 x 1920 reference).
class SafeAreaTest : public testing_support::EngineFixture {};

TEST_F(SafeAreaTest, RectangleCoversExactlyTheSafeAreaOnPlainAndNotchedScreens) {
    struct Case {
        const char* name;
        engine::SafeAreaInsets insets;
    };
    for (const Case& c : {Case{"plain", {}}, Case{"notch", engine::NOTCH_INSETS}}) {
        // Each case gets a fresh engine, so the notched screen does not inherit the canvas and
        // services of the plain one.
        engine_.reset();
        SetUp();
        E().services().Set<engine::IScreen>(std::make_unique<engine::DesktopScreen>(540, 960, c.insets));
        ui::UiSystem::Install(E());
        ui::Canvas* canvas = ui::CreateCanvas("Canvas");
        engine::SceneObject* panel = ui::CreateUiObject("Panel", canvas->transform());
        ui::GetRect(panel)->StretchToParent();
        panel->AddComponent<game::SafeAreaFromFullScreenSetter>();
        Frame();
        const engine::PixelRect safe = E().services().Get<engine::IScreen>()->safeArea();
        const ui::Rect r = ui::GetRect(panel)->screenRect();
        EXPECT_NEAR(r.x, safe.x, 0.01f) << c.name;
        EXPECT_NEAR(r.y, safe.y, 0.01f) << c.name;
        EXPECT_NEAR(r.width, safe.width, 0.01f) << c.name;
        EXPECT_NEAR(r.height, safe.height, 0.01f) << c.name;
        if (c.insets.top == 0.0f) {
            EXPECT_EQ(ui::GetRect(panel)->sizeDelta(), glm::vec2(0.0f));
            EXPECT_EQ(ui::GetRect(panel)->anchoredPosition(), glm::vec2(0.0f));
        } else {
            // 48 px of notch and 29 px of home indicator, in canvas units (2 per pixel).
            EXPECT_NEAR(ui::GetRect(panel)->sizeDelta().y, -154.0f, 0.01f);
            // The centre moves by half the difference of the insets: (29 - 48) / 2 = -9.5 pixels,
            // or -19 units, downwards because the notch is the larger.
            EXPECT_NEAR(ui::GetRect(panel)->anchoredPosition().y, (29.0f - 38.5f) * 2.0f, 0.01f);
        }
    }
}

TEST_F(SafeAreaTest, FollowsAScreenThatChanges) {
    auto screen = std::make_unique<engine::FakeScreen>(540, 960);
    engine::FakeScreen* fake = screen.get();
    E().services().Set<engine::IScreen>(std::move(screen));
    ui::UiSystem::Install(E());
    ui::Canvas* canvas = ui::CreateCanvas("Canvas");
    engine::SceneObject* panel = ui::CreateUiObject("Panel", canvas->transform());
    ui::GetRect(panel)->StretchToParent();
    panel->AddComponent<game::SafeAreaFromFullScreenSetter>();
    Frame();
    // On the 540 x 960 screen this leaves 30 pixels free on each side and 60 at the top. The
    // origin is at the bottom, so y stays 0.
    fake->area = {30, 0, 480, 900};  // a notch on the top and both sides
    Frames(2);
    const ui::Rect r = ui::GetRect(panel)->screenRect();
    EXPECT_NEAR(r.x, 30.0f, 0.01f);
    EXPECT_NEAR(r.width, 480.0f, 0.01f);
    EXPECT_NEAR(r.y, 0.0f, 0.01f);
    EXPECT_NEAR(r.height, 900.0f, 0.01f);
}

}  // namespace
