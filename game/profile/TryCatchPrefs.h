#pragma once
// TryCatchPrefs: all access of the game to the preference store (the engine's IPrefsStore in the
// Services bag). Reads never throw: a failure of the store or of the JSON reader is reported through
// ErrorReporter and answered with the caller's default. Every write is flushed at once; the plain
// setters let store failures through to the caller.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "engine/platform/PrefsStore.h"
#include "game/profile/ErrorReporter.h"

namespace game {

class TryCatchPrefs {
public:
    // The engine's store; throws engine::PrefsError when there is no engine or no store.
    static engine::IPrefsStore& Store();

    // Writes the compact JSON text of `obj` under `key` and flushes. Failures are logged as
    // "SaveObject error: <message> <stack trace>" and not thrown.
    template <class T>
    static void SaveObject(std::string_view key, const T& obj) {
        try {
            const std::string text = engine::json::ToJsonText(obj);
            auto& store = Store();
            store.SetString(key, text);
            store.Flush();
        } catch (const std::exception& e) {
            LogSaveError(e);
        }
    }

    // The record under `key`, or nullopt when the key is absent, its text empty, or it does not
    // parse (the last reported).
    template <class T>
    static std::optional<T> LoadObject(std::string_view key) {
        return ReadOrDefault(std::optional<T>(), [&]() -> std::optional<T> {
            auto& store = Store();
            if (!store.HasKey(key)) return std::nullopt;
            const std::string text = store.GetString(key, "");
            if (text.empty()) return std::nullopt;
            T value{};
            from_json(engine::OrderedJson::parse(text), value);
            return value;
        });
    }

    // LoadObject, or a new T with its constructor defaults (not written back).
    template <class T>
    static T LoadObjectOrCreateDefault(std::string_view key) {
        if (auto value = LoadObject<T>(key)) return std::move(*value);
        return T{};
    }

    // True exactly when the stored integer is 1 (2 reads as false); the default when absent.
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBoolAndSave(std::string_view key, bool value);
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);

private:
    static void LogSaveError(const std::exception& e) noexcept;

    // `read()`, or `defaultValue` with the failure reported.
    template <class T, class Read>
    static T ReadOrDefault(T defaultValue, const Read& read) {
        try {
            return read();
        } catch (const std::exception& e) {
            ErrorReporter::ReportPrefsError(e);
            return defaultValue;
        }
    }
};

}  // namespace game
