/*
 * Turns one panel into many dialogs by refilling its header, message and button row. Each kind
 * either calls Open with its texts, a lambda that adds its buttons, and its back-key rule, or goes
 * through another kind that does. Open runs the lambda before it returns, which is why the lambdas
 * may capture the arguments by reference, while click handlers outlive the call and hold copies.
 * Messages that need values are formatted beforehand and passed as ready text instead of keys. A
 * click or an accepted back press hides the popup and then runs the matching callback.
 */
#include "game/ui/BasePopupPanel.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "game/app/GDManager.h"
#include "game/locale/ExtensionsCommon.h"
#include "game/locale/LocalizationManager.h"
#include "game/services/UtilsCommon.h"
#include "game/ui/GUIManager.h"

DI_REGISTER_DEPENDENCIES(game::BasePopupPanel);

namespace game {
namespace {

constexpr const char* SOFT_CURRENCY_WORD = "coins";
constexpr const char* HARD_CURRENCY_WORD = "gems";

}  // namespace

// The order matters: old buttons must be cleared before addButtons runs, or the new ones would be
// removed with them, and ShareButtonRow needs the complete new row to work out the widths. Present
// comes last and replaces the previous kind's back-key callback and flag, so nothing of the
// earlier popup's back behaviour remains.
template <class AddButtons>
void BasePopupPanel::Open(const Texts& texts, AddButtons&& addButtons, Action backCallback,
                          bool acceptsBack) {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    // On before the texts are set: a text component wakes up (and shows its key) when its object is
    // first switched on, which would replace a ready text set while the popup was still off.
    gameObject()->SetActive(true);
    SetTexts(texts);
    ClearButtons();
    addButtons();
    ShareButtonRow();
    Present(std::move(backCallback), acceptsBack);
}

void BasePopupPanel::SetTexts(const Texts& texts) {
    if (TextLocalization* header = headerTextLocale.Get()) {
        if (texts.headerIsKey)
            header->SetKey(texts.header);
        else
            header->SetText(texts.header);
    }
    if (TextLocalization* message = messageTextLocale.Get()) {
        if (texts.messageIsKey)
            message->SetKey(texts.message);
        else
            message->SetText(texts.message);
    }
}

void BasePopupPanel::ClearButtons() {
    if (!buttonsParent) return;
    engine::Engine& e = engine::Engine::Get();
    // A copy of the child list, so the loop does not depend on what switching off or destroying
    // does to the live one. Everything under buttonsParent goes, so a permanent decoration cannot
    // be kept there.
    const std::vector<engine::Transform*> old = buttonsParent->children();
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        // Off at once, so this frame's layout and drawing already show only the new row; the
        // objects themselves go at the end of the frame.
        (*it)->gameObject()->SetActive(false);
        e.Destroy((*it)->gameObject());
    }
}

void BasePopupPanel::ShareButtonRow() {
    engine::ui::RectTransform* row =
        buttonsParent ? engine::ui::GetRect(buttonsParent->gameObject()) : nullptr;
    if (!row) return;
    std::vector<engine::ui::RectTransform*> buttons;
    // Buttons destroyed by ClearButtons are still children until the end of the frame. They are
    // already switched off, so the activeSelf test keeps them out of the count.
    for (engine::Transform* child : buttonsParent->children())
        if (child->gameObject()->activeSelf())
            if (auto* rt = engine::ui::GetRect(child->gameObject())) buttons.push_back(rt);
    // Also protects the sum below: size() is unsigned, so size() - 1 would wrap round for an empty
    // row, and the division would be by zero.
    if (buttons.empty()) return;
    const auto* layout = row->gameObject()->GetComponent<engine::ui::HorizontalLayoutGroup>();
    const float spacing = layout ? layout->spacing : 0.0f;
    const float room = row->size().x - (layout ? static_cast<float>(layout->padding.horizontal()) : 0.0f);
    // The equal share left after padding and gaps. A row 640 wide without padding, with spacing 20
    // and three buttons, gives (640 - 40) / 3 = 200: a button 250 wide shrinks to 200, one of 180
    // keeps its width. When gaps and padding exceed the row the share is negative, and the width
    // is held at 0.
    const float each =
        (room - spacing * static_cast<float>(buttons.size() - 1)) / static_cast<float>(buttons.size());
    // Each copy starts at its template's width; a crowded row narrows them all alike.
    for (engine::ui::RectTransform* rt : buttons)
        if (rt->size().x > each)
            rt->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, std::max(each, 0.0f));
}

