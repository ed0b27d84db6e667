/*
 * Shows a message and runs its callback once on closing: Show finds the panel and stores the
 * callback, and both ways of closing meet in Close.
 */
#include "game/ui/MessagePanel.h"

#include "game/app/DependencyInjector.h"
#include "game/services/UtilsCommon.h"
#include "game/ui/GUIManager.h"

namespace game {

MessagePanel* MessagePanel::Show(const std::string& header, const std::string& messgae, Action callback) {
    auto* gui = DI::DependencyInjector::Resolve<GUIManager>();
    MessagePanel* panel = gui ? gui->GetPanel<MessagePanel>() : nullptr;
    // With no manager or panel the callback is dropped without being run, and the caller gets
    // null.
    if (!panel) return nullptr;
    panel->Show();
    panel->SetMessage(header, messgae, std::move(callback));
    return panel;
}

void MessagePanel::SetMessage(const std::string& header, const std::string& messgae, Action newCallback) {
    if (headerText) headerText->SetText(header);
    if (messageText) messageText->SetText(messgae);
    callback = std::move(newCallback);
}

void MessagePanel::OnOkButtonClick() {
    Close();
}

void MessagePanel::OnGlobalBackButtonClick() {
    Close();
}

void MessagePanel::Close() {
    Hide();
    // Cleared before it runs, so a callback that opens another message keeps that one's callback.
    Action run = std::move(callback);
    // A moved-from object need not be empty, so it is cleared explicitly; a second Close then has
    // no old callback to repeat.
    callback = nullptr;
    UtilsCommon::SafeCall(run);
}

}  // namespace game
