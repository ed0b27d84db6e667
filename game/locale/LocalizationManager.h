#pragma once
// LocalizationManager: chooses the language (from the device on the first start or whenever the
// automatic choice is on, else the stored one), loads that language's table from
// "DB/GDDocsImport/<language>" and answers key lookups. The table, the current language and the
// event are class-wide; the instance holds the settings reference. Created by the dependency
// injector, or by the first class-wide call when no instance exists yet. Main thread only.

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Event.h"
#include "engine/platform/PlatformServices.h"
#include "game/app/DependencyInjector.h"
#include "game/locale/LocaleHolder.h"
#include "game/profile/SettingsManager.h"

namespace game {

class LocalizationManager {
public:
    static constexpr engine::SystemLanguage defaultLanguage = engine::SystemLanguage::English;
    static constexpr char CHAR_QOUTE = LOCALE_TABLE_QUOTE;
    static constexpr char CHAR_COMMA = LOCALE_TABLE_COMMA;

    static auto DependencyFields() {
        return DI::Dependencies<LocalizationManager>().Field("settingsManager",
                                                             &LocalizationManager::settingsManager);
    }

    // Becomes the current instance, has its settings injected, then runs Init().
    LocalizationManager();
    ~LocalizationManager();
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    // The text of `key` (looked up in lower case) in the current language, or `key` unchanged.
    static std::string GetLocale(std::string_view key);
    // Switches to `language`, loading its table; 42 (none) is logged and taken as English. A missing
    // table falls back to the default language; if that is missing too the old table stays.
    static void SetLanguage(engine::SystemLanguage language);
    // The device language when it is supported, else the default language.
    static engine::SystemLanguage GetAutoLanguage();
    static void CheckIfNeedToInit();

    static engine::SystemLanguage currentLanguage();
    // Raised after a table has been loaded (text components refresh on it).
    static engine::Event<>& onLanguageChanged();
    static LocalizationManager* instance();
    // The current table, by lower-cased key.
    static const std::unordered_map<std::string, LocaleHolder>& locales();
    // Language -> display name: English "ENGLISH", Russian "РУССКИЙ".
    static const std::map<engine::SystemLanguage, std::string>& supportedLanguages();
    // Country code -> language ("en", "us" -> English; "ru", "ua", "uz" -> Russian).
    static const std::map<std::string, engine::SystemLanguage>& countryCodeToSystemLanguge();

    // The language choice at creation (see the class comment).
    void Init();
    void SetLanguageInst(engine::SystemLanguage language);
    // "DB/GDDocsImport/" + the language's name in lower case ("english", "russian", ...).
    static std::string GetFNameByLang(engine::SystemLanguage language);
    // Clears `table` and fills it with the rows of `text`, by lower-cased key (a repeated key: the
    // later row wins, with a warning).
    static void LoadLocales(std::unordered_map<std::string, LocaleHolder>& table, std::string_view text,
                            std::string_view tableName = "locales");

private:
    SettingsManager* settingsManager = nullptr;
};

}  // namespace game
