#pragma once
// A preference store in memory, for tests and headless runs: the same type rules as the SQLite
// store (a value reads back with the type it was written with, another type gives the default, NaN
// is refused), nothing kept after it is destroyed.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/PrefsStore.h"

namespace engine {

class MemoryPrefsStore final : public IPrefsStore {
public:
    bool HasKey(std::string_view key) override;
    int GetInt(std::string_view key, int defaultValue = 0) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Flush() override;

    std::size_t size() const { return m_values.size(); }
    int flushCount() const { return m_flushCount; }

private:
    using Value = std::variant<int, float, std::string>;
    template <class T>
    const T* Find(std::string_view key) const;

    std::map<std::string, Value, std::less<>> m_values;
    int m_flushCount = 0;
};

}  // namespace engine
