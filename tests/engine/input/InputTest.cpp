/*
 * Feeds touches, keys and mouse buttons to the input system, steps a frame and reads the outcome
 * through the static Input calls. What is fed becomes visible with the next frame, so a Frame()
 * belongs between feeding and checking. A touch starts as Began, is then Moved or Stationary, and
 * stays listed for one frame as Ended or Canceled before it disappears. Most cases call the feed
 * methods directly; a few hand over SDL events, and the last one sends them through SDL's own
 * queue.
 */
#include <memory>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Window.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

class InputTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        input_ = &InputSystem::Install(*engine_, false);
    }

    // Set anew for each test from the reference Install returns; the fixture never deletes it.
    InputSystem* input_ = nullptr;
};

TEST_F(InputTest, TouchGoesThroughEveryPhaseWithItsMovement) {
    input_->FeedTouchDown(3, {100, 50});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 50));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 50));  // the pointer is the first touch

    // Two moves in one frame add up: from (100, 50) to (130, 65) is (30, 15), not just the last
    // step of (20, 5).
    input_->FeedTouchMove(3, {110, 60});
    input_->FeedTouchMove(3, {130, 65});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, 15));  // both moves of the frame

    // Nothing is fed here, so the finger stays listed but its movement must drop to zero instead
    // of repeating the last one.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));

    input_->FeedTouchUp(3, {130, 65});
    // The lifted finger remains readable for this one frame, otherwise code that polls would never
    // see Ended.
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapBetweenTwoFramesIsSeenAsBeganThenEnded) {
    input_->FeedTouchDown(0, {10, 10});
    // Both events arrive before the frame, yet the release is held back to the next one so that
    // neither phase is lost.
    input_->FeedTouchUp(0, {10, 10});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TwoFingersKeepTheirOrderAndCancelEndsOne) {
    input_->FeedTouchDown(0, {10, 10});
    input_->FeedTouchDown(1, {200, 300});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // The cancelled finger keeps index 0 for one more frame; then finger 1 moves up from index 1
    // to 0. Follow a finger by its fingerId, not by its index.
    input_->FeedTouchCancel(0);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch, logged
}

