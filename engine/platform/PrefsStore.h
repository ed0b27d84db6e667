#pragma once
// The preference store: named integers, floats and strings that persist between runs. The desktop
// store keeps them in a SQLite file; tests use the in-memory and fault-injecting stores.
//
// A value is read back with the type it was written with; reading it as another type gives the
// default. Store failures (I/O errors, a read-only file on write) throw PrefsError; the game's
// preference layer catches them so its reads never throw.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IPrefsStore {
public:
    virtual ~IPrefsStore() = default;
    virtual bool HasKey(std::string_view key) = 0;
    virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Makes every earlier write durable (it survives a crash or power loss once this returns).
    virtual void Flush() = 0;
};

}  // namespace engine
