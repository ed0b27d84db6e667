#pragma once
// PrefsSavedData<T>: one typed preference, read from the store once and cached, written and flushed
// on every change, with an init callback (once) and a change callback (with the new value). The
// callbacks run through a safe call: an exception in one is logged and never reaches the caller.
//
// The concrete kinds read the stored value in their constructors (a base constructor cannot reach
// the derived load), so a preference is always initialised once it exists.

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "engine/platform/PlatformServices.h"
#include "game/services/UtilsCommon.h"

namespace game {

template <class T>
class PrefsSavedData {
public:
    using InitAction = std::function<void()>;
    using ChangedAction = std::function<void(T)>;

    virtual ~PrefsSavedData() = default;
    PrefsSavedData(const PrefsSavedData&) = delete;
    PrefsSavedData& operator=(const PrefsSavedData&) = delete;

    const std::string PREF_NAME;  // the store key
    const T defaultValue;

    // Loads the value once, then runs onValueInitAction.
    void InitValueIfNeeded() {
        if (m_initialized) return;
        InitValueIfNeededInternal();
        m_initialized = true;
        UtilsCommon::SafeCall(onValueInitAction);
    }

    T GetValue() {
        InitValueIfNeeded();
        return currentValue;
    }

    // Does nothing for an equal value; otherwise caches, writes and flushes it, then runs
    // onValueChangedAction with it. A store failure on the write reaches the caller.
    void SetValue(T newValue) {
        if (AreEquals(currentValue, newValue)) return;
        currentValue = newValue;
        SaveCurrentValue();
        UtilsCommon::SafeCall(onValueChangedAction, currentValue);
    }

    bool initialized() const { return m_initialized; }

protected:
    PrefsSavedData(std::string prefName, T defaultValue_, InitAction onInit, ChangedAction onChanged)
        : PREF_NAME(std::move(prefName)),
          defaultValue(defaultValue_),
          currentValue(defaultValue_),
          onValueInitAction(std::move(onInit)),
          onValueChangedAction(std::move(onChanged)) {}

    virtual void InitValueIfNeededInternal() = 0;
    virtual bool AreEquals(T currentValue_, T newValue) const = 0;
    virtual void SaveCurrentValue() = 0;

    T currentValue;
    InitAction onValueInitAction;
    ChangedAction onValueChangedAction;

private:
    bool m_initialized = false;
};

// Stored as the integer 1 or 0.
class PrefsSavedDataBool final : public PrefsSavedData<bool> {
public:
    PrefsSavedDataBool(std::string prefName, bool defaultValue, InitAction onInit = {},
                       ChangedAction onChanged = {});

protected:
    void InitValueIfNeededInternal() override;
    bool AreEquals(bool a, bool b) const override { return a == b; }
    void SaveCurrentValue() override;
};

// Values closer than FLOAT_TOLERANCE count as equal and are not written.
class PrefsSavedDataFloat final : public PrefsSavedData<float> {
public:
    static constexpr float FLOAT_TOLERANCE = 0.0001f;

    PrefsSavedDataFloat(std::string prefName, float defaultValue, InitAction onInit = {},
                        ChangedAction onChanged = {});

protected:
    void InitValueIfNeededInternal() override;
    bool AreEquals(float a, float b) const override { return std::fabs(a - b) < FLOAT_TOLERANCE; }
    void SaveCurrentValue() override;
};

// A language stored as its platform number (42: none chosen).
class PrefsSavedDataSystemLanguage final : public PrefsSavedData<engine::SystemLanguage> {
public:
    PrefsSavedDataSystemLanguage(std::string prefName, engine::SystemLanguage defaultValue,
                                 InitAction onInit = {}, ChangedAction onChanged = {});

protected:
    void InitValueIfNeededInternal() override;
    bool AreEquals(engine::SystemLanguage a, engine::SystemLanguage b) const override { return a == b; }
    void SaveCurrentValue() override;
};

}  // namespace game
