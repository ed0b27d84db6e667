/*
 * Turns each frame's pointer states into press, drag, release and click events for UI objects.
 * Process matches the states by id with the records kept from earlier frames: a new id goes to
 * Press, a known one to Move, and a lifted or missing one to Release, after which its record is
 * erased. Each record remembers which object took the press and which takes the drag, so later
 * events go there even when the pointer has left it.
 */
#include "engine/ui/EventSystem.h"

#include <glm/glm.hpp>

#include "engine/input/Input.h"

namespace engine::ui {

void InputPointerSource::Poll(std::vector<PointerState>& out) {
    const int n = Input::touchCount();
    for (int i = 0; i < n; ++i) {
        const Touch t = Input::GetTouch(i);
        // Finished touches are passed on with down false, so that Process gets their last position
        // before releasing them.
        out.push_back(
            {t.fingerId, t.position, t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled});
    }
}

void EventSystem::Process(const std::vector<PointerState>& pointers, const Raycaster& raycast) {
    m_processing = true;
    for (const PointerState& p : pointers) {
        auto it = m_pointers.find(p.id);
        if (p.down) {
            if (it == m_pointers.end()) {
                PointerEventData e;
                e.pointerId = p.id;
                e.position = e.pressPosition = p.position;
                it = m_pointers.emplace(p.id, e).first;
                Press(it->second, raycast);
            } else {
                Move(it->second, p.position, raycast);
            }
        } else if (it != m_pointers.end()) {
            Move(it->second, p.position, raycast);
            Release(it->second, raycast);
            m_pointers.erase(p.id);
        }
    }
    // Pointers that vanished without an "up" (a finger list that dropped them) end where they were.
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        bool seen = false;
        for (const PointerState& p : pointers) seen = seen || p.id == it->first;
        if (!seen) {
            Release(it->second, raycast);
            it = m_pointers.erase(it);
        } else {
            ++it;
        }
    }
    m_processing = false;
    if (m_resetRequested) Reset();
}

void EventSystem::Press(PointerEventData& e, const Raycaster& raycast) {
    e.delta = glm::vec2(0.0f);
    e.hit = raycast(e.position);
    SceneObject* hit = e.hit.Get();
    e.eligibleForClick = true;
    e.dragging = false;
    SceneObject* pressed = nullptr;
    // The nearest ancestor with a down handler wins; without one, the nearest click handler takes
    // the press so that a plain button can still be clicked.
    for (SceneObject* o = hit; o && !pressed; o = o->parentObject())
        if (ExecuteEvent<IPointerDownHandler>(o, [&](IPointerDownHandler& h) { h.OnPointerDown(e); }))
            pressed = o;
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
    e.pointerPress = pressed;
    e.pointerDrag = GetEventHandler<IDragHandler>(hit);
    if (e.pointerDrag)
        ExecuteEvent<IInitializePotentialDragHandler>(
            e.pointerDrag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::Move(PointerEventData& e, glm::vec2 position, const Raycaster& raycast) {
    e.delta = position - e.position;
    e.position = position;
    // A still pointer is skipped unless a drag could yet begin, since a threshold of 0 is met
    // without movement.
    if (e.delta == glm::vec2(0.0f) && !(!e.dragging && e.pointerDrag)) return;
    e.hit = raycast(position);
    // Distance counts from the press point, not per frame: with threshold 10, steps of 4 pixels in
    // one direction start the drag on the third, at 12.
    if (e.pointerDrag && !e.dragging && glm::length(position - e.pressPosition) >= dragThreshold) {
        ExecuteEvent<IBeginDragHandler>(e.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
        // The drag takes over: the pressed object (a button inside a scroll area) lets go, unclicked.
        if (e.pointerPress && e.pointerPress != e.pointerDrag) {
            ExecuteEvent<IPointerUpHandler>(e.pointerPress.Get(),
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.pointerPress = nullptr;
        }
        e.eligibleForClick = false;
    }
    if (e.dragging && e.pointerDrag && e.delta != glm::vec2(0.0f))
        ExecuteEvent<IDragHandler>(e.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(PointerEventData& e, const Raycaster& raycast) {
    e.hit = raycast(e.position);
    if (SceneObject* pressed = e.pointerPress.Get()) {
        ExecuteEvent<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // The hit is resolved to its click handler, so releasing over a button's label still
        // counts as the button.
        SceneObject* clickTarget = GetEventHandler<IPointerClickHandler>(e.hit.Get());
        // pointerPress is tested again because the up handler may have destroyed the object.
        if (e.eligibleForClick && clickTarget == pressed && e.pointerPress)
            ExecuteEvent<IPointerClickHandler>(pressed,
                                               [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (e.dragging && e.pointerDrag)
        ExecuteEvent<IEndDragHandler>(e.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.pointerPress = nullptr;
    e.pointerDrag = nullptr;
}

// Clearing the map during delivery would leave handlers with dangling references, so it waits for
// the end of Process.
void EventSystem::Reset() {
    if (m_processing) {
        m_resetRequested = true;
        return;
    }
    m_resetRequested = false;
    m_pointers.clear();
}

bool EventSystem::IsPointerDown(int id) const {
    return m_pointers.count(id) > 0;
}

// Counts presses that some handler took, wherever the pointer is now; one on a graphic without
// handlers does not count.
bool EventSystem::IsPointerOverUi() const {
    for (auto& [id, e] : m_pointers)
        if (e.pointerPress || e.pointerDrag) return true;
    return false;
}

}  // namespace engine::ui
