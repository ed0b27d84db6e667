#pragma once
// Pointer events for the UI. Components receive them by implementing the handler interfaces below;
// an event goes to every enabled handler component on the nearest object, from the hit object up
// through its ancestors, that has one. So a scroll area and a helper on the same object both get
// the drag events, and a button inside a scroll area gets the press while the area gets the drag.
//
// Per pointer: down -> (drag begin once it moved DRAG_THRESHOLD pixels, then drag every move)
// -> up -> click when it is released over the object that took the press and no drag began
// elsewhere. A press that starts on one button and ends on another clicks neither.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Guard.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine::ui {

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};       // screen pixels, origin bottom left
    glm::vec2 delta{0.0f};          // since the previous event of this pointer
    glm::vec2 pressPosition{0.0f};  // where it went down
    Ref<SceneObject> hit;           // the topmost UI object under the pointer now
    Ref<SceneObject> pointerPress;  // the object that took the press (down handler or click handler)
    Ref<SceneObject> pointerDrag;   // the object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// When a press lands on a drag handler, before any movement (a scroll area stops its glide).
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Calls `fn` on every enabled handler of type T on `object`; true when there was one.
template <class T, class F>
bool ExecuteEvent(SceneObject* object, F&& fn) {
    if (!object || !object->activeInHierarchy()) return false;
    std::vector<T*> handlers;
    for (auto& c : object->components()) {
        if (c->IsDestroyRequested() || !c->enabled()) continue;
        if (auto* h = dynamic_cast<T*>(c.get())) handlers.push_back(h);
    }
    Ref<SceneObject> alive(object);
    for (T* h : handlers) {
        if (!alive) break;
        GuardedCall("a pointer event handler", dynamic_cast<const Component*>(h), [&] { fn(*h); });
    }
    return !handlers.empty();
}

// The nearest object, from `object` up through its ancestors, with an enabled handler of type T.
template <class T>
SceneObject* GetEventHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->parentObject()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (!c->IsDestroyRequested() && c->enabled() && dynamic_cast<T*>(c.get())) return o;
    }
    return nullptr;
}

// One pointer's state for a frame: a finger or the mouse with its left button.
struct PointerState {
    int id = 0;
    glm::vec2 position{0.0f};  // screen pixels, origin bottom left
    bool down = false;
};

// Where pointers come from: the engine's touch input by default, or a test's script.
class IPointerSource {
public:
    virtual ~IPointerSource() = default;
    virtual void Poll(std::vector<PointerState>& out) = 0;
};

// Reads engine::Input's touches (on desktop the held left mouse button is a touch).
class InputPointerSource final : public IPointerSource {
public:
    void Poll(std::vector<PointerState>& out) override;
};

class EventSystem {
public:
    // Movement in screen pixels after which a press becomes a drag.
    float dragThreshold = 10.0f;

    using Raycaster = std::function<SceneObject*(glm::vec2)>;
    // Delivers the events of one frame's pointer states; pointers missing from `pointers` that were
    // down count as released where they were last seen.
    void Process(const std::vector<PointerState>& pointers, const Raycaster& raycast);
    // Ends every press (without clicks), e.g. when the UI is torn down. Called from a handler while
    // events are being delivered, it takes effect once this frame's delivery is over.
    void Reset();
    bool IsPointerDown(int id) const;
    // True while any pointer pressed over a UI object is held (the game's touch steering can skip it).
    bool IsPointerOverUi() const;

private:
    void Press(PointerEventData& e, const Raycaster& raycast);
    void Move(PointerEventData& e, glm::vec2 position, const Raycaster& raycast);
    void Release(PointerEventData& e, const Raycaster& raycast);

    std::map<int, PointerEventData> m_pointers;
    bool m_processing = false;      // inside Process: handlers hold references into m_pointers
    bool m_resetRequested = false;  // Reset was called by a handler
};

}  // namespace engine::ui
