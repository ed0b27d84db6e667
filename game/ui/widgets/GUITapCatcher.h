#pragma once
// GUITapCatcher: a button that fires when the finger goes down on it, not when it lifts. It needs
// a raycast-target graphic on its object to receive the press.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"

namespace game {

class GUITapCatcher : public engine::Component, public engine::ui::IPointerDownHandler {
public:
    engine::Event<> buttonClickEvent;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
};

}  // namespace game