void BasePopupPanel::Present(Action backCallback, bool acceptsBack) {
    // The button templates are builders, not live objects, so there is nothing to switch off here.
    transform()->SetAsLastSibling();
    onGlobalEcapeButtonClickCallback = std::move(backCallback);
    canReceiveGlobalBackButtonClick = acceptsBack;
}

engine::ui::Button* BasePopupPanel::AddButton(const engine::Template& buttonTemplate,
                                              const std::string& labelKey, Action callback) {
    // Without a buttonsParent the copy goes directly under the popup.
    engine::SceneObject* copy = engine::Resources::InstantiateUnder(
        buttonTemplate, buttonsParent ? buttonsParent.Get() : transform());
    if (!copy) return nullptr;
    if (auto* label = copy->GetComponentInChildren<TextLocalization>(true)) label->SetKey(labelKey);
    engine::log::Info(copy->name());
    auto* button = copy->GetComponent<engine::ui::Button>();
    if (button) {
        // The handler holds a Ref, so a click after the popup is gone skips Hide yet still runs
        // the callback. Hiding comes first because a callback may open the next kind on this same
        // popup; hiding afterwards would close that new dialog. SafeCall skips an empty callback
        // and logs a thrown exception.
        engine::Ref<BasePopupPanel> self(this);
        button->onClick.Add(nullptr, [self, callback] {
            if (self) self->Hide();
            UtilsCommon::SafeCall(callback);
        });
    }
    // ShareButtonRow counts only active children, so the copy must be switched on before Open
    // reaches that step.
    copy->SetActive(true);
    copy->transform()->SetLocalScale(glm::vec3(1.0f));
    return button;
}

// Same order as a button click: the popup is off before the callback runs. With an empty callback
// the key only hides.
void BasePopupPanel::OnGlobalBackButtonClick() {
    Hide();
    UtilsCommon::SafeCall(onGlobalEcapeButtonClickCallback);
}

// The same callback goes to the OK button and the back key, so either way of closing the popup has
// the same effect.
void BasePopupPanel::ShowMessage(const std::string& headerKey, const std::string& messageKey,
                                 Action okCallback) {
    Open(
        {headerKey, true, messageKey, true}, [&] { AddButton(greenButtonGO, "common_ok", okCallback); },
        okCallback, true);
}

void BasePopupPanel::ShowMessageLocalized(const std::string& headerText, const std::string& messageText,
                                          Action okCallback) {
    Open(
        {headerText, false, messageText, false}, [&] { AddButton(greenButtonGO, "common_ok", okCallback); },
        okCallback, true);
}

// Neither button stands for "cancel" here, so the back key runs neither callback.
void BasePopupPanel::ShowMessage(const std::string& headerKey, const std::string& messageKey,
                                 const std::string& button1NameKey, Action button1Callback,
                                 const std::string& button2NameKey, Action button2Callback) {
    Open(
        {headerKey, true, messageKey, true},
        [&] {
            AddButton(greenButtonGO, button1NameKey, button1Callback);
            if (!button2NameKey.empty()) AddButton(greenButtonGO, button2NameKey, button2Callback);
        },
        nullptr, true);
}

void BasePopupPanel::ShowCloseApplicationConfirmation() {
    Open(
        {"dialogs_exit", true, "dialogs_wanna_quit", true},
        [&] {
            engine::Ref<BasePopupPanel> self(this);
            // The click hides the popup before this runs. The manager is read through the Ref at
            // click time, so nothing happens if the popup has gone or has no manager.
            AddButton(greenButtonGO, "dialogs_exit", [self] {
                if (self && self->m_gdManager) self->m_gdManager->CloseApplication();
            });
            AddButton(greenButtonGO, "dialogs_keep_playing", nullptr);
        },
        nullptr, true);
}

void BasePopupPanel::ShowNoVideoAdsMessage(Action okCallback) {
    Open(
        {"dialogs_no_video_ads_header", true, "dialogs_no_video_ads_body", true},
        [&] { AddButton(greenButtonGO, "common_ok", okCallback); }, okCallback, true);
}

void BasePopupPanel::ShowUnlockConfirmation(const std::string& itemName, int unlockCost,
                                            Action cancelCallback, Action okCallback) {
    // The item name and cost are filled in here, so the message goes to Open as finished text,
    // while the header is still passed as a key.
    const std::string message = ExtensionsCommon::TryFormat(
        LocalizationManager::GetLocale("dialogs_wanna_unlock_param"), itemName, unlockCost);
    Open(
        {"dialogs_unlock_item", true, message, false},
        [&] {
            AddButton(yellowButtonGO, "common_cancel", cancelCallback);
            AddButton(greenButtonGO, "dialogs_unlock", okCallback);
        },
        cancelCallback, true);
}

