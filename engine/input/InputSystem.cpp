/*
 * Turns a queue of input events into the touches, keys and buttons of one frame. SDL events and
 * Feed calls append to m_queue; OnInput first ages the previous frame's state, then polls SDL if
 * enabled and hands the queued events to Apply in order. Apply refuses an event that would hide a
 * change already made this frame, such as a key-up right after its key-down, and OnInput keeps it
 * for the next frame. The held left mouse button also owns an entry in the touch list, linked
 * through m_mouseFingerId.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <string>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Systems.h"

namespace engine {

// HandleSdlEvent casts SDL key symbols straight to KeyCode, so a mismatch would silently turn one
// key into another. Z, Alpha9 and F12 end runs that count up from A, Alpha0 and F1, so checking
// the last value also checks the length of the run.
static_assert(static_cast<int>(KeyCode::Escape) == SDLK_ESCAPE);
static_assert(static_cast<int>(KeyCode::Return) == SDLK_RETURN);
static_assert(static_cast<int>(KeyCode::Space) == SDLK_SPACE);
static_assert(static_cast<int>(KeyCode::Z) == SDLK_z);
static_assert(static_cast<int>(KeyCode::Alpha9) == SDLK_9);
static_assert(static_cast<int>(KeyCode::F12) == SDLK_F12);
static_assert(static_cast<int>(KeyCode::LeftArrow) == SDLK_LEFT);
static_assert(static_cast<int>(KeyCode::UpArrow) == SDLK_UP);
static_assert(static_cast<int>(KeyCode::LeftShift) == SDLK_LSHIFT);
static_assert(static_cast<int>(KeyCode::Back) == SDLK_AC_BACK);

InputSystem& InputSystem::Install(Engine& engine, bool pollSdl) {
    InputSystem& input = InstallSystem<InputSystem>(engine, pollSdl);
    if (input.m_pollSdl != pollSdl)
        log::Warning(std::string("The input system is already installed ") +
                     (input.m_pollSdl ? "polling SDL" : "without polling SDL") +
                     "; it stays so (SetPollSdl changes it)");
    return input;
}

InputSystem* InputSystem::Current() {
    return CurrentSystem<InputSystem>();
}

void InputSystem::OnInput() {
    // Touches that ended last frame are gone; the rest are stationary until an event moves them.
    std::erase_if(m_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    // Down and up last one frame. They must be empty before Apply runs, since it reads them to
    // decide what waits: a key-up held back last frame passes now because its key has left
    // m_keysDown.
    m_keysDown.clear();
    m_keysUp.clear();
    m_mouseDown = m_mouseUp = 0;

    // Polled before the queue is drained, so SDL events count for this frame, behind anything
    // deferred or fed earlier.
    if (m_pollSdl) PollSdl();

    // Deferred events are kept apart until the loop ends. Put straight back into m_queue they
    // would be popped and refused again without end, since what blocks them clears only at the
    // next OnInput.
    std::deque<Event> deferred;
    while (!m_queue.empty()) {
        Event e = m_queue.front();
        m_queue.pop_front();
        if (!Apply(e)) deferred.push_back(e);
    }
    m_queue = std::move(deferred);

    // On a phone the single pointer is the first touch.
    if (!m_touches.empty() && m_touches.front().fingerId != m_mouseFingerId)
        m_mousePosition = m_touches.front().position;
}

// Skips touches that have ended, so a listed but finished touch is not revived. The pointer goes
// into m_touches and is good only until that vector is changed.
Touch* InputSystem::FindTouch(int fingerId) {
    for (Touch& t : m_touches)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

// Counts up from 0, so with ids 0 and 2 in use the result is 1. Only finitely many ids can be in
// use, so the loop ends.
int InputSystem::AllocateFingerId() const {
    // The smallest id not used by a live touch, a held finger or one still in the queue: a finger
    // that went down and up since the last frame keeps its id until its touch has ended, so a second
    // finger landing in the same frame gets another one.
    for (int id = 0;; ++id) {
        bool used =
            std::any_of(m_touches.begin(), m_touches.end(), [&](const Touch& t) { return t.fingerId == id; });
        if (!used)
            used = std::any_of(m_sdlFingers.begin(), m_sdlFingers.end(),
                               [&](auto& p) { return p.second == id; });
        if (!used)
            used = std::any_of(m_queue.begin(), m_queue.end(), [&](const Event& e) {
                return e.id == id && (e.kind == Kind::TouchDown || e.kind == Kind::TouchMove ||
                                      e.kind == Kind::TouchUp || e.kind == Kind::TouchCancel);
            });
        if (!used) used = id == m_mouseFingerId;
        if (!used) return id;
    }
}

// True means the event is finished with, whether it was applied or dropped as meaningless.
bool InputSystem::Apply(const Event& e) {
    switch (e.kind) {
        case Kind::TouchDown: {
            if (Touch* t = FindTouch(e.id)) {  // a repeated down is a move
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                return true;
            }
            // An id still listed as ended this frame comes back next frame.
            for (const Touch& t : m_touches)
                if (t.fingerId == e.id) return false;
            // Appending keeps the oldest finger at the front, which OnInput uses as the pointer
            // position.
            m_touches.push_back(Touch{e.id, e.position, glm::vec2(0.0f), TouchPhase::Began});
            return true;
        }
        case Kind::TouchMove: {
            Touch* t = FindTouch(e.id);
            if (!t) return true;  // a move of an unknown finger is dropped
            // Movement adds up over the frame: moves from x = 100 to 110 and then 125 give a delta
            // of 10 + 15 = 25.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            // A finger that lands and moves in one frame stays Began, so its start is not missed.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return true;
        }
        // A tap queued whole takes three frames: Began while the up waits, then Stationary turned
        // to Ended as the up is applied, then removed from the list.
        case Kind::TouchUp:
        case Kind::TouchCancel: {
            Touch* t = FindTouch(e.id);
            if (!t) {
                // The down may still be waiting in the queue behind an ended touch of the same id.
                return std::none_of(
                           m_queue.begin(), m_queue.end(),
                           [&](const Event& q) { return q.kind == Kind::TouchDown && q.id == e.id; }) &&
                       std::none_of(m_touches.begin(), m_touches.end(),
                                    [&](const Touch& x) { return x.fingerId == e.id; });
            }
            if (t->phase == TouchPhase::Began) return false;  // keep the tap visible for one frame
            if (e.kind == Kind::TouchUp) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
            } else {
                // A cancel carries no position, so the touch keeps its last one instead of jumping
                // to the origin.
                t->phase = TouchPhase::Canceled;
            }
            return true;
        }
        case Kind::KeyDown: {
            auto k = static_cast<KeyCode>(e.id);
            if (m_keysUp.count(k)) return false;  // released and pressed again this frame
            // A down for a key already held inserts nothing and so does not count as a new press.
            if (m_keysHeld.insert(k).second) m_keysDown.insert(k);
            return true;
        }
        case Kind::KeyUp: {
            auto k = static_cast<KeyCode>(e.id);
            // A release of a key that is not held is dropped, for example the real key-up that
            // arrives after ReleaseAll already let go of it.
            if (!m_keysHeld.count(k)) return true;
            if (m_keysDown.count(k)) return false;  // seen down for at least one frame
            m_keysHeld.erase(k);
            m_keysUp.insert(k);
            return true;
        }
        case Kind::MouseMove:
            m_mousePosition = e.position;
            // While the left button is held, its finger follows the mouse.
            if (m_mouseFingerId >= 0) {
                if (Touch* t = FindTouch(m_mouseFingerId)) {
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
            }
            return true;
        case Kind::MouseButton: {
            // Also keeps the shift below in range; button 2 gives the mask 1 << 2 = 4.
            if (!ValidButton(e.id)) return true;
            const unsigned bit = 1u << e.id;
            if (e.down) {
                // Same rule as for keys: a press waits if the button went up this frame, and below
                // a release waits if it went down this frame.
                if (m_mouseUp & bit) return false;
                if (m_mouseHeld & bit) return true;
                m_mouseHeld |= bit;
                m_mouseDown |= bit;
                if (e.id == 0) {
                    // The held left button is one finger.
                    for (const Touch& t : m_touches)
                        if (t.fingerId == m_mouseFingerId) return true;
                    // The button event has no position, so the finger starts at m_mousePosition;
                    // HandleSdlEvent queues a move just before the button for this reason.
                    m_mouseFingerId = AllocateFingerId();
                    m_touches.push_back(
                        Touch{m_mouseFingerId, m_mousePosition, glm::vec2(0.0f), TouchPhase::Began});
                }
            } else {
                if (!(m_mouseHeld & bit)) return true;
                if (m_mouseDown & bit) return false;
                m_mouseHeld &= ~bit;
                m_mouseUp |= bit;
                if (e.id == 0 && m_mouseFingerId >= 0) {
                    // The finger has had its Began frame by now, because the check on m_mouseDown
                    // held the release back until then.
                    if (Touch* t = FindTouch(m_mouseFingerId)) t->phase = TouchPhase::Ended;
                    // Only the link is dropped; the ended touch stays listed this frame, which
                    // keeps its id from being handed out again meanwhile.
                    m_mouseFingerId = -1;
                }
            }
            return true;
        }
    }
    return true;
}

bool InputSystem::anyKeyDown() const {
    return !m_keysDown.empty() || m_mouseDown != 0;
}

void InputSystem::FeedTouchDown(int fingerId, glm::vec2 position) {
    m_queue.push_back({Kind::TouchDown, fingerId, position, true});
}
void InputSystem::FeedTouchMove(int fingerId, glm::vec2 position) {
    m_queue.push_back({Kind::TouchMove, fingerId, position, false});
}
void InputSystem::FeedTouchUp(int fingerId, glm::vec2 position) {
    m_queue.push_back({Kind::TouchUp, fingerId, position, false});
}
void InputSystem::FeedTouchCancel(int fingerId) {
    m_queue.push_back({Kind::TouchCancel, fingerId, {}, false});
}
void InputSystem::FeedKeyDown(KeyCode key) {
    m_queue.push_back({Kind::KeyDown, static_cast<int>(key), {}, true});
}
void InputSystem::FeedKeyUp(KeyCode key) {
    m_queue.push_back({Kind::KeyUp, static_cast<int>(key), {}, false});
}
void InputSystem::FeedKeyPress(KeyCode key) {
    // Both events enter the queue together; Apply is what holds the up back until the key has been
    // seen down.
    FeedKeyDown(key);
    FeedKeyUp(key);
}
void InputSystem::FeedMouseMove(glm::vec2 position) {
    m_queue.push_back({Kind::MouseMove, 0, position, false});
}
void InputSystem::FeedMouseButton(int button, bool down) {
    m_queue.push_back({Kind::MouseButton, button, {}, down});
}

namespace {

// Window coordinates (origin top left, screen units) to drawable pixels from the bottom left.
glm::vec2 WindowToPixels(Uint32 windowId, float x, float y, bool normalised) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    // An event may name no existing window; the window of the current GL context is used then.
    // With neither, the sizes stay 1 and the scale is 1.
    if (!w) w = SDL_GL_GetCurrentWindow();
    int ww = 1, wh = 1, dw = 1, dh = 1;
    if (w) {
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
    }
    // Avoids dividing by zero below.
    if (ww <= 0 || wh <= 0) ww = wh = 1;
    // Fingers come as fractions of the window: (0.25, 0.25) on a 1600 x 1200 drawable gives (400,
    // 900).
    if (normalised) return {x * static_cast<float>(dw), (1.0f - y) * static_cast<float>(dh)};
    // Drawable and window sizes differ on high-density screens: with an 800 x 600 window and a
    // 1600 x 1200 drawable, (100, 50) becomes (200, 1100).
    const float sx = static_cast<float>(dw) / static_cast<float>(ww);
    const float sy = static_cast<float>(dh) / static_cast<float>(wh);
    return {x * sx, (static_cast<float>(wh) - y) * sy};
}

}  // namespace

// Only queues the releases, so state changes when OnInput drains the queue. When the focus loss is
// found while polling, that is later in the same OnInput.
void InputSystem::ReleaseAll() {
    // Releases for buttons that are not held are dropped by Apply. Button 0 also ends the mouse's
    // finger, which is why the touch loop below skips it.
    for (int b = 0; b < 3; ++b) FeedMouseButton(b, false);
    for (KeyCode k : m_keysHeld) FeedKeyUp(k);
    // Touches that already ended this frame are left alone: a cancel for them would wait in the
    // queue and end the next finger that takes the same id.
    for (const Touch& t : m_touches)
        if (t.fingerId != m_mouseFingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            FeedTouchCancel(t.fingerId);
    // Later motion or up events from these fingers find no entry and are ignored; a new down gets
    // an id afresh.
    m_sdlFingers.clear();
}

void InputSystem::PollSdl() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleSdlEvent(event);
}

void InputSystem::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            if (Engine* e = Engine::Current()) e->RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            // A window that loses focus gets no button-up for a button held at that moment: let
            // go of everything so no finger or key stays down for ever.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is not a new press. After ReleaseAll a repeat would otherwise press a
            // key again that is still physically down.
            if (!event.key.repeat) FeedKeyDown(static_cast<KeyCode>(event.key.keysym.sym));
            break;
        case SDL_KEYUP:
            FeedKeyUp(static_cast<KeyCode>(event.key.keysym.sym));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;  // already seen as a finger
            FeedMouseMove(WindowToPixels(event.motion.windowID, static_cast<float>(event.motion.x),
                                         static_cast<float>(event.motion.y), false));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can report a finger as a mouse too; accepting both would make two touches of one
            // finger.
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            int button = -1;
            if (event.button.button == SDL_BUTTON_LEFT) button = 0;
            if (event.button.button == SDL_BUTTON_RIGHT) button = 1;
            if (event.button.button == SDL_BUTTON_MIDDLE) button = 2;
            // Other buttons, such as side buttons, are ignored.
            if (button < 0) break;
            FeedMouseMove(WindowToPixels(event.button.windowID, static_cast<float>(event.button.x),
                                         static_cast<float>(event.button.y), false));
            FeedMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse is handled above
            const glm::vec2 p =
                WindowToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y, true);
            const auto sdlId = static_cast<std::int64_t>(event.tfinger.fingerId);
            auto it = m_sdlFingers.find(sdlId);
            if (event.type == SDL_FINGERDOWN) {
                // The id is fixed at the first down and kept in the map, so the finger's later
                // events reach the same touch.
                if (it == m_sdlFingers.end()) it = m_sdlFingers.emplace(sdlId, AllocateFingerId()).first;
                FeedTouchDown(it->second, p);
            } else if (it != m_sdlFingers.end()) {
                if (event.type == SDL_FINGERMOTION) {
                    FeedTouchMove(it->second, p);
                } else {
                    FeedTouchUp(it->second, p);
                    // Erased while the up is still queued; AllocateFingerId also looks at the
                    // queue and the touch list, so the id stays taken until the touch is gone.
                    m_sdlFingers.erase(it);
                }
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
