/*
 * Connects the profile's two money events to the counters while the component is enabled. Events
 * set a target to count towards, whereas enabling sets the current value directly; disabling drops
 * both subscriptions.
 */
#include "game/ui/TopSubPanel.h"

#include "game/profile/UserDataController.h"
#include "game/ui/GUIManager.h"
#include "game/ui/SettingsPanel.h"

DI_REGISTER_DEPENDENCIES(game::TopSubPanel);

namespace game {

void TopSubPanel::OnEnable() {
    // Injection has to come first, because the next line reads gdManager. Without a manager or
    // profile nothing is subscribed and the counters stay as they are.
    DI::DependencyInjector::MakeDependenciesInjected(this);
    UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr;
    if (!profile) return;
    engine::Ref<TopSubPanel> self(this);
    // The balance is read from the profile: the event's value may already be stale when a listener
    // before this one changed it again.
    profile->onSoftMoneyChanged.AddUnique(this, [self, profile](int) {
        if (self && self->softMoneyText)
            self->softMoneyText->SetTargetValue(static_cast<float>(profile->softMoney()));
    });
    profile->onHardMoneyChanged.AddUnique(this, [self, profile](int) {
        if (self && self->hardMoneyText)
            self->hardMoneyText->SetTargetValue(static_cast<float>(profile->hardMoney()));
    });
    if (softMoneyText) softMoneyText->SetCurrentValue(static_cast<float>(profile->softMoney()));
    if (hardMoneyText) hardMoneyText->SetCurrentValue(static_cast<float>(profile->hardMoney()));
}

void TopSubPanel::OnDisable() {
    UserDataController* profile = gdManager ? gdManager->userDataController() : nullptr;
    if (!profile) return;
    // Both handlers were added with this as their owner, so the owner is enough to remove them.
    profile->onSoftMoneyChanged.Remove(this);
    profile->onHardMoneyChanged.Remove(this);
}

void TopSubPanel::OnSettingsButtonClick() {
    if (guiManager) guiManager->Show<SettingsPanel>();
}

}  // namespace game
