/*
 * Passes each press straight on to buttonClickEvent, without the pointer's data.
 */
#include "game/ui/widgets/GUITapCatcher.h"

namespace game {

void GUITapCatcher::OnPointerDown(engine::ui::PointerEventData&) {
    buttonClickEvent.Invoke();
}

}  // namespace game
