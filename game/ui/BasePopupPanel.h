#pragma once
// BasePopupPanel: the general-purpose dialog, one template ("GUI/Panels/BasePopupPanel") shown in
// many kinds: a header, a message and a row of yellow (secondary) and green (primary) buttons.
// Every kind replaces the previous popup's texts, buttons and back-key callback at once; a button
// first hides the popup, then runs its callback. Each kind says whether the popup takes the back
// key and what the key runs after hiding it.
//
//   popup->ShowBuyConfirmation("Red car", 500, onCancel, onBuy);

#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "game/app/Action.h"
#include "game/app/DependencyInjector.h"
#include "game/locale/TextLocalization.h"
#include "game/ui/BaseGUIPanel.h"
#include "game/ui/GUIManager.h"

namespace engine::ui {
class Button;
}

namespace game {

class BasePopupPanel : public BaseGUIPanel {
public:
    static auto DependencyFields() {
        return DI::Dependencies<BasePopupPanel>()
            .Field("m_guiManager", &BasePopupPanel::m_guiManager)
            .Field("m_gdManager", &BasePopupPanel::m_gdManager);
    }

    // Settings (set in the template).
    engine::Ref<TextLocalization> headerTextLocale;
    engine::Ref<TextLocalization> messageTextLocale;
    // Holds the current popup's buttons; its layout sets them side by side in the order added.
    engine::Ref<engine::Transform> buttonsParent;
    // The two button styles. Each copy has a Button on its root and a TextLocalization for its
    // label among its children.
    engine::Template yellowButtonGO;
    engine::Template greenButtonGO;

    // What the back key runs for the current popup, after hiding it (none: only hides).
    Action onGlobalEcapeButtonClickCallback;

    // --- Popup kinds. Keys are locale keys; "Text" arguments are shown as given. ---
    void ShowMessage(const std::string& headerKey, const std::string& messageKey, Action okCallback);
    void ShowMessageLocalized(const std::string& headerText, const std::string& messageText,
                              Action okCallback);
    // Two green buttons; the second only when its key is not empty. The back key only hides.
    void ShowMessage(const std::string& headerKey, const std::string& messageKey,
                     const std::string& button1NameKey, Action button1Callback,
                     const std::string& button2NameKey, Action button2Callback);
    void ShowCloseApplicationConfirmation();
    void ShowNoVideoAdsMessage(Action okCallback);
    void ShowUnlockConfirmation(const std::string& itemName, int unlockCost, Action cancelCallback,
                                Action okCallback);
    // Sets the header's capitals flag, which stays set for later popups.
    void ShowBuyConfirmation(const std::string& itemName, int itemCost, Action cancelCallback,
                             Action okCallback);
    // The free-money button only for coins and while an ad is ready.
    void ShowNotEnoughMoneyWarning(int moneyCount, bool needSoftCurrency, Action cancelCallback,
                                   Action freeMoneyCallback, Action okCallback);
    void ShowSaveOnCloudConfirmation(Action cancelCallback, Action okCallback);
    // The player must choose: the back key passes this popup by.
    void SelectLocalOrCloudProfile(Action onLocalProfileSelected, Action onCloudProfileSelected);
    void ShowSyncIsNotAvailableMessage(Action okCallback);
    void ShowCloseTutorialConfirmation(Action okCallback, Action cancellCallback);
    void ShowNotEnoughCupsWarning(int delta);

    // A copy of `buttonTemplate` under buttonsParent with the label key, a click that hides the popup
    // and then runs `callback`; active, at scale 1.
    engine::ui::Button* AddButton(const engine::Template& buttonTemplate, const std::string& labelKey,
                                  Action callback);

    // Hides the popup, then runs the current popup's back-key callback.
    void OnGlobalBackButtonClick() override;

private:
    // Steps shared by every kind: inject, texts, old buttons out, then Buttons() adds the new ones,
    // and the popup comes to the front, active, with its back-key rule.
    struct Texts {
        std::string header;
        bool headerIsKey = true;
        std::string message;
        bool messageIsKey = true;
    };
    template <class AddButtons>
    void Open(const Texts& texts, AddButtons&& addButtons, Action backCallback, bool acceptsBack);
    void SetTexts(const Texts& texts);
    void ClearButtons();
    // Narrows the new buttons when the row cannot hold them at their template width.
    void ShareButtonRow();
    void Present(Action backCallback, bool acceptsBack);

    GUIManager* m_guiManager = nullptr;
    GDManager* m_gdManager = nullptr;
};

}  // namespace game
