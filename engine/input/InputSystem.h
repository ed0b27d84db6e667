#pragma once
// InputSystem: the frame's input state. In the input phase it applies every input event queued
// since the previous frame, whether it came from SDL (finger, mouse, keyboard) or was fed by a test
// or the autopilot, so both take the same path.
//
//   auto& input = InputSystem::Install(engine, /*pollSdl=*/true);   // once per Engine
//   input.FeedTouchDown(0, {270, 100}); clock->Advance(1/60.); engine.RunFrame();
//   // now Input::touchCount() == 1 and Input::GetTouch(0).phase == TouchPhase::Began
//
// On desktop a held left mouse button is one finger. A finger that goes down and up between two
// frames reads Began in one frame and Ended in the next, so quick taps are never lost.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

union SDL_Event;

namespace engine {

class InputSystem final : public EngineSystem {
public:
    // The engine's input system, made on the first call (engine/core/Systems.h has the rule; a
    // later call that asks for other polling logs a warning and changes nothing). With pollSdl it
    // drains SDL's event queue each frame (needs SDL video); SDL_QUIT then requests the engine to
    // quit.
    static InputSystem& Install(Engine& engine, bool pollSdl);
    // The current engine's input system, or nullptr.
    static InputSystem* Current();

    explicit InputSystem(bool pollSdl) : m_pollSdl(pollSdl) {}
    // Turns draining SDL's event queue on or off from the next input phase.
    void SetPollSdl(bool pollSdl) { m_pollSdl = pollSdl; }

    int order() const override { return -100; }
    void OnInput() override;

    // --- Feeding (takes effect in the next input phase). Positions in pixels from bottom left. ---
    void FeedTouchDown(int fingerId, glm::vec2 position);
    void FeedTouchMove(int fingerId, glm::vec2 position);
    void FeedTouchUp(int fingerId, glm::vec2 position);
    void FeedTouchCancel(int fingerId);
    void FeedKeyDown(KeyCode key);
    void FeedKeyUp(KeyCode key);
    // A short press: down now, up in the frame after.
    void FeedKeyPress(KeyCode key);
    void FeedMouseMove(glm::vec2 position);
    void FeedMouseButton(int button, bool down);

    // Translates one SDL event into the queue (OnInput calls it for every polled event).
    void HandleSdlEvent(const SDL_Event& event);
    // Lets go of every held button, key and finger (fingers are cancelled), as when the window
    // loses focus.
    void ReleaseAll();

    // --- State of this frame (Input's static accessors read these). ---
    const std::vector<Touch>& touches() const { return m_touches; }
    glm::vec2 mousePosition() const { return m_mousePosition; }
    bool key(KeyCode k) const { return m_keysHeld.count(k) > 0; }
    bool keyDown(KeyCode k) const { return m_keysDown.count(k) > 0; }
    bool keyUp(KeyCode k) const { return m_keysUp.count(k) > 0; }
    bool anyKeyDown() const;
    bool anyKey() const { return !m_keysHeld.empty() || m_mouseHeld != 0; }
    bool mouseButton(int b) const { return ValidButton(b) && (m_mouseHeld & (1u << b)); }
    bool mouseButtonDown(int b) const { return ValidButton(b) && (m_mouseDown & (1u << b)); }
    bool mouseButtonUp(int b) const { return ValidButton(b) && (m_mouseUp & (1u << b)); }

private:
    enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, MouseMove, MouseButton };
    struct Event {
        Kind kind;
        int id = 0;  // finger id, key code or mouse button
        glm::vec2 position{0.0f};
        bool down = false;
    };
    static bool ValidButton(int b) { return b >= 0 && b < 3; }
    // Applies one event; false when it must wait for the next frame (an up in the frame of its down).
    bool Apply(const Event& e);
    Touch* FindTouch(int fingerId);
    int AllocateFingerId() const;
    void PollSdl();

    bool m_pollSdl;
    std::deque<Event> m_queue;
    std::vector<Touch> m_touches;
    glm::vec2 m_mousePosition{0.0f};
    std::set<KeyCode> m_keysHeld, m_keysDown, m_keysUp;
    unsigned m_mouseHeld = 0, m_mouseDown = 0, m_mouseUp = 0;
    int m_mouseFingerId = -1;                  // the finger of the held left button
    std::map<std::int64_t, int> m_sdlFingers;  // SDL finger id -> our finger id
};

}  // namespace engine
