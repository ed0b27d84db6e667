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

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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

template <class T>
const T& Writable(const T& value) {
    return value;
}
inline double Writable(float value) {
    return ShortestFloat(value);
}
inline std::vector<double> Writable(const std::vector<float>& values) {
    std::vector<double> out;
    out.reserve(values.size());
    for (const float v : values) out.push_back(ShortestFloat(v));
    return out;
}

// Reads a field. Integer fields refuse numbers they cannot hold (a float such as 1e20, or a value
// out of the type's range, as a damaged or hostile save may carry): converting those would be
// undefined, so the record fails with out_of_range 406 instead and the caller's fallback applies.
template <class T>
inline constexpr bool IS_PLAIN_INTEGER = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <class BasicJsonType, class T>
void ReadValue(const BasicJsonType& j, T& out) {
    if constexpr (IS_PLAIN_INTEGER<T>) {
        bool fits = true;
        if (j.is_number_float()) {
            const double d = j.template get<double>();  // NaN fails both comparisons
            fits = d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                   d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
        } else if (j.is_number_unsigned()) {
            fits = std::in_range<T>(j.template get<std::uint64_t>());
        } else if (j.is_number_integer()) {
            fits = std::in_range<T>(j.template get<std::int64_t>());
        }
        if (!fits)
            throw nlohmann::detail::out_of_range::create(
                406, "number " + j.dump() + " does not fit the field", &j);
    }
    j.get_to(out);
}

template <class BasicJsonType, class T>
void ReadValue(const BasicJsonType& j, std::vector<T>& out) {
    if constexpr (IS_PLAIN_INTEGER<T>) {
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

#define ZR_JSON_DETAIL_TO(field) j[#field] = ::engine::json::detail::Writable(v.field);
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
