/*
 * Keeps the current language's table in class-wide state and answers text lookups from it. A new
 * manager picks the language in Init and may write it back to the settings; that write can come
 * back through the hooked SetLanguage while the constructor is still running. SetLanguageInst
 * loads the text, LoadLocales replaces the table, and the change event follows. GetLocale and
 * SetLanguage first see to it that a manager exists, while the plain getters read the state as it
 * stands.
 */
#include "game/locale/LocalizationManager.h"

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/locale/TextCase.h"
#include "game/profile/SettingsManager.h"

DI_REGISTER_DEPENDENCIES(game::LocalizationManager);

// A change of the stored language switches the table, whichever SettingsManager made it.
[[maybe_unused]] static const bool g_languageSettingHooked = [] {
    // Hooked during static initialisation, so no manager has to exist yet; SetLanguage asks for
    // one when it is called.
    game::SettingsManager::SetLanguageChangedHandler(&game::LocalizationManager::SetLanguage);
    return true;
}();

namespace game {

namespace {

using engine::SystemLanguage;

// Outlives a single manager: destroying one clears only the instance pointer, and the table,
// language and listeners stay until the engine is torn down.
struct ClassState {
    LocalizationManager* instance = nullptr;
    SystemLanguage currentLanguage = LocalizationManager::defaultLanguage;
    std::unordered_map<std::string, LocaleHolder> locales;
    engine::Event<> onLanguageChanged;
    unsigned languageSwitches = 0;  // SetLanguageInst calls, so Init can tell the setting switched already
};

// A torn-down engine takes the class-wide table and instance with it, so each run starts clean.
engine::ClassWide<ClassState> s_state([](ClassState& s) {
    s.instance = nullptr;
    s.currentLanguage = LocalizationManager::defaultLanguage;
    s.locales.clear();
    s.onLanguageChanged.Clear();
    s.languageSwitches = 0;
});

ClassState& State() {
    return *s_state;
}

// The platform's language names, by value.
constexpr const char* LANGUAGE_NAMES[] = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
    "Hindi",
};

std::string LanguageName(SystemLanguage language) {
    const int v = static_cast<int>(language);
    // The enum value is the index into LANGUAGE_NAMES, so the order of the names must match the
    // enum. Value 42 gives "Unknown", as does a value outside the table.
    if (v < 0 || v >= static_cast<int>(std::size(LANGUAGE_NAMES))) return "Unknown";
    return LANGUAGE_NAMES[v];
}

}  // namespace

LocalizationManager::LocalizationManager() {
    // Must come before Init: a settings change made there calls SetLanguage, which would otherwise
    // find no instance and resolve a second manager.
    State().instance = this;
    try {
        DI::DependencyInjector::InjectObjectsInto(this);
        Init();
    } catch (...) {
        // No destructor runs for a half-made manager: drop it as the instance, or the next
        // class-wide call would go through a freed object.
        if (State().instance == this) State().instance = nullptr;
        throw;
    }
}

LocalizationManager::~LocalizationManager() {
    // A newer manager may have taken over as the instance; it must not be cleared by the end of an
    // older one.
    if (State().instance == this) State().instance = nullptr;
}

SystemLanguage LocalizationManager::currentLanguage() {
    return State().currentLanguage;
}
engine::Event<>& LocalizationManager::onLanguageChanged() {
    return State().onLanguageChanged;
}
LocalizationManager* LocalizationManager::instance() {
    return State().instance;
}
const std::unordered_map<std::string, LocaleHolder>& LocalizationManager::locales() {
    return State().locales;
}

const std::map<SystemLanguage, std::string>& LocalizationManager::supportedLanguages() {
    // The keys also decide which device languages GetAutoLanguage accepts, so a language added
    // here needs a table file under the name that GetFNameByLang builds.
    static const std::map<SystemLanguage, std::string> languages = {
        {SystemLanguage::English, "ENGLISH"},
        {SystemLanguage::Russian, "РУССКИЙ"},
    };
    return languages;
}

const std::map<std::string, SystemLanguage>& LocalizationManager::countryCodeToSystemLanguge() {
    static const std::map<std::string, SystemLanguage> codes = {
        {"en", SystemLanguage::English}, {"us", SystemLanguage::English}, {"ru", SystemLanguage::Russian},
        {"ua", SystemLanguage::Russian}, {"uz", SystemLanguage::Russian},
    };
    return codes;
}