TEST_F(InputTest, CancelIsEscapeOrBackForExactlyOneFrame) {
    struct Case {
        KeyCode key;
        bool cancel;
    };
    // Space and A are the counterexamples: they register as keys but must leave the Cancel button
    // alone.
    for (const Case& c : {Case{KeyCode::Escape, true}, Case{KeyCode::Back, true}, Case{KeyCode::Space, false},
                          Case{KeyCode::A, false}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        input_->FeedKeyDown(c.key);
        Frame();
        EXPECT_EQ(Input::GetButtonDown("Cancel"), c.cancel);
        EXPECT_TRUE(Input::GetKeyDown(c.key));
        EXPECT_TRUE(Input::anyKeyDown());
        // With no new event, the down edge is gone while the held state remains.
        Frame();
        EXPECT_FALSE(Input::GetButtonDown("Cancel"));
        EXPECT_EQ(Input::GetButton("Cancel"), c.cancel);  // still held
        EXPECT_FALSE(Input::anyKeyDown());
        // Releasing the key also keeps it from still being held when the next case starts.
        input_->FeedKeyUp(c.key);
        Frame();
        EXPECT_EQ(Input::GetButtonUp("Cancel"), c.cancel);
        EXPECT_FALSE(Input::GetKey(c.key));
    }
    // An unknown button name reads as not pressed.
    EXPECT_FALSE(Input::GetButtonDown("NoSuchButton"));
}

TEST_F(InputTest, KeyPressBetweenFramesReadsDownOnce) {
    // One call stands for press and release, spread over frames: down in the first, up in the
    // second, nothing in the third.
    input_->FeedKeyPress(KeyCode::Escape);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Cancel"));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, HeldLeftMouseButtonIsOneFinger) {
    // Moving the mouse with no button held shifts the pointer but creates no finger.
    input_->FeedMouseMove({40, 80});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), glm::vec2(40, 80));
    input_->FeedMouseButton(0, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(40, 80));
    // The finger follows the pointer while the button is held: (60, 90) minus (40, 80) gives (20,
    // 10).
    input_->FeedMouseMove({60, 90});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, 10));
    EXPECT_TRUE(Input::GetMouseButton(0));
    input_->FeedMouseButton(0, false);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // The right button is no finger.
    input_->FeedMouseButton(1, true);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(InputTest, LosingFocusLetsGoOfEverything) {
    // The mouse is pressed before the finger touches, so its touch takes index 0 and the real one
    // index 1.
    input_->FeedMouseButton(0, true);
    input_->FeedTouchDown(5, {10, 10});
    input_->FeedKeyDown(KeyCode::LeftArrow);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input_->HandleSdlEvent(e);
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
    // Both touches are still listed, because each gets a frame with its final phase. Keys and
    // buttons, in contrast, already read as released.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);     // the mouse finger
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);  // a real finger
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// A quick tap and a second finger between two frames (a slow frame on a phone): the second finger
// gets its own id and is followed to its end instead of being taken for the tapping one.
TEST_F(InputTest, SecondFingerAfterAQuickTapInOneFrameKeepsItsOwnTouch) {
    // Builds a finger event with a fixed height and passes it straight to the handler, so neither
    // a window nor SDL's queue is involved.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = 0.5f;
        input_->HandleSdlEvent(e);
    };
    finger(SDL_FINGERDOWN, 11, 0.1f);
    finger(SDL_FINGERUP, 11, 0.1f);
    finger(SDL_FINGERDOWN, 22, 0.9f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // The test does not expect SDL's 22 here, only that the id differs from the tap's and stays
    // the same until the end.
    const int second = Input::GetTouch(1).fingerId;
    EXPECT_NE(Input::GetTouch(0).fingerId, second);
    // The tap's delayed Ended comes out now and must not end the second finger, which is still
    // down.
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    finger(SDL_FINGERUP, 22, 0.9f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, second);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// Focus lost in the frame a finger lifted: the next finger with that id is not cancelled for it.
TEST_F(InputTest, LosingFocusAfterALiftLeavesTheNextFingerAlone) {
    input_->FeedTouchDown(0, {10, 10});
    Frame();
    input_->FeedTouchUp(0, {10, 10});
    Frame();
    ASSERT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The lift has already been reported but the touch is still listed. A cancel queued for id 0
    // at this point would hit the finger that lands next with the same id.
    input_->ReleaseAll();
    input_->FeedTouchDown(0, {50, 50});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // A leftover cancel could stay hidden behind Began, so one more frame is needed to show that
    // the finger lives on.
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

// Uses a bare engine rather than the fixture, which would install an input system; the static
// calls must cope without one.
TEST(InputWithoutSystem, ReadsAsNothingPressed) {
    Engine engine{EngineConfig{}};
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetButtonDown("Cancel"));
    EXPECT_FALSE(Input::anyKeyDown());
}

// SDL events take the same path: finger coordinates are normalised to the window, positions come
// out in pixels from the bottom left; the window's close request asks the engine to quit.
TEST_F(InputTest, SdlFingerKeyAndQuitEvents) {
    auto window = Window::CreateHidden(540, 960);
    if (!window) GTEST_SKIP() << "no SDL video";
    // From here on Frame() also takes events from SDL's queue, which is where this test puts them.
    input_->SetPollSdl(true);
    // Creating a window can queue events of its own; they are dropped so that only the pushed ones
    // are read.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 1234;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;  // a quarter down from the top
    e.tfinger.windowID = window->windowId();
    // SDL_PushEvent returns 1 on success, 0 if a filter dropped the event and a negative value on
    // error, so only 1 will do.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    // SDL's code for the Back key of a phone, which has to end up as Cancel just like Escape.
    k.key.keysym.sym = SDLK_AC_BACK;
    k.key.windowID = window->windowId();
    SDL_PushEvent(&k);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Half of the 540 pixel width is 270. Vertically, 0.25 from the top leaves 0.75 of 960 below
    // it, which is 720 from the bottom.
    EXPECT_NEAR(Input::GetTouch(0).position.x, 270.0f, 0.5f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 720.0f, 0.5f);
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));

    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    Frame();
    // Quitting is a request recorded as a flag: the frame returns normally and the engine can
    // still be queried.
    EXPECT_TRUE(engine_->quitRequested());
}

}  // namespace
}  // namespace engine
