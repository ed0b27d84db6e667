#pragma once
// JSON records over nlohmann-json. ZR_JSON_RECORD(Type, field, ...) maps a struct by field name:
// written in declaration order (with ordered_json), missing keys keep their defaults, unknown keys
// are ignored. ToJsonText writes compact text without spaces or line breaks.
//
//   struct CarColor { int id = 0; std::string hex; };
//   ZR_JSON_RECORD(CarColor, id, hex)
//
// Put the macro in the record's namespace, after the struct. It works with both nlohmann::json and
// nlohmann::ordered_json; only ordered_json keeps the declaration order (json sorts keys).
//
// A key of the wrong type (or null) fails the whole record with nlohmann's type_error; FromJsonText
// then leaves the target unchanged. float fields are written in their shortest form ("1.1", not
// 1.100000023841858) whenever that text reads back as the same float.
//
// Numbers are checked on the way in: an integer or enum field refuses a number it cannot hold, and
// a float or double field refuses one that would read as infinity (1e39 for a float), failing the
// record with out_of_range 406. JSON has no text for infinity or NaN, so such a field is written as
// the nearest finite value (NaN as 0) and logged, never as the null that no later read accepts.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

}  // namespace engine

namespace engine::json::detail {

// The double nearest to the float's shortest decimal text, when it converts back to the same float;
// otherwise the float's exact value.
inline double ShortestFloat(float value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc()) return value;
    double shortest = 0.0;
    auto [stop, ec2] = std::from_chars(text, end, shortest);
    if (ec2 != std::errc() || stop != end || static_cast<float>(shortest) != value) return value;
    return shortest;
}

// A finite stand-in for a value JSON cannot carry: the nearest finite value, NaN as 0.
template <class F>
F Finite(F value, const char* field) {
    if (std::isfinite(value)) return value;
    const bool nan = std::isnan(value);
    log::Warning(std::string("JSON: field \"") + field + "\" is " +
                 (nan ? "NaN, written as 0" : "infinite, written as the largest finite value"));
    return nan ? F(0) : std::copysign(std::numeric_limits<F>::max(), value);
}

template <class T>
const T& Writable(const T& value, const char* = nullptr) {
    return value;
}
inline double Writable(float value, const char* field = "(unnamed)") {
    return ShortestFloat(Finite(value, field));
}
inline double Writable(double value, const char* field = "(unnamed)") {
    return Finite(value, field);
}
inline std::vector<double> Writable(const std::vector<float>& values, const char* field) {
    std::vector<double> out;
    out.reserve(values.size());
    for (const float v : values) out.push_back(ShortestFloat(Finite(v, field)));
    return out;
}
inline std::vector<double> Writable(const std::vector<double>& values, const char* field) {
    std::vector<double> out;
    out.reserve(values.size());
    for (const double v : values) out.push_back(Finite(v, field));
    return out;
}

// Reads a field. Numeric fields refuse numbers they cannot hold (a float such as 1e20 for an
// integer or an enum stored as its integer, a value out of the type's range, a float beyond the
// float range), as a damaged or hostile save may carry: converting those would be undefined or
// give infinity, so the record fails with out_of_range 406 instead and the caller's fallback applies.
template <class T>
inline constexpr bool IS_PLAIN_INTEGER = std::is_integral_v<T> && !std::is_same_v<T, bool>;
template <class T>
inline constexpr bool IS_CHECKED_NUMBER =
    IS_PLAIN_INTEGER<T> || std::is_enum_v<T> || std::is_floating_point_v<T>;

template <class I, class BasicJsonType>
bool FitsInteger(const BasicJsonType& j) {
    if (j.is_number_float()) {
        const double d = j.template get<double>();  // NaN fails both comparisons
        return d >= static_cast<double>(std::numeric_limits<I>::min()) &&
               d < static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
    }
    if (j.is_number_unsigned()) return std::in_range<I>(j.template get<std::uint64_t>());
    if (j.is_number_integer()) return std::in_range<I>(j.template get<std::int64_t>());
    return true;  // not a number: nlohmann's own type check reports it
}

template <class BasicJsonType, class T>
void ReadValue(const BasicJsonType& j, T& out) {
    if constexpr (IS_CHECKED_NUMBER<T>) {
        bool fits = true;
        if constexpr (IS_PLAIN_INTEGER<T>) {
            fits = FitsInteger<T>(j);
        } else if constexpr (std::is_enum_v<T>) {
            fits = FitsInteger<std::underlying_type_t<T>>(j);
        } else if (j.is_number()) {
            // IEEE conversion: a finite double above the float range becomes infinity, not undefined.
            const double d = j.template get<double>();
            fits = std::isfinite(d) && std::isfinite(static_cast<T>(d));
        }
        if (!fits)
            throw nlohmann::detail::out_of_range::create(
                406, "number " + j.dump() + " does not fit the field", &j);
    }
    j.get_to(out);
}

template <class BasicJsonType, class T>
void ReadValue(const BasicJsonType& j, std::vector<T>& out) {
    if constexpr (IS_CHECKED_NUMBER<T>) {
        if (j.is_array()) {
            std::vector<T> values;
            values.reserve(j.size());
            for (const auto& e : j) {
                T v{};
                ReadValue(e, v);
                values.push_back(v);
            }
            out = std::move(values);
            return;
        }
    }
    j.get_to(out);
}

}  // namespace engine::json::detail

#define ZR_JSON_DETAIL_TO(field) j[#field] = ::engine::json::detail::Writable(v.field, #field);
#define ZR_JSON_DETAIL_FROM(field) \
    if (auto it = j.find(#field); it != j.end()) ::engine::json::detail::ReadValue(*it, v.field);

#define ZR_JSON_RECORD(Type, ...)                                                      \
    template <class BasicJsonType>                                                     \
    inline void to_json(BasicJsonType& j, const Type& v) {                             \
        j = BasicJsonType::object();                                                   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZR_JSON_DETAIL_TO, __VA_ARGS__))      \
    }                                                                                  \
    template <class BasicJsonType>                                                     \
    inline void from_json(const BasicJsonType& j, Type& v) {                           \
        if (!j.is_object())                                                            \
            throw nlohmann::detail::type_error::create(                                \
                302, "type must be object, but is " + std::string(j.type_name()), &j); \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZR_JSON_DETAIL_FROM, __VA_ARGS__))    \
    }

namespace engine::json {

// Compact text of a record, keys in declaration order. Text fields that are not valid UTF-8 have
// the bad bytes replaced with U+FFFD rather than failing the whole write.
template <class T>
std::string ToJsonText(const T& record) {
    OrderedJson j = record;
    return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Parses `text` into `out`. On failure `out` is left unchanged, and the reason is returned.
template <class T>
std::optional<std::string> FromJsonText(std::string_view text, T& out) {
    try {
        OrderedJson j = OrderedJson::parse(text);
        T value = out;
        j.get_to(value);
        out = std::move(value);
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

}  // namespace engine::json
