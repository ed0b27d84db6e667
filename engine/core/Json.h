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
#include <optional>
#include <string>
#include <string_view>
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

}  // namespace engine::json::detail

#define ZR_JSON_DETAIL_TO(field) j[#field] = ::engine::json::detail::Writable(v.field);
#define ZR_JSON_DETAIL_FROM(field) \
    if (auto it = j.find(#field); it != j.end()) it->get_to(v.field);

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
