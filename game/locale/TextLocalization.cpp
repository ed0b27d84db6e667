/*
 * Puts the text of a locale key on a UI Text and renews it when the key, the parameters or the
 * language changes. Those changes end in the virtual ApplyLocalization, which gets the string from
 * LocalizedFormat, lets the variant fill it in and passes it to Show, where capitals are applied.
 * Awake has to find the Text first; a key or parameters set earlier are stored and appear with
 * Awake's own refresh.
 */
#include "game/locale/TextLocalization.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/locale/ExtensionsCommon.h"
#include "game/locale/LocalizationManager.h"

namespace game {

void TextLocalization::Awake() {
    m_textComponent = GetComponent<engine::ui::Text>();
    // The plain text first, so the object never shows its template placeholder; then the
    // variant's own refresh (capitals, parameters).
    if (m_textComponent) m_textComponent->SetText(LocalizationManager::GetLocale(key));
    LocalizationManager::onLanguageChanged().AddUnique(this, &TextLocalization::OnLanguageChanged);
    ApplyLocalization();
}

void TextLocalization::OnDestroy() {
    // The subscription was made with this object's address, so it has to end before the object
    // does.
    LocalizationManager::onLanguageChanged().Remove(this, &TextLocalization::OnLanguageChanged);
}

void TextLocalization::SetKey(std::string newKey) {
    key = std::move(newKey);
    ApplyLocalization();
}

void TextLocalization::SetText(const std::string& newText) {
    if (m_textComponent) m_textComponent->SetText(newText);
}

std::string TextLocalization::LocalizedFormat() const {
    return LocalizationManager::GetLocale(key);
}

// Needs a Text: the pointer is used unchecked here, so both ApplyLocalization versions return
// early without one.
void TextLocalization::Show(std::string text) {
    if (uppercase) text = ExtensionsCommon::ToUpperLocalized(text);
    m_textComponent->SetText(std::move(text));
}

void TextLocalization::ApplyLocalization() {
    if (!m_textComponent) return;
    Show(LocalizedFormat());
}

void TextLocalizationProjectDefined::ApplyLocalization() {
    TextLocalization::ApplyLocalization();
}

void TextLocalizationWithParams::SetParams(const std::string& param) {
    SetParams(std::vector<std::string>{param});
}

void TextLocalizationWithParams::SetParams(const std::string& param1, const std::string& param2) {
    SetParams(std::vector<std::string>{param1, param2});
}

void TextLocalizationWithParams::SetParams(const std::string& param1, const std::string& param2,
                                           const std::string& param3) {
    SetParams(std::vector<std::string>{param1, param2, param3});
}

void TextLocalizationWithParams::SetParams(const std::vector<std::string>& newParams) {
    parameters = newParams;
    ApplyLocalization();
}

void TextLocalizationWithParams::ApplyLocalization() {
    if (!textComponent()) return;
    std::string text = LocalizedFormat();
    // With no parameters the format step is skipped, and a "{0}" in the text stays visible as
    // written.
    if (!parameters.empty()) {
        std::vector<engine::FormatArg> args(parameters.begin(), parameters.end());
        try {
            // "{0} for {1}" with "Boost" and "50" becomes "Boost for 50". If the call throws, the
            // assignment has not happened, so text still holds the unformatted string for the log
            // and for Show.
            text = engine::FormatComposite(text, args);
        } catch (const std::exception&) {
            engine::log::Error("Cant format text " + text +
                               " whith parameters.Length=" + std::to_string(parameters.size()));
        }
    }
    Show(std::move(text));
}

}  // namespace game
