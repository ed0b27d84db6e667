#pragma once
// Input: touches, the pointer, keys and named buttons, read through static accessors that refer to
// the current Engine's InputSystem (engine/input/InputSystem.h). With no input system installed
// every query reads as "nothing pressed".
//
// Positions are pixels of the drawable with the origin at the bottom left. State changes once per
// frame, in the input phase: a key pressed between two frames reads GetKeyDown in exactly one frame.

#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // pixels from the bottom left
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

// Key codes, numbered as SDL numbers its key codes (checked against SDL in InputSystem.cpp).
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = '0',
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1 = (58 | (1 << 30)),
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightArrow = (79 | (1 << 30)),
    LeftArrow = (80 | (1 << 30)),
    DownArrow = (81 | (1 << 30)),
    UpArrow = (82 | (1 << 30)),
    LeftShift = (225 | (1 << 30)),
    // The phone's back key (Android), also the browser "back" key on desktop keyboards.
    Back = (270 | (1 << 30)),
};

class Input {
public:
    // Touches of this frame, in the order their fingers went down. A touch that ended this frame is
    // still listed (phase Ended or Canceled) and is gone in the next frame.
    static int touchCount();
    // The i-th touch; a default touch (logged) when i is out of range.
    static Touch GetTouch(int index);
    // The single pointer: the mouse on desktop, the first touch on a phone. Pixels from bottom left.
    static glm::vec2 mousePosition();

    static bool GetKey(KeyCode key);      // held
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    // A key or mouse button went down this frame.
    static bool anyKeyDown();
    static bool anyKey();

    // Named buttons: "Cancel" (Escape and the back key), "Submit" (Return and Space). An unknown
    // name reads false and is logged once.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // Mouse buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
};

}  // namespace engine
