#pragma once
// Localized text components: sit beside a UI Text and show the text of a locale key in the current
// language, optionally in capitals, refreshing on every language change (hidden panels included,
// since the subscription lasts from Awake to destruction, whatever the object's activity).
//
//   TextLocalization                 the key's text
//   TextLocalizationWithParams       the key's text as a composite format ("{0} for {1}") filled
//                                    with string parameters set by code
//   TextLocalizationProjectDefined   the key's text, like the base (kept for templates that name it)
//
// A component without a Text on its object shows nothing; it still subscribes. Main thread only.

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class TextLocalization : public engine::Component {
public:
    // Settings (set in the template).
    std::string key;         // the locale key
    bool uppercase = false;  // shown in capitals (Turkish rules while Turkish is current)

    // The Text on the same object, looked up on Awake (nullptr: none).
    engine::ui::Text* textComponent() const { return m_textComponent.Get(); }

    // Stores the key and refreshes.
    void SetKey(std::string newKey);
    // Shows `newText` as given (no lookup, no capitals). The key stays, so the next refresh (a
    // language change, SetKey) shows the key's text again.
    void SetText(const std::string& newText);
    // Shows the key's text in the current language.
    virtual void ApplyLocalization();

    void Awake() override;
    void OnDestroy() override;

protected:
    // The key's text in the current language (the key itself when the table lacks it).
    std::string LocalizedFormat() const;
    void Show(std::string text);

private:
    void OnLanguageChanged() { ApplyLocalization(); }
    engine::Ref<engine::ui::Text> m_textComponent;
};

class TextLocalizationWithParams : public TextLocalization {
public:
    // The values for {0}, {1}, ... (set in the template or by SetParams); may be empty.
    std::vector<std::string> parameters;

    // Replace the parameters, then refresh.
    void SetParams(const std::string& param);
    void SetParams(const std::string& param1, const std::string& param2);
    void SetParams(const std::string& param1, const std::string& param2, const std::string& param3);
    void SetParams(const std::vector<std::string>& newParams);

    // The key's text with the parameters filled in (when there are any). A format that does not fit
    // them logs "Cant format text <text> whith parameters.Length=<n>" and shows the unformatted text.
    // Capitals are applied after the substitution, so the parameters are upper-cased too.
    void ApplyLocalization() override;
};

class TextLocalizationProjectDefined : public TextLocalization {
public:
    void ApplyLocalization() override;
};

}  // namespace game
