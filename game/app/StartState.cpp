#include "game/app/StartState.h"

#include "game/app/DependencyInjector.h"
#include "game/app/StateRegistry.h"

namespace game {

ZR_REGISTER_STATE(StartState);

void StartState::OnInit() {
    BaseState::OnInit();
    DI::DependencyInjector::MakeDependenciesInjected(this);
}

}  // namespace game
