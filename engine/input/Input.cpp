/*
 * Answers input queries by looking up the current InputSystem on each call and reading its state
 * for the frame; nothing but the list of reported button names is stored here. Without an input
 * system, queries fall back to false, zero or a default touch. Named buttons go through
 * NamedButton, which maps a name to two keys and picks held, down or up with a ButtonQuery.
 */
#include "engine/input/Input.h"

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

enum class ButtonQuery { Held, Down, Up };

bool KeyQuery(const InputSystem& s, KeyCode k, ButtonQuery q) {
    switch (q) {
        case ButtonQuery::Held:
            return s.key(k);
        case ButtonQuery::Down:
            return s.keyDown(k);
        case ButtonQuery::Up:
            return s.keyUp(k);
    }
    return false;
}

// Either key satisfies the query on its own, so releasing Return while Space is still held already
// reads as "Submit" going up. The names are case sensitive.
bool NamedButton(std::string_view name, ButtonQuery q) {
    const InputSystem* s = InputSystem::Current();
    if (name == "Cancel") {
        // A known name returns here without an input system, so it is not reported as unknown
        // below.
        if (!s) return false;
        return KeyQuery(*s, KeyCode::Escape, q) || KeyQuery(*s, KeyCode::Back, q);
    }
    if (name == "Submit") {
        if (!s) return false;
        return KeyQuery(*s, KeyCode::Return, q) || KeyQuery(*s, KeyCode::Space, q);
    }
    // Lives as long as the process, so a name is reported once even if engines come and go.
    // insert().second is true only for a name not seen before.
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(name)).second)
        log::Errorf("Input: there is no button named \"{}\"", name);
    return false;
}

}  // namespace

int Input::touchCount() {
    const InputSystem* s = InputSystem::Current();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputSystem* s = InputSystem::Current();
    // The null test comes first because the size test reads through s. touchCount() in the message
    // does its own lookup and gives 0 when there is no system.
    if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) {
        log::Errorf("Input.GetTouch: index {} out of range ({} touches)", index, touchCount());
        return Touch{};
    }
    return s->touches()[static_cast<size_t>(index)];
}

glm::vec2 Input::mousePosition() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->mousePosition() : glm::vec2(0.0f);
}

bool Input::GetKey(KeyCode key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->keyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    const InputSystem* s = InputSystem::Current();
    return s && s->keyUp(key);
}
bool Input::anyKeyDown() {
    const InputSystem* s = InputSystem::Current();
    return s && s->anyKeyDown();
}
bool Input::anyKey() {
    const InputSystem* s = InputSystem::Current();
    return s && s->anyKey();
}

bool Input::GetButton(std::string_view name) {
    return NamedButton(name, ButtonQuery::Held);
}
bool Input::GetButtonDown(std::string_view name) {
    return NamedButton(name, ButtonQuery::Down);
}
bool Input::GetButtonUp(std::string_view name) {
    return NamedButton(name, ButtonQuery::Up);
}

bool Input::GetMouseButton(int button) {
    const InputSystem* s = InputSystem::Current();
    return s && s->mouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = InputSystem::Current();
    return s && s->mouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = InputSystem::Current();
    return s && s->mouseButtonUp(button);
}

}  // namespace engine
