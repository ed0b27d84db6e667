/*
 * Supplies the defaults that application states share: finding the parent state through the
 * transform tree, logging transitions and injecting dependencies on enabling. Which state is
 * current is read from States, not kept here.
 */
#include "game/app/BaseState.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/app/DependencyInjector.h"
#include "game/app/StateRegistry.h"
#include "game/app/States.h"

namespace game {

ZR_REGISTER_STATE(RootState);

BaseState* BaseState::parent() const {
    engine::Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<BaseState>() : nullptr;
}

bool BaseState::isCurrent() const {
    return States::current() == this;
}

std::string BaseState::ToString() const {
    std::string n = name();
    // Cuts at the first occurrence of the tag, so whatever follows it in the name is dropped too.
    if (auto pos = n.find(States::CURRENT_TAGNAME); pos != std::string::npos) n.resize(pos);
    return engine::Format("{0} ({1})", n, ClassNameOf(typeid(*this)));
}

void BaseState::OnEnter() {
    LogState(this, "ENTER");
}
void BaseState::OnExit() {
    LogState(this, "EXIT");
}
void BaseState::OnPaused() {
    LogState(this, "PAUSED");
}
void BaseState::OnResume() {
    LogState(this, "RESUME");
}

void BaseState::OnEnable() {
    // The injector goes by the run-time class, so a derived state's fields are filled from here,
    // provided its list is already registered.
    DI::DependencyInjector::MakeDependenciesInjected(this);
}

void BaseState::LogState(const BaseState* state, const std::string& message) {
    if (!States::IsLoggingEnabled()) return;
    engine::log::Info("[States] \t" + engine::Format("{0}: {1}", message, state ? state->ToString() : ""));
}

void RootState::OnUpdate() {
    throw StateMachineError("Root not allowed to be current!");
}

}  // namespace game
