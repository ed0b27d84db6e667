#pragma once
// Composite formatting as the game's texts use it: "{0}", "{1}", "{0:f0}" (fixed, N decimals),
// "{0:000}" (zero-padded to at least N digits), "{0:D3}", "{0,5}" / "{0,-5}" (padded to a width),
// "{{" and "}}" for literal braces, booleans as True/False, floats in their shortest round-trip form
// ("12.5", "3"). A format that names a missing argument or is malformed throws FormatError, which
// callers can catch.
//
// Numbers follow the invariant culture ('.' decimal point, ',' group separator) and the rules of
// .NET Core 3.0 and later:
//  - Default ("" / "G" / "R"): shortest text that reads back as the same value; scientific
//    ("1E+20", "1E-05") when the decimal exponent is beyond the digits (at least 9 for float, 17
//    for double) or the value is below 0.0001.
//  - Standard formats: F/f (fixed), N/n (grouped), D/d (integers only, minimum digits), E/e, G/g,
//    P/p (percent, "12.50 %"), C/c ("¤1,234.50"), X/x (integers only), R/r. A precision above
//    MAX_FORMAT_PRECISION, an unknown letter or D/X on a floating-point value throws FormatError.
//  - Custom formats: '0' and '#' placeholders, '.', ',' (groups, or /1000 before the point), '%',
//    quoted literals, '\' escapes and ';' sections (positive;negative;zero; a value that rounds to
//    zero takes the zero section, else the first). Floats are first rounded to 7 significant digits
//    (doubles to 15), as .NET does. A custom format never shows "-0".
//  - Rounding works on the exact decimal expansion of the binary value, half away from zero:
//    2.5 -> "3" with f0, 0.125 -> "0.13" with F2, but 1.005 (really 1.00499999999999989...) ->
//    "1.00". A float that rounds to zero keeps its sign with the standard formats (-0.2 with f0
//    gives "-0"), as .NET Core 3.0 and later print it.
//  - NaN and infinities print as "NaN", "Infinity" and "-Infinity" whatever the format.
//
// Strings and booleans ignore the format part, as .NET does.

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

// Largest precision a standard format may ask for ("F100" is refused): format texts come from data
// files, and an unbounded precision would let one build a string of any size.
inline constexpr int MAX_FORMAT_PRECISION = 99;
// Largest argument number and padding width of a format item, as in .NET.
inline constexpr int MAX_FORMAT_INDEX = 999999;
// Largest text one composite format may build, in bytes: room for a few items of the largest width,
// but a format text from a data file cannot ask for hundreds of them.
inline constexpr std::size_t MAX_FORMAT_OUTPUT = 4u << 20;

// One argument of a composite format.
class FormatArg {
public:
    using Value = std::variant<std::int64_t, std::uint64_t, float, double, bool, std::string>;

    FormatArg(bool v) : m_value(v) {}
    FormatArg(float v) : m_value(v) {}
    FormatArg(double v) : m_value(v) {}
    FormatArg(char v) : m_value(std::string(1, v)) {}
    FormatArg(const char* v) : m_value(std::string(v ? v : "")) {}
    FormatArg(std::string_view v) : m_value(std::string(v)) {}
    FormatArg(const std::string& v) : m_value(v) {}
    FormatArg(std::string&& v) : m_value(std::move(v)) {}
    template <class I,
              std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>,
                               int> = 0>
    FormatArg(I v) {
        if constexpr (std::is_signed_v<I>)
            m_value = static_cast<std::int64_t>(v);
        else
            m_value = static_cast<std::uint64_t>(v);
        m_integerBits = static_cast<int>(sizeof(I) * 8);
    }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}

    const Value& value() const { return m_value; }
    // Bits of the integer type the argument was given as (8 to 64): "X" prints a negative value's
    // two's complement this wide, as .NET does (-1 as int gives "FFFFFFFF", as a 64-bit long 16 F).
    int integerBits() const { return m_integerBits; }

private:
    Value m_value;
    int m_integerBits = 64;
};

// Throws FormatError on a malformed format, a missing argument or a result above MAX_FORMAT_OUTPUT.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

template <class... A>
std::string Format(std::string_view format, A&&... args) {
    const FormatArg list[] = {FormatArg(std::forward<A>(args))..., FormatArg(false)};
    return FormatComposite(format, std::span<const FormatArg>(list, sizeof...(A)));
}

// One value in the default form ("12.5", "3", "True", text as is).
std::string FormatValue(const FormatArg& arg);
// One value with the format part of a format item ("f0", "000", "N2", ...). Throws FormatError.
std::string FormatValue(const FormatArg& arg, std::string_view fmtText);

}  // namespace engine
