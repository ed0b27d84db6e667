/*
 * Keeps preferences in an ordered map whose values are a variant of int, float or string. A write
 * replaces the whole variant, so it can change a key's type. Typed reads go through Find and fall
 * back to the caller's default.
 */
#include "engine/platform/MemoryPrefsStore.h"

#include <cmath>

namespace engine {

// Gives null both for a missing key and for a value of another type: after SetInt("a", 5),
// Find<float>("a") is null and GetFloat returns its default.
template <class T>
const T* MemoryPrefsStore::Find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : std::get_if<T>(&it->second);
}

bool MemoryPrefsStore::HasKey(std::string_view key) {
    return m_values.find(key) != m_values.end();
}

int MemoryPrefsStore::GetInt(std::string_view key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float MemoryPrefsStore::GetFloat(std::string_view key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string MemoryPrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void MemoryPrefsStore::SetInt(std::string_view key, int value) {
    m_values.insert_or_assign(std::string(key), value);
}

void MemoryPrefsStore::SetFloat(std::string_view key, float value) {
    // Refused before the map is touched, so an earlier value stays.
    if (std::isnan(value))
        throw PrefsError("Memory preference store: writing \"" + std::string(key) +
                         "\" refused: the value is NaN");
    m_values.insert_or_assign(std::string(key), value);
}

void MemoryPrefsStore::SetString(std::string_view key, std::string_view value) {
    m_values.insert_or_assign(std::string(key), std::string(value));
}

void MemoryPrefsStore::DeleteKey(std::string_view key) {
    if (auto it = m_values.find(key); it != m_values.end()) m_values.erase(it);
}

void MemoryPrefsStore::DeleteAll() {
    m_values.clear();
}

void MemoryPrefsStore::Flush() {
    // Nothing needs writing out; the count only records the calls.
    ++m_flushCount;
}

}  // namespace engine