void LocalizationManager::CheckIfNeedToInit() {
    if (!State().instance) DI::DependencyInjector::Resolve<LocalizationManager>();
}

void LocalizationManager::Init() {
    SystemLanguage language = GetAutoLanguage();
    // A counter is compared instead of the language, because the state starts out as the default
    // language before any table has been loaded.
    const unsigned switchesBefore = State().languageSwitches;
    if (settingsManager) {
        language = settingsManager->selectedLanguage.GetValue();
        if (language == SystemLanguage::Unknown || settingsManager->autoSelectLanguage.GetValue()) {
            language = GetAutoLanguage();
            // A changed value reaches SetLanguage through the setting's change callback as well.
            try {
                settingsManager->selectedLanguage.SetValue(language);
            } catch (const std::exception& e) {
                // A failure to store the choice does not stop the start: the language is still
                // applied below, unless the callback has already switched to it.
                engine::log::Exception(e);
            }
        }
    } else {
        engine::log::Error("LocalizationManager has no settings; the language follows the device");
    }
    // A stored language that changed above has switched the table through the setting's change
    // callback already: a first start loads its table once.
    if (State().languageSwitches != switchesBefore) return;
    SetLanguage(language);
}

SystemLanguage LocalizationManager::GetAutoLanguage() {
    SystemLanguage device = SystemLanguage::Unknown;
    if (engine::Engine* e = engine::Engine::Current()) {
        if (auto* info = e->services().Get<engine::IDeviceInfo>()) device = info->systemLanguage();
    }
    // Without an engine or device information the value is still Unknown, which is not a supported
    // key, so the default is returned.
    return supportedLanguages().count(device) ? device : defaultLanguage;
}

void LocalizationManager::SetLanguage(SystemLanguage language) {
    CheckIfNeedToInit();
    if (language == SystemLanguage::Unknown) {
        engine::log::Warning("SetLanguage cant set SystemLanguage.Unknown");
        language = SystemLanguage::English;
    }
    if (auto* current = State().instance) current->SetLanguageInst(language);
}

std::string LocalizationManager::GetFNameByLang(SystemLanguage language) {
    // English, for example, gives "DB/GDDocsImport/english".
    return "DB/GDDocsImport/" + ToLowerUtf8(LanguageName(language));
}

void LocalizationManager::SetLanguageInst(SystemLanguage language) {
    auto& state = State();
    // Counted before loading, so a switch whose table is missing also counts and Init does not
    // repeat it.
    ++state.languageSwitches;
    state.currentLanguage = language;
    std::string name = GetFNameByLang(language);
    auto text = engine::Resources::LoadText(name, false);
    if (!text) {
        engine::log::Error("Cant load locales: " + name);
        // The language is corrected before the event is raised, so listeners see the language
        // whose table was really loaded.
        state.currentLanguage = defaultLanguage;
        name = GetFNameByLang(defaultLanguage);
        text = engine::Resources::LoadText(name, false);
        if (!text) {
            engine::log::Error("Cant load locales: " + name);
            // Nothing was loaded, so the event is not raised.
            return;
        }
    }
    LoadLocales(state.locales, *text, name);
    // Raised last, so a listener that calls GetLocale already gets the new texts.
    state.onLanguageChanged.Invoke();
}

void LocalizationManager::LoadLocales(std::unordered_map<std::string, LocaleHolder>& table,
                                      std::string_view text, std::string_view tableName) {
    // Ends the life of the old rows: references to entries obtained through locales() must not be
    // kept across a language switch.
    table.clear();
    for (auto& row : ParseLocaleTable(text, tableName)) {
        // GetLocale lowers its key in the same way, and the two must stay in step. "Menu_Play" and
        // "menu_play" are therefore one key, and a repeat.
        std::string key = ToLowerUtf8(row.key);
        if (table.count(key))
            engine::log::Warning(std::string(tableName) + ": key \"" + row.key + "\" is repeated");
        // Assignment through the index replaces an earlier row, where an insert would keep it. The
        // row is moved last because the warning above still needs its key.
        table[std::move(key)] = std::move(row);
    }
}

std::string LocalizationManager::GetLocale(std::string_view key) {
    CheckIfNeedToInit();
    if (key.empty()) return {};
    const auto& table = State().locales;
    auto it = table.find(ToLowerUtf8(key));
    // An unknown key comes back in the caller's own spelling, not lower-cased. A key whose text is
    // empty gives the empty text.
    return it == table.end() ? std::string(key) : it->second.locale;
}

}  // namespace game