void BasePopupPanel::ShowBuyConfirmation(const std::string& itemName, int itemCost, Action cancelCallback,
                                         Action okCallback) {
    const std::string message =
        ExtensionsCommon::TryFormat(LocalizationManager::GetLocale("dialogs_wanna_buy"), itemName, itemCost);
    Open(
        {"dialogs_buy_item", true, message, false},
        [&] {
            // Set after the key, so it shows from the header's next refresh on (and stays set).
            if (headerTextLocale) headerTextLocale->uppercase = true;
            AddButton(yellowButtonGO, "common_cancel", cancelCallback);
            AddButton(greenButtonGO, "common_buy", okCallback);
        },
        cancelCallback, true);
}

// moneyCount is the amount missing, not the price: GUIManager::TryToSpendMoney passes 200 for a
// price of 500 and a balance of 300. Header and message are both built here, so neither is passed
// as a key.
void BasePopupPanel::ShowNotEnoughMoneyWarning(int moneyCount, bool needSoftCurrency, Action cancelCallback,
                                               Action freeMoneyCallback, Action okCallback) {
    const char* currency = needSoftCurrency ? SOFT_CURRENCY_WORD : HARD_CURRENCY_WORD;
    const std::string header = ExtensionsCommon::ToUpperLocalized(
        ExtensionsCommon::TryFormat(LocalizationManager::GetLocale("dialogs_need_more_param"), currency));
    // A locale text that does not fit its two arguments is logged and shown as it is, rather than
    // leaving the popup half-built.
    const std::string message = ExtensionsCommon::TryFormat(
        LocalizationManager::GetLocale("dialogs_you_need_msg_param"), moneyCount, currency);
    Open(
        {header, false, message, false},
        [&] {
            AddButton(yellowButtonGO, "common_cancel", cancelCallback);
            if (needSoftCurrency && UtilsCommon::IsAdvertismentReady())
                AddButton(greenButtonGO, "dialog_not_enougth_money_get_free_money", freeMoneyCallback);
            AddButton(greenButtonGO, "common_buy", okCallback);
        },
        cancelCallback, true);
}

void BasePopupPanel::ShowSaveOnCloudConfirmation(Action cancelCallback, Action okCallback) {
    Open(
        {"dialogs_progress_sync_header", true, "dialogs_wanna_save_id_to_cloud_android", true},
        [&] {
            AddButton(greenButtonGO, "common_save", okCallback);
            AddButton(yellowButtonGO, "common_cancel", cancelCallback);
        },
        cancelCallback, true);
}

// With acceptsBack false, ProcessGlobalBackButtonClick returns false and the manager offers the
// press to panels earlier in its list. The two buttons are therefore the popup's own ways to
// close.
void BasePopupPanel::SelectLocalOrCloudProfile(Action onLocalProfileSelected, Action onCloudProfileSelected) {
    Open(
        {"dialogs_account_alert", true, "dialogs_wanns_load_progress_from_cloud", true},
        [&] {
            AddButton(greenButtonGO, "dialogs_cloud_profile", onCloudProfileSelected);
            AddButton(yellowButtonGO, "dialogs_local_profile", onLocalProfileSelected);
        },
        nullptr, false);
}

void BasePopupPanel::ShowSyncIsNotAvailableMessage(Action okCallback) {
    ShowMessage("dialogs_sync_is_not_available", "dialogs_sync_is_not_available_body_android",
                std::move(okCallback));
}

// Here the first callback is the skip and the second the cancel. The green, primary button keeps
// the tutorial going, and the back key does the same as that button.
void BasePopupPanel::ShowCloseTutorialConfirmation(Action okCallback, Action cancellCallback) {
    Open(
        {"common_tutorial", true, "dialogs_wanna_skip_tutorial", true},
        [&] {
            AddButton(yellowButtonGO, "common_skip", okCallback);
            AddButton(greenButtonGO, "common_cancel", cancellCallback);
        },
        cancellCallback, true);
}

// Both texts are looked up here and delta is put into the body, so the ready-text kind is used.
// The null callback means OK and the back key only hide.
void BasePopupPanel::ShowNotEnoughCupsWarning(int delta) {
    ShowMessageLocalized(
        LocalizationManager::GetLocale("not_enough_cups_header"),
        ExtensionsCommon::TryFormat(LocalizationManager::GetLocale("not_enough_cups_body"), delta), nullptr);
}

}  // namespace game
