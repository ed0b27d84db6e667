#pragma once
// JSON records over nlohmann-json. ZR_JSON_RECORD(Type, field, ...) maps a struct by field name:
// written in declaration order (with ordered_json), missing keys keep their defaults, unknown keys
// are ignored. ToJsonText writes compact text without spaces or line breaks.
//
//   struct CarColor { int id = 0; std::string hex; };
//   ZR_JSON_RECORD(CarColor, id, hex)
//
// Put the macro in the record's namespace, after the struct.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

}  // namespace engine

#define ZR_JSON_DETAIL_TO(field) j[#field] = v.field;
#define ZR_JSON_DETAIL_FROM(field)                              \
    if (auto it = j.find(#field); it != j.end()) it->get_to(v.field);

#define ZR_JSON_RECORD(Type, ...)                                                        \
    template <class BasicJsonType>                                                       \
    inline void to_json(BasicJsonType& j, const Type& v) {                               \
        j = BasicJsonType::object();                                                     \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZR_JSON_DETAIL_TO, __VA_ARGS__))        \
    }                                                                                    \
    template <class BasicJsonType>                                                       \
    inline void from_json(const BasicJsonType& j, Type& v) {                             \
        if (!j.is_object()) throw nlohmann::detail::type_error::create(                  \
            302, "type must be object, but is " + std::string(j.type_name()), &j);       \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZR_JSON_DETAIL_FROM, __VA_ARGS__))      \
    }

namespace engine::json {

// Compact text of a record, keys in declaration order.
template <class T>
std::string ToJsonText(const T& record) {
    OrderedJson j = record;
    return j.dump();
}

// Parses `text` into `out`. On failure `out` is left unchanged, and the reason is returned.
template <class T>
std::optional<std::string> FromJsonText(std::string_view text, T& out) {
    try {
        OrderedJson j = OrderedJson::parse(text);
        T value = out;
        from_json(j, value);
        out = std::move(value);
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

}  // namespace engine::json
