#pragma once
// Installing an engine system (input, physics, renderer, UI): the one rule for all of them.
//
// An engine has at most one system of each type. InstallSystem<T> makes the engine's T on the
// first call, keeps it among the engine's services and adds it to the frame; every later call
// returns that same T, untouched (its arguments are not used then). So a system never disappears
// under code that holds it, and "make sure there is one" and "install one" are the same call. The
// system goes with its engine.
//
//   auto& ui = InstallSystem<UiSystem>(engine);     // UiSystem::Install wraps this
//   UiSystem* maybe = FindSystem<UiSystem>(engine);  // nullptr when none was installed

#include <memory>
#include <utility>

#include "engine/core/Engine.h"

namespace engine {

template <class T, class... Args>
T& InstallSystem(Engine& engine, Args&&... args) {
    if (T* existing = engine.services().Get<T>()) return *existing;
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* system = owned.get();
    engine.services().Set<T>(std::move(owned));
    engine.AddSystem(system);
    return *system;
}

// The engine's T, or nullptr.
template <class T>
T* FindSystem(Engine& engine) {
    return engine.services().Get<T>();
}

// The current engine's T, or nullptr (also when no engine exists).
template <class T>
T* CurrentSystem() {
    Engine* e = Engine::Current();
    return e ? FindSystem<T>(*e) : nullptr;
}

}  // namespace engine
