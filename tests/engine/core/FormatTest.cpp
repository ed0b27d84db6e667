#include "engine/core/Format.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Format;
using engine::FormatArg;
using engine::FormatComposite;
using engine::FormatError;

struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(Format, Table) {
    enum class Upgrade { Speed = 0, Coins = 1 };
    const Case cases[] = {
        // Plain items, literals and braces.
        {"{0} ({1})", {"MainState", "MainState"}, "MainState (MainState)"},
        {"Pattern{0:000}", {7}, "Pattern007"},
        {"Pattern{0:000}", {1000}, "Pattern1000"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{{{0}}} {{}}", {5}, "{5} {}"},
        {"no items", {}, "no items"},
        {"", {}, ""},
        {"SetPause {0}", {true}, "SetPause True"},
        {"{0}/{1:f0}", {false, 3}, "False/3"},
        {"{0} {1} {2}", {'x', Upgrade::Coins, std::string("\xD0\x96")}, "x 1 \xD0\x96"},
        {"{0:f0}", {"text ignores the format"}, "text ignores the format"},
        // Default float and double forms: shortest text that reads back.
        {"{0} {1} {2} {3}", {12.5f, 3.0f, 0.1f, -60.0f}, "12.5 3 0.1 -60"},
        {"{0} {1} {2}", {1e20f, 1.5e-5f, 0.0001f}, "1E+20 1.5E-05 0.0001"},
        {"{0} {1}", {123456789.0f, 1e9f}, "123456790 1E+09"},
        {"{0} {1} {2}", {0.1, 1e16, 1e17}, "0.1 10000000000000000 1E+17"},
        {"{0} {1}", {-0.0f, 1.0f / 3.0f}, "-0 0.33333334"},
        {"{0} {1} {2}", {std::nanf(""), INFINITY, -INFINITY}, "NaN Infinity -Infinity"},
        {"{0:f2}", {std::nanf("")}, "NaN"},
        // Fixed: exact binary value, midpoint away from zero.
        {"{0:f0} {1:f0} {2:f0} {3:f0}", {2.5f, 3.5f, -2.5f, 0.49999997f}, "3 4 -3 0"},
        {"{0:F2} {1:F2} {2:F2}", {0.125, 1.005, 2.675}, "0.13 1.00 2.67"},
        {"{0:f0} {1:F3}", {-0.2f, -0.0001}, "-0 -0.000"},
        {"{0:f1} {1:F}", {99.96f, 7}, "100.0 7.00"},
        {"{0:F2}", {0.1f}, "0.10"},
        {"{0:F10}", {0.1f}, "0.1000000015"},
        {"{0:F0}", {1e30f}, "1000000015047466219876688855040"},
        {"TOTAL: {0:f0}", {15.0f}, "TOTAL: 15"},
        {"x {0} : {1:f0}", {3, 12.7f}, "x 3 : 13"},
        // Integers in standard formats.
        {"{0:D3} {1:D3} {2:d} {3:D1}", {7, -7, 42, 1234}, "007 -007 42 1234"},
        {"{0:N0} {1:N2} {2:n0}", {1234567, -1234.5, 999.5f}, "1,234,567 -1,234.50 1,000"},
        {"{0:X} {1:x4} {2:X}", {255, 10, -1}, "FF 000a FFFFFFFF"},
        // A negative value's hexadecimal is as wide as its type.
        {"{0:X} {1:X} {2:x} {3:X}",
         {std::int64_t(-1), std::int16_t(-2), std::int8_t(-1), std::numeric_limits<std::int64_t>::min()},
         "FFFFFFFFFFFFFFFF FFFE ff 8000000000000000"},
        {"{0:X} {1:X}",
         {std::int64_t(-2147483648LL), std::numeric_limits<std::int32_t>::min()},
         "FFFFFFFF80000000 80000000"},
        {"{0:E} {1:e2} {2:G3}", {1234.5678, 0.0, 1234.5}, "1.234568E+003 0.00e+000 1.23E+03"},
        {"{0:P1} {1:C}",
         {0.1234, -1234.5},
         "12.3 % (\xC2\xA4"
         "1,234.50)"},
        {"{0} {1} {2}",
         {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max(),
          std::int8_t(-5)},
         "-9223372036854775808 18446744073709551615 -5"},
        // Custom formats.
        {"{0:000} {1:000} {2:00.0}", {12.5f, -3, 3.14159f}, "013 -003 03.1"},
        {"{0:#,##0.00} {1:0.#} {2:#} {3:#.##}", {1234567.891, 2.25, 0, 0.5}, "1,234,567.89 2.3  .5"},
        {"{0:0.00;(0.00);zero} {1:0.00;(0.00);zero} {2:0;(0)}", {-1.5, 0.001, -0.2}, "(1.50) zero 0"},
        {"{0:0%} {1:0,} {2:'#'0} {3:\\#0}", {0.256, 12345, 5, 6}, "26% 12 #5 #6"},
        {"{0:(000) 000-0000}", {5551234567}, "(555) 123-4567"},
        {"{0:00.00}", {1.0f / 3.0f}, "00.33"},
        // Alignment.
        {"[{0,5}|{1,-4}|{2,2}]", {42, "ab", "long"}, "[   42|ab  |long]"},
        {"[{0,3}]", {"\xD0\x96\xD0\x96"}, "[ \xD0\x96\xD0\x96]"},
        {"[{0 , -6 :f1}]", {2.25f}, "[2.3   ]"},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(FormatComposite(c.format, c.args), c.expected) << "format: " << c.format;
        } catch (const FormatError& e) {
            ADD_FAILURE() << "format: " << c.format << " threw " << e.what();
        }
    }
}

