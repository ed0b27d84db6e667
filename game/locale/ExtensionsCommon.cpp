/*
 * Upper-cases text by the language LocalizationManager currently holds, and turns a formatting
 * exception into a logged error plus the raw source.
 */
#include "game/locale/ExtensionsCommon.h"

#include "engine/core/Log.h"
#include "game/locale/LocalizationManager.h"
#include "game/locale/TextCase.h"

namespace game {

std::string ExtensionsCommon::ToUpperLocalized(std::string_view source) {
    // Reading the language does not create a manager; until one sets a language, the default
    // applies, so the non-Turkish rules are used.
    return ToUpperUtf8(source, LocalizationManager::currentLanguage() == engine::SystemLanguage::Turkish);
}

std::string ExtensionsCommon::TryFormat(std::string_view source,
                                        std::span<const engine::FormatArg> parameters) {
    if (source.empty()) return {};
    try {
        return engine::FormatComposite(source, parameters);
    } catch (const std::exception&) {
        engine::log::Error("Cant format string \"" + std::string(source) +
                           "\" whith parameters count = " + std::to_string(parameters.size()));
        return std::string(source);
    }
}

}  // namespace game
