#pragma once
// MessagePanel: a message with a header and an OK button, for texts that are already localized
// (template "GUI/Panels/MessagePanel"). The OK button and the back key both close it and run the
// callback once.

#include <string>

#include "engine/ui/Text.h"
#include "game/app/Action.h"
#include "game/ui/BaseGUIPanel.h"

namespace game {

class MessagePanel : public BaseGUIPanel {
public:
    // Settings (set in the template).
    engine::Ref<engine::ui::Text> headerText;
    engine::Ref<engine::ui::Text> messageText;

    // Run once when the panel is closed.
    Action callback;

    // Gets the panel through GUIManager, shows it and sets the message. Does not bring it to the front.
    static MessagePanel* Show(const std::string& header, const std::string& messgae, Action callback);
    using BaseGUIPanel::Show;

    // Both texts as given; the callback is kept for the close.
    void SetMessage(const std::string& header, const std::string& messgae, Action newCallback);

    void OnOkButtonClick();
    void OnGlobalBackButtonClick() override;

private:
    void Close();
};

}  // namespace game
