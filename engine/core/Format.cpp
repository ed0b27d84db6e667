/*
 * Turns numbers, bools and strings into text under .NET-style format strings, singly or as items
 * inside a composite string. FormatComposite parses the items and passes each argument to
 * FormatValue, which picks the integer or floating-point path by type. There the format text is
 * tried as a standard format first and taken as a custom one otherwise. Where rounding or layout
 * is needed, the number becomes a DecimalNumber, is rounded in decimal by RoundAt and is then
 * written digit by digit. No state is kept between calls, and a malformed format throws
 * FormatError.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Significant digits that floats and doubles are rounded to before a custom format ("000", "0.#")
// is applied, as .NET does.
constexpr int FLOAT_CUSTOM_DIGITS = 7;
constexpr int DOUBLE_CUSTOM_DIGITS = 15;
// The default form switches to scientific notation only when the decimal exponent exceeds the
// larger of the shortest digit count and these (the digits any float / double needs to read back).
constexpr int FLOAT_ROUND_TRIP_DIGITS = 9;
constexpr int DOUBLE_ROUND_TRIP_DIGITS = 17;

// Never returns, so callers can end a branch with it where a result would otherwise be due.
[[noreturn]] void Fail(std::string_view format, std::string_view reason) {
    std::string message = "Cannot format \"";
    message.append(format);
    message += "\": ";
    message.append(reason);
    throw FormatError(message);
}

// A number as decimal digits: |value| = 0.d1 d2 d3 ... x 10^scale.
struct DecimalNumber {
    bool negative = false;
    // Floating-point values keep their sign when rounding leaves zero ("-0"), integers do not.
    bool isFloat = false;
    std::string digits;  // significant digits, no leading or trailing zeros; empty for zero
    // Places the point relative to the first digit: 12.5 is "125" with scale 2, 0.05 is "5" with
    // scale -1.
    int scale = 0;
};

// Restores the normal form that the other functions rely on: 1200 is held as "12" with scale 4,
// and zero as no digits with scale 0.
void StripTrailingZeros(DecimalNumber& n) {
    while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
    if (n.digits.empty()) {
        n.scale = 0;
        if (!n.isFloat) n.negative = false;
    }
}

// The scale is taken from the full digit count before the zeros are stripped, so 1200 keeps scale
// 4 when its digits shrink to "12".
DecimalNumber FromInteger(std::uint64_t magnitude, bool negative) {
    DecimalNumber n;
    n.negative = negative;
    n.digits = std::to_string(magnitude);
    n.scale = static_cast<int>(n.digits.size());
    if (magnitude == 0) n.digits.clear();
    StripTrailingZeros(n);
    return n;
}

std::uint64_t Magnitude(std::int64_t v) {
    // Subtracting in unsigned arithmetic gives the lowest int64 its magnitude of 2^63; negating it
    // as a signed value would overflow.
    return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Reads to_chars' scientific output ("1.25e+01", "3e+00") into digits and scale.
void ReadScientific(const char* begin, const char* end, DecimalNumber& n) {
    const char* p = begin;
    for (; p != end && *p != 'e'; ++p) {
        if (*p != '.') n.digits += *p;
    }
    int exponent = 0;
    if (p != end) {
        ++p;
        // from_chars does not accept a leading '+', so the sign is read and skipped by hand.
        const bool minus = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        std::from_chars(p, end, exponent);
        if (minus) exponent = -exponent;
    }
    // Scientific text has one digit before the point, while scale counts from a point in front of
    // all digits: "1.25e+01" becomes "125" with scale 2.
    n.scale = exponent + 1;
    std::size_t lead = 0;
    while (lead < n.digits.size() && n.digits[lead] == '0') ++lead;
    n.digits.erase(0, lead);
    StripTrailingZeros(n);
}

// The exact decimal expansion of a finite double (every binary fraction has a finite one).
DecimalNumber ExactDigits(double v) {
    DecimalNumber n;
    n.isFloat = true;
    n.negative = std::signbit(v);
    const double a = std::fabs(v);
    if (a == 0.0) return n;
    int exp2 = 0;
    std::frexp(a, &exp2);
    // a = m * 2^e with m below 2^53: m * 5^-e has at most 16 + 0.699 * -e digits when e < 0,
    // m * 2^e at most 16 + 0.302 * e when e >= 0.
    const int e = exp2 - 53;
    // The bound may be generous, because surplus zeros are stripped afterwards. The smallest
    // double, 2^-1074, has e = -1126 and so a bound of 806 digits, which still fits the buffer
    // together with its exponent.
    const int bound = e < 0 ? 18 + (-e * 699 + 999) / 1000 : 18 + (e * 302 + 999) / 1000;
    char buffer[1200];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::scientific, bound);
    if (ec != std::errc()) Fail("", "number too long");
    ReadScientific(buffer, end, n);
    return n;
}

// The shortest digits that read back as the same float (or double).
template <class F>
DecimalNumber ShortestDigits(F v) {
    DecimalNumber n;
    n.isFloat = true;
    n.negative = std::signbit(v);
    if (v == 0) return n;
    char buffer[64];
    // With no precision given, to_chars picks the shortest text that reads back in type F. 0.1f
    // yields just "1"; widened to double first, it would yield the longer 0.10000000149011612.
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v), std::chars_format::scientific);
    (void)ec;
    ReadScientific(buffer, end, n);
    return n;
}

// Keeps the first `count` digits, rounding half away from zero on the exact digits.
void RoundAt(DecimalNumber& n, int count) {
    // Callers rounding to decimals pass scale + decimals, which can be zero or negative. With two
    // decimals, 0.006 has scale -2 and count 0, so its first digit decides and the result is 0.01.
    // 0.0006 has count -1, lies below a tenth of the last kept unit and becomes zero.
    if (count < 0) {
        n.digits.clear();
    } else if (count < static_cast<int>(n.digits.size())) {
        const bool up = n.digits[count] >= '5';
        n.digits.resize(count);
        if (up) {
            // The carry runs left over the nines. If all kept digits are nines, or none are kept,
            // the number becomes a single 1 one place higher: 999.5 cut to three digits goes from
            // scale 3 to "1" with scale 4, that is 1000.
            int i = count - 1;
            while (i >= 0 && n.digits[i] == '9') --i;
            if (i < 0) {
                n.digits = "1";
                n.scale += 1;
            } else {
                ++n.digits[i];
                // Nines behind the raised digit have turned into zeros, which are not stored:
                // "1996" cut to three digits becomes "2".
                n.digits.resize(i + 1);
            }
        }
    }
    StripTrailingZeros(n);
}

// Positions outside the stored digits read as '0'. That supplies both the stripped trailing zeros
// and, through negative indexes, the zeros between the point and the first digit of a small
// number.
char DigitAt(const DecimalNumber& n, int index) {
    return index >= 0 && index < static_cast<int>(n.digits.size()) ? n.digits[index] : '0';
}

void AppendSign(std::string& out, const DecimalNumber& n) {
    // Called after rounding, so a float of -0.001 under "F2" prints "-0.00", while an integer zero
    // has already lost its sign.
    if (n.negative && (!n.digits.empty() || n.isFloat)) out += '-';
}

// Integer part, then `decimals` fraction digits; `groups` puts ',' between thousands.
void AppendFixed(std::string& out, const DecimalNumber& n, int decimals, bool groups) {
    // A number below 1 still shows one integer digit, the "0" before the point.
    const int intDigits = n.scale > 0 ? n.scale : 1;
    for (int i = 0; i < intDigits; ++i) {
        out += n.scale > 0 ? DigitAt(n, i) : '0';
        // Counts the integer digits still to come, so 1234567 gets its commas with 6 and 3 left:
        // 1,234,567.
        const int left = intDigits - 1 - i;
        if (groups && left > 0 && left % 3 == 0) out += ',';
    }
    if (decimals > 0) {
        out += '.';
        // For 0.05 with two decimals the scale is -1, so indexes -1 and 0 are read, giving "05"
        // after the point.
        for (int k = 0; k < decimals; ++k) out += DigitAt(n, n.scale + k);
    }
}

// `minDigits` pads the exponent but never cuts it: 5 is written as "+05" with two digits and
// "+005" with three.
void AppendExponent(std::string& out, int exponent, char expChar, int minDigits, bool plusSign) {
    out += expChar;
    if (exponent < 0)
        out += '-';
    else if (plusSign)
        out += '+';
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

// "G": plain digits, or d.dddE+XX when the exponent is beyond `maxDigits` or below -4.
void AppendGeneral(std::string& out, const DecimalNumber& n, int maxDigits, char expChar) {
    int pointAt = n.scale;
    bool scientific = false;
    // Scale is the decimal exponent plus one, so the limit of -3 stands for an exponent of -4:
    // 0.0001 stays plain, and 0.00001 becomes 1E-05.
    if (!n.digits.empty() && (pointAt > maxDigits || pointAt < -3)) {
        pointAt = 1;
        scientific = true;
    }
    int i = 0;
    if (pointAt > 0) {
        // Zeros stripped from a whole number come back through DigitAt: "12" with scale 4 prints
        // 1200.
        for (; i < pointAt; ++i) out += DigitAt(n, i);
    } else {
        out += '0';
    }
    // Whole numbers get no point. For 0.05 the scale of -1 puts one '0' between the point and the
    // "5".
    if (i < static_cast<int>(n.digits.size()) || pointAt < 0) {
        out += '.';
        for (; pointAt < 0; ++pointAt) out += '0';
        out.append(n.digits, i, std::string::npos);
    }
    if (scientific) AppendExponent(out, n.scale - 1, expChar, 2, true);
}

// Expects digits already rounded to precision + 1. 1234.5 with precision 2 arrives as "123" with
// scale 4 and prints 1.23E+003.
void AppendScientific(std::string& out, const DecimalNumber& n, int precision, char expChar) {
    out += n.digits.empty() ? '0' : n.digits[0];
    if (precision > 0) {
        out += '.';
        for (int k = 1; k <= precision; ++k) out += DigitAt(n, k);
    }
    // Zero is stored with scale 0, which would read as an exponent of -1, so its exponent is given
    // as 0.
    AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, expChar, 3, true);
}

// ---- Custom formats ("000", "#,##0.00", "0.#;(0.#);zero") ----

// Calls `emit(c, literal)` for every character of a section, with quotes and escapes resolved.
template <class Emit>
void WalkSection(std::string_view section, Emit&& emit) {
    // Analyse and ApplySection both read a section through this walk, so they agree on which
    // characters are placeholders. An unclosed quote runs to the end of the section, a backslash
    // inside quotes is ordinary text, and a lone backslash at the end emits nothing.
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = section.find(c, i + 1);
            const std::size_t stop = close == std::string_view::npos ? section.size() : close;
            for (std::size_t k = i + 1; k < stop; ++k) emit(section[k], true);
            i = stop;
        } else if (c == '\\') {
            if (i + 1 < section.size()) emit(section[++i], true);
        } else {
            emit(c, false);
        }
    }
}

// Returns one to three views into `fmtText`, so that text must outlive them. A ';' that is quoted
// or escaped does not split, and once two splits are made any further ';' stays in the third
// section as text.
std::vector<std::string_view> SplitSections(std::string_view fmtText) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < fmtText.size(); ++i) {
        const char c = fmtText[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            ++i;
        } else if (c == ';' && sections.size() < 2) {
            sections.push_back(fmtText.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(fmtText.substr(start));
    return sections;
}

// Gathered in a first pass, since grouping, padding and the number of digits due at the first
// placeholder depend on what comes later in the section.
struct SectionLayout {
    int intPlaceholders = 0;
    int fracPlaceholders = 0;
    int firstIntZero = -1;  // index of the first '0' among the integer placeholders
    int lastFracZero = -1;  // index of the last '0' among the fraction placeholders
    bool groups = false;
    int thousandsDivisions = 0;  // ',' right before the point: divide by 1000 each
    int percents = 0;
};

SectionLayout Analyse(std::string_view section) {
    SectionLayout s;
    bool afterPoint = false;
    // A comma's meaning is only known from what follows. Another integer placeholder makes it a
    // grouping comma; the point or the end of the section makes it a division by 1000. So "#,##0,"
    // does both, while commas before the first placeholder count for nothing.
    int pendingCommas = 0;
    WalkSection(section, [&](char c, bool literal) {
        if (literal) return;
        if (c == '0' || c == '#') {
            if (afterPoint) {
                if (c == '0') s.lastFracZero = s.fracPlaceholders;
                ++s.fracPlaceholders;
            } else {
                if (pendingCommas > 0) s.groups = true;
                pendingCommas = 0;
                if (c == '0' && s.firstIntZero < 0) s.firstIntZero = s.intPlaceholders;
                ++s.intPlaceholders;
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            s.thousandsDivisions += pendingCommas;
            pendingCommas = 0;
        } else if (c == ',' && !afterPoint && s.intPlaceholders > 0) {
            ++pendingCommas;
        } else if (c == '%') {
            ++s.percents;
        }
    });
    if (!afterPoint) s.thousandsDivisions += pendingCommas;
    return s;
}

std::string ApplySection(DecimalNumber n, std::string_view section, bool showSign) {
    const SectionLayout s = Analyse(section);
    // Percent signs and scaling commas only move the point, so no precision is lost: 0.125 under
    // "0.#%" goes from scale 0 to 2 and prints 12.5%.
    if (!n.digits.empty()) n.scale += 2 * s.percents - 3 * s.thousandsDivisions;
    // Must follow the shift, because the number of digits to keep depends on the new scale.
    RoundAt(n, n.scale + s.fracPlaceholders);

    // Stays empty for a value below 1, so "#.##" prints 0.5 as ".5"; only a '0' placeholder forces
    // a leading zero.
    std::string intDigits = n.scale > 0
                                ? std::string(n.digits, 0, std::min<std::size_t>(n.scale, n.digits.size()))
                                : std::string();
    if (n.scale > static_cast<int>(intDigits.size())) intDigits.append(n.scale - intDigits.size(), '0');
    // Every integer placeholder from the first '0' on demands a digit, even a '#': "#0##" needs
    // three, so 7 prints as 007.
    const int minInt = s.firstIntZero < 0 ? 0 : s.intPlaceholders - s.firstIntZero;
    if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
    // Positive when there are more digits than placeholders, negative when leading placeholders
    // have no digit to show.
    const int extra = static_cast<int>(intDigits.size()) - s.intPlaceholders;
    const int sigFrac = std::clamp(static_cast<int>(n.digits.size()) - n.scale, 0, s.fracPlaceholders);
    // Shows the fraction digits that exist, but at least up to the last '0' placeholder: 1.5 under
    // "0.0#0#" has one such digit and needs three, giving 1.500.
    const int showFrac = std::max(sigFrac, s.lastFracZero + 1);

    std::string out;
    // The sign goes in front of the whole section, ahead of any literal text it starts with.
    if (showSign && n.negative && !n.digits.empty()) out += '-';
    int intIndex = 0;
    int fracIndex = 0;
    bool afterPoint = false;
    bool intWritten = false;
    auto writeInt = [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            out += intDigits[k];
            // Grouping counts padding zeros as digits too, so 7 under "0,000" prints 0,007.
            const int left = static_cast<int>(intDigits.size()) - 1 - k;
            if (s.groups && left > 0 && left % 3 == 0) out += ',';
        }
        intWritten = true;
    };
    WalkSection(section, [&](char c, bool literal) {
        if (literal) {
            out += c;
        } else if ((c == '0' || c == '#') && !afterPoint) {
            // Digits are aligned to the right of the placeholders, and the first placeholder also
            // takes the surplus. For 1234 under "00", extra is 2: the first writes "123" and the
            // second "4". A negative slot writes nothing.
            const int slot = intIndex + extra;
            if (intIndex == 0 && extra > 0)
                writeInt(0, extra + 1);
            else if (slot >= 0)
                writeInt(slot, slot + 1);
            ++intIndex;
        } else if (c == '0' || c == '#') {
            if (fracIndex < showFrac) out += DigitAt(n, n.scale + fracIndex);
            ++fracIndex;
        } else if (c == '.') {
            // Only the first point counts; later ones print nothing.
            if (afterPoint) return;
            afterPoint = true;
            // A format without integer placeholders still shows the integer part.
            if (!intWritten && s.intPlaceholders == 0 && !intDigits.empty()) writeInt(0, intDigits.size());
            // The point appears only if a fraction digit follows, so 3 under "0.#" prints "3".
            if (showFrac > 0) out += '.';
        } else if (c != ',') {
            // Copies '%' and other plain characters as they stand. Unquoted commas already did
            // their work in Analyse and are not printed.
            out += c;
        }
    });
    return out;
}

std::string FormatCustom(DecimalNumber n, std::string_view fmtText) {
    // Sections serve positive, negative and zero values in that order. The negative section gets
    // no automatic sign, so -2.5 under "0.0;(0.0)" prints (2.5).
    const std::vector<std::string_view> sections = SplitSections(fmtText);
    const bool hasZeroSection = sections.size() >= 3 && !sections[2].empty();
    std::size_t use = 0;
    // An empty or absent negative section falls back to the first one, which then adds the minus
    // sign itself.
    if (n.negative && !n.digits.empty() && sections.size() >= 2 && !sections[1].empty()) use = 1;
    if (n.digits.empty() && hasZeroSection) use = 2;
    if (use != 2 && !n.digits.empty()) {
        // A value that rounds to zero takes the zero section, or else the first one without a sign.
        DecimalNumber rounded = n;
        const SectionLayout s = Analyse(sections[use]);
        // This trial must shift and round just as ApplySection does, or the section would be
        // chosen for a value other than the one printed. For example, 0.004 under
        // "0.00;-0.00;none" rounds to zero here and prints "none".
        rounded.scale += 2 * s.percents - 3 * s.thousandsDivisions;
        RoundAt(rounded, rounded.scale + s.fracPlaceholders);
        if (rounded.digits.empty()) {
            n = rounded;
            use = hasZeroSection ? 2 : 0;
        }
    }
    return ApplySection(n, sections[use], use == 0);
}

// ---- Standard formats ----

struct Standard {
    char letter = 0;
    int precision = -1;  // -1: none given
};

// A standard format is one letter and up to two digits of precision; anything else is custom.
bool ParseStandard(std::string_view fmtText, Standard& out) {
    if (fmtText.empty() ||
        !((fmtText[0] >= 'A' && fmtText[0] <= 'Z') || (fmtText[0] >= 'a' && fmtText[0] <= 'z')))
        return false;
    int precision = -1;
    for (std::size_t i = 1; i < fmtText.size(); ++i) {
        if (fmtText[i] < '0' || fmtText[i] > '9') return false;
        // At most nine digits are accumulated, so the value fits an int when it reaches the check
        // below. A letter followed only by digits is not retried as a custom format when its
        // precision is too large; it throws.
        if (i > 9) Fail(fmtText, "precision too large");
        precision = (precision < 0 ? 0 : precision * 10) + (fmtText[i] - '0');
    }
    if (precision > MAX_FORMAT_PRECISION) Fail(fmtText, "precision above the limit of 99");
    out.letter = fmtText[0];
    out.precision = precision;
    return true;
}

// F, N, E, P and C, shared by integers and floats.
bool FormatCommon(DecimalNumber n, Standard f, std::string& out) {
    // `n` is a copy, so each case can round it freely. An unknown letter returns false with `out`
    // untouched, which leaves the error to the caller.
    switch (f.letter) {
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            const int decimals = f.precision < 0 ? 2 : f.precision;
            RoundAt(n, n.scale + decimals);
            AppendSign(out, n);
            AppendFixed(out, n, decimals, f.letter == 'N' || f.letter == 'n');
            return true;
        }
        case 'E':
        case 'e': {
            const int precision = f.precision < 0 ? 6 : f.precision;
            // One digit stands before the point, hence precision + 1 significant digits.
            RoundAt(n, precision + 1);
            AppendSign(out, n);
            AppendScientific(out, n, precision, f.letter);
            return true;
        }
        case 'P':
        case 'p': {
            const int decimals = f.precision < 0 ? 2 : f.precision;
            // Multiplies by 100 by moving the point, before rounding: 0.125 under "P1" prints
            // "12.5 %".
            if (!n.digits.empty()) n.scale += 2;
            RoundAt(n, n.scale + decimals);
            AppendSign(out, n);
            AppendFixed(out, n, decimals, true);
            out += " %";
            return true;
        }
        case 'C':
        case 'c': {
            const int decimals = f.precision < 0 ? 2 : f.precision;
            RoundAt(n, n.scale + decimals);
            // Parentheses replace the minus sign. The test comes after rounding, so -0.001 under
            // "C2" gets none.
            const bool negative = n.negative && !n.digits.empty();
            if (negative) out += '(';
            out += "\u00A4";
            AppendFixed(out, n, decimals, true);
            if (negative) out += ')';
            return true;
        }
        default:
            return false;
    }
}

// `bits`: the width of the argument's type, for the two's complement of a negative value in "X".
std::string FormatInteger(std::uint64_t magnitude, bool negative, int bits, std::string_view fmtText) {
    Standard f;
    if (fmtText.empty()) return (negative ? "-" : "") + std::to_string(magnitude);
    if (!ParseStandard(fmtText, f)) return FormatCustom(FromInteger(magnitude, negative), fmtText);
    std::string out;
    switch (f.letter) {
        case 'D':
        case 'd': {
            std::string digits = std::to_string(magnitude);
            // The sign is not part of the padded width: -42 under "D5" prints -00042.
            if (static_cast<int>(digits.size()) < f.precision)
                digits.insert(0, f.precision - digits.size(), '0');
            return (negative ? "-" : "") + digits;
        }
        case 'X':
        case 'x': {
            // Negative values print their two's complement as wide as the argument's type.
            std::uint64_t word = negative ? std::uint64_t(0) - magnitude : magnitude;
            // Cuts the 64-bit complement to the argument's width, so a 16-bit -1 prints FFFF under
            // "X". A width of 64 is left out because shifting by all 64 bits is undefined.
            if (negative && bits < 64) word &= (std::uint64_t(1) << bits) - 1;
            const char* alphabet = f.letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            std::string digits;
            // The body runs at least once, so zero prints "0".
            do {
                digits.insert(digits.begin(), alphabet[word & 15]);
                word >>= 4;
            } while (word != 0);
            if (static_cast<int>(digits.size()) < f.precision)
                digits.insert(0, f.precision - digits.size(), '0');
            return digits;
        }
        case 'G':
        case 'g':
        case 'R':
        case 'r': {
            if (f.precision <= 0 || f.letter == 'R' || f.letter == 'r')
                return (negative ? "-" : "") + std::to_string(magnitude);
            // A given precision can force scientific form on an integer: 123456 under "G3" rounds
            // to "123" with scale 6 and prints 1.23E+05.
            DecimalNumber n = FromInteger(magnitude, negative);
            RoundAt(n, f.precision);
            AppendSign(out, n);
            AppendGeneral(out, n, f.precision, f.letter == 'g' ? 'e' : 'E');
            return out;
        }
        default:
            if (FormatCommon(FromInteger(magnitude, negative), f, out)) return out;
            Fail(fmtText, "unknown format letter");
    }
}

template <class F>
std::string FormatFloating(F v, std::string_view fmtText) {
    constexpr bool isFloat = std::is_same_v<F, float>;
    // Non-finite values have no digits to lay out. They return before the format is parsed, so
    // even an invalid format does not throw for them.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    // Empty format text acts as "G" without a precision.
    Standard f{'G', -1};
    if (!fmtText.empty() && !ParseStandard(fmtText, f)) {
        DecimalNumber n = ExactDigits(static_cast<double>(v));
        // Rounding first hides binary noise: 0.1f is really 0.100000001490..., but at seven digits
        // it becomes "1", so a custom format with ten decimals prints 0.1000000000.
        RoundAt(n, isFloat ? FLOAT_CUSTOM_DIGITS : DOUBLE_CUSTOM_DIGITS);
        return FormatCustom(n, fmtText);
    }
    std::string out;
    switch (f.letter) {
        case 'G':
        case 'g':
        case 'R':
        case 'r': {
            if (f.precision <= 0 || f.letter == 'R' || f.letter == 'r') {
                const DecimalNumber n = ShortestDigits(v);
                const int roundTrip = isFloat ? FLOAT_ROUND_TRIP_DIGITS : DOUBLE_ROUND_TRIP_DIGITS;
                AppendSign(out, n);
                // For a float the limit is at least 9, so 1e8 with scale 9 prints 100000000, and
                // 1e9 with scale 10 prints 1E+09.
                AppendGeneral(out, n, std::max(static_cast<int>(n.digits.size()), roundTrip),
                              f.letter == 'g' || f.letter == 'r' ? 'e' : 'E');
                return out;
            }
            DecimalNumber n = ExactDigits(static_cast<double>(v));
            RoundAt(n, f.precision);
            AppendSign(out, n);
            AppendGeneral(out, n, f.precision, f.letter == 'g' ? 'e' : 'E');
            return out;
        }
        case 'D':
        case 'd':
        case 'X':
        case 'x':
            Fail(fmtText, "this format is for integers only");
        default:
            // Standard formats work on the exact digits without that first rounding, so 0.1f under
            // "F10" prints 0.1000000015.
            if (FormatCommon(ExactDigits(static_cast<double>(v)), f, out)) return out;
            Fail(fmtText, "unknown format letter");
    }
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte character takes
// one column of the width.
int CodePoints(std::string_view text) {
    int count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

std::string FormatValue(const FormatArg& arg) {
    return FormatValue(arg, {});
}

// Bools and strings ignore the format text. A signed integer is split into magnitude and sign, and
// its original width goes along because "X" needs it for negative values.
std::string FormatValue(const FormatArg& arg, std::string_view fmtText) {
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return v ? "True" : "False";
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return FormatInteger(Magnitude(v), v < 0, arg.integerBits(), fmtText);
            else if constexpr (std::is_same_v<T, std::uint64_t>)
                return FormatInteger(v, false, 64, fmtText);
            else
                return FormatFloating(v, fmtText);
        },
        arg.value());
}

// Copies literal text in runs, turns doubled braces into single ones and replaces each
// {index,width:format} item. Any error throws, so no partial result is returned.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    const std::size_t size = format.size();
    auto isDigit = [&](std::size_t i) { return i < size && format[i] >= '0' && format[i] <= '9'; };
    // Leaves `i` at the first character that is not a digit. It returns 0 if there was none, so
    // callers test isDigit beforehand. The limit is tested after each digit, which refuses a long
    // run as soon as it passes the limit.
    auto readNumber = [&](std::size_t& i, const char* what) {
        int value = 0;
        while (isDigit(i)) {
            value = value * 10 + (format[i++] - '0');
            if (value > MAX_FORMAT_INDEX) Fail(format, std::string(what) + " too large");
        }
        return value;
    };
    auto skipSpaces = [&](std::size_t& i) {
        while (i < size && format[i] == ' ') ++i;
    };
    // Checked before each piece is added, so an oversized result is refused before it is built.
    auto makeRoom = [&](std::size_t more) {
        if (more > MAX_FORMAT_OUTPUT - out.size())
            Fail(format, "result longer than the limit of " + std::to_string(MAX_FORMAT_OUTPUT) + " bytes");
    };

    std::size_t i = 0;
    while (i < size) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < size && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            Fail(format, "'}' without a matching '{' (write '}}' for a brace)");
        }
        if (c != '{') {
            const std::size_t next = format.find_first_of("{}", i);
            const std::size_t stop = next == std::string_view::npos ? size : next;
            makeRoom(stop - i);
            out.append(format, i, stop - i);
            i = stop;
            continue;
        }
        if (i + 1 < size && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        if (!isDigit(i)) Fail(format, "expected an argument number after '{'");
        const int index = readNumber(i, "argument number");
        // Spaces may follow the number, the ',' and the width, but not '{' or the '-' of a
        // left-aligned width. After ':' they belong to the format text.
        skipSpaces(i);
        int width = 0;
        bool leftAlign = false;
        if (i < size && format[i] == ',') {
            ++i;
            skipSpaces(i);
            if (i < size && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (!isDigit(i)) Fail(format, "expected a width after ','");
            width = readNumber(i, "width");
            skipSpaces(i);
        }
        std::string_view fmtText;
        if (i < size && format[i] == ':') {
            const std::size_t start = ++i;
            // The first '}' ends the item even inside quotes, so a format given here cannot
            // contain a brace.
            while (i < size && format[i] != '}') {
                if (format[i] == '{') Fail(format, "'{' inside a format item");
                ++i;
            }
            fmtText = format.substr(start, i - start);
        }
        if (i >= size || format[i] != '}') Fail(format, "format item not closed with '}'");
        ++i;
        // Only a missing argument is an error; arguments that no item names are ignored.
        if (static_cast<std::size_t>(index) >= args.size()) {
            Fail(format, "argument {" + std::to_string(index) + "} is missing (" +
                             std::to_string(args.size()) + " given)");
        }
        std::string text = FormatValue(args[index], fmtText);
        // Negative if the text is wider than asked, and then the text stays whole. "{0,6}" puts
        // four spaces before 42, and "{0,-6}" puts them after it.
        const int pad = width - CodePoints(text);
        makeRoom(text.size() + static_cast<std::size_t>(std::max(pad, 0)));
        if (pad > 0 && !leftAlign) out.append(pad, ' ');
        out += text;
        if (pad > 0 && leftAlign) out.append(pad, ' ');
    }
    return out;
}

}  // namespace engine