TEST(Format, MalformedFormatsAndMissingArgumentsThrow) {
    struct Bad {
        const char* format;
        int argCount;
    };
    const Bad cases[] = {
        {"{0} and {1}", 1},  // missing argument
        {"{2}", 2},
        {"{0}", 0},
        {"{0", 1},  // unterminated item
        {"{", 1},
        {"a } b", 1},  // lone closing brace
        {"{}", 1},     // no argument number
        {"{x}", 1},
        {"{ 0}", 1},
        {"{-1}", 1},
        {"{0,}", 1},      // width missing
        {"{0:{1}}", 2},   // brace inside a format part
        {"{0:Q}", 1},     // unknown standard format
        {"{0:F100}", 1},  // precision beyond the limit
        {"{0:F1234567890}", 1},
        {"{1000000}", 1},  // argument number beyond the limit
        {"{0,10000000}", 1},
    };
    const std::vector<FormatArg> args = {1, 2};
    for (const Bad& b : cases) {
        EXPECT_THROW(FormatComposite(b.format, std::span(args).first(b.argCount)), FormatError) << b.format;
    }
    // Integer-only formats on floating-point values.
    EXPECT_THROW(Format("{0:D3}", 2.5f), FormatError);
    EXPECT_THROW(Format("{0:X}", 2.5), FormatError);
    // The error names the format so the caller's log shows which text is broken.
    try {
        Format("Cant format {0} {1}", 1);
        ADD_FAILURE() << "no throw";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("Cant format {0} {1}"), std::string::npos) << e.what();
    }
}

TEST(Format, ResultIsCappedLikeTheWidth) {
    // One item of the largest width is fine; a short format repeating it hundreds of times is refused
    // before the text is built.
    EXPECT_EQ(Format("{0,999999}", 1).size(), 999999u);
    std::string many;
    for (int i = 0; i < 300; ++i) many += "{0,999999}";
    EXPECT_THROW(Format(many, 1), FormatError);
    // The same through long custom formats and plain text.
    const std::string zeros(5000, '0');
    std::string custom;
    for (int i = 0; i < 1000; ++i) custom += "{0:" + zeros + "}";
    EXPECT_THROW(Format(custom, 1), FormatError);
    EXPECT_THROW(Format(std::string(engine::MAX_FORMAT_OUTPUT + 1, 'a')), FormatError);
    EXPECT_EQ(Format(std::string(engine::MAX_FORMAT_OUTPUT, 'a')).size(), engine::MAX_FORMAT_OUTPUT);
}

TEST(Format, DefaultFloatTextReadsBackAsTheSameValue) {
    // Every float's default text parses back to the same bits (a sweep over exponents and mantissas).
    for (std::uint32_t bits = 0x00000001u; bits < 0x7F800000u; bits += 0x00123457u) {
        float v;
        std::memcpy(&v, &bits, sizeof v);
        const std::string text = engine::FormatValue(v);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    }
}

}  // namespace
