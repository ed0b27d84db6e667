#pragma once
// Composite formatting as the game's texts use it: "{0}", "{1}", "{0:f0}" (fixed, N decimals),
// "{0:000}" (zero-padded to at least N digits), "{0:D3}", "{{" and "}}" for literal braces,
// booleans as True/False, floats in their shortest form ("12.5", "3"). A format that names a missing
// argument or is malformed throws FormatError, which callers can catch.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of a composite format.
class FormatArg {
public:
    using Value = std::variant<std::int64_t, std::uint64_t, float, double, bool, std::string>;

    FormatArg(bool v) : m_value(v) {}
    FormatArg(float v) : m_value(v) {}
    FormatArg(double v) : m_value(v) {}
    FormatArg(const char* v) : m_value(std::string(v ? v : "")) {}
    FormatArg(std::string_view v) : m_value(std::string(v)) {}
    FormatArg(const std::string& v) : m_value(v) {}
    FormatArg(std::string&& v) : m_value(std::move(v)) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    FormatArg(I v) {
        if constexpr (std::is_signed_v<I>) m_value = static_cast<std::int64_t>(v);
        else m_value = static_cast<std::uint64_t>(v);
    }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}

    const Value& value() const { return m_value; }

private:
    Value m_value;
};

// Throws FormatError on a malformed format or a missing argument.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

template <class... A>
std::string Format(std::string_view format, A&&... args) {
    const FormatArg list[] = {FormatArg(std::forward<A>(args))..., FormatArg(false)};
    return FormatComposite(format, std::span<const FormatArg>(list, sizeof...(A)));
}

// One value in the default form ("12.5", "3", "True", text as is).
std::string FormatValue(const FormatArg& arg);

}  // namespace engine
