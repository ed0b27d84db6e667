/*
 * Connects the bool, float and language preferences to TryCatchPrefs. Each constructor fills the
 * base with the key, default and callbacks, then loads the stored value through its own override.
 * Later changes come through SetValue, which updates currentValue before calling SaveCurrentValue,
 * so the savers write the cached value.
 */
#include "game/profile/PrefsSavedData.h"

#include "game/profile/TryCatchPrefs.h"

namespace game {

PrefsSavedDataBool::PrefsSavedDataBool(std::string prefName, bool defaultValue, InitAction onInit,
                                       ChangedAction onChanged)
    : PrefsSavedData(std::move(prefName), defaultValue, std::move(onInit), std::move(onChanged)) {
    // The init action runs inside this call, before the constructor returns, so it must not reach
    // the preference through a variable its owner has yet to assign.
    InitValueIfNeeded();
}

void PrefsSavedDataBool::InitValueIfNeededInternal() {
    currentValue = TryCatchPrefs::GetBool(PREF_NAME, defaultValue);
}

void PrefsSavedDataBool::SaveCurrentValue() {
    TryCatchPrefs::SetBoolAndSave(PREF_NAME, currentValue);
}

PrefsSavedDataFloat::PrefsSavedDataFloat(std::string prefName, float defaultValue, InitAction onInit,
                                         ChangedAction onChanged)
    : PrefsSavedData(std::move(prefName), defaultValue, std::move(onInit), std::move(onChanged)) {
    InitValueIfNeeded();
}

void PrefsSavedDataFloat::InitValueIfNeededInternal() {
    currentValue = TryCatchPrefs::GetFloat(PREF_NAME, defaultValue);
}

// SetValue skips changes below the tolerance: going from 0.5 to 0.50005 writes nothing.
void PrefsSavedDataFloat::SaveCurrentValue() {
    TryCatchPrefs::SetFloat(PREF_NAME, currentValue);
}

PrefsSavedDataSystemLanguage::PrefsSavedDataSystemLanguage(std::string prefName,
                                                           engine::SystemLanguage defaultValue,
                                                           InitAction onInit, ChangedAction onChanged)
    : PrefsSavedData(std::move(prefName), defaultValue, std::move(onInit), std::move(onChanged)) {
    InitValueIfNeeded();
}

void PrefsSavedDataSystemLanguage::InitValueIfNeededInternal() {
    // The language is stored as its enumerator's number, so renumbering the enumerators would
    // change what existing stored values mean.
    currentValue =
        static_cast<engine::SystemLanguage>(TryCatchPrefs::GetInt(PREF_NAME, static_cast<int>(defaultValue)));
}

void PrefsSavedDataSystemLanguage::SaveCurrentValue() {
    TryCatchPrefs::SetInt(PREF_NAME, static_cast<int>(currentValue));
}

}  // namespace game
