/*
 * Changes the case of UTF-8 text without using the system locale. MapText decodes one code point
 * at a time, passes it through Upper or Lower and encodes the result; bytes that do not decode are
 * copied as they are. The mapping is one code point to one code point and covers Latin, Greek and
 * Cyrillic ranges, with other characters left unchanged. Only upper-casing has a Turkish variant,
 * so lower-cased keys do not depend on the language.
 */
#include "game/locale/TextCase.h"

namespace game {

namespace {

char32_t Upper(char32_t c, bool turkish) {
    if (c >= U'a' && c <= U'z') return (turkish && c == U'i') ? U'\u0130' : c - 32;
    if (c < 0x80) return c;
    if (c == 0xB5) return 0x39C;                               // micro sign -> capital mu
    // 0xF7 is the division sign, which sits among the letters. Sharp s (0xDF) lies outside the
    // range and stays, as its usual capital form is two letters.
    if ((c >= 0xE0 && c <= 0xFE) && c != 0xF7) return c - 32;  // Latin-1 letters
    if (c == 0xFF) return 0x178;                               // y with diaeresis
    if (c == 0x131) return U'I';                               // dotless i
    if (c >= 0x100 && c <= 0x17F) {                            // Latin Extended-A pairs
        // These have no partner under the pair rule; without this exit 0x149 would become 0x148.
        if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x178) return c;
        // In these two stretches capitals have odd codes, so 0x17E becomes 0x17D. In the rest of
        // the block they are even, so 0x101 becomes 0x100.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
        if (c == 0x17F) return U'S';  // long s
        return (c % 2 == 1) ? c - 1 : c;
    }
    // Must precede the Greek range, which would turn 0x3C2 into the unassigned 0x3A2.
    if (c == 0x3C2) return 0x3A3;                 // final sigma
    if (c >= 0x3B1 && c <= 0x3CB) return c - 32;  // Greek
    if (c == 0x3AC) return 0x386;
    // Accented Greek letters lie at other distances from their capitals: 0x3AD - 37 = 0x388.
    if (c >= 0x3AD && c <= 0x3AF) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    if (c >= 0x430 && c <= 0x44F) return c - 32;  // Cyrillic а..я
    if (c >= 0x450 && c <= 0x45F) return c - 80;  // ѐ..џ
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return (c % 2 == 1) ? c - 1 : c;
    // Parity is reversed in this stretch: 0x4C2 becomes 0x4C1.
    if (c >= 0x4C1 && c <= 0x4CE) return (c % 2 == 0) ? c - 1 : c;
    if (c == 0x4CF) return 0x4C0;
    return c;
}

char32_t Lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0x80) return c;
    if ((c >= 0xC0 && c <= 0xDE) && c != 0xD7) return c + 32;
    // This line and the next must precede the pair rule, which would turn 0x178 into 0x179 and
    // 0x130 into 0x131.
    if (c == 0x178) return 0xFF;
    if (c == 0x130) return U'i';
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if ((c >= 0x391 && c <= 0x3AB) && c != 0x3A2) return c + 32;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return (c % 2 == 0) ? c + 1 : c;
    if (c >= 0x4C1 && c <= 0x4CE) return (c % 2 == 1) ? c + 1 : c;
    if (c == 0x4C0) return 0x4CF;
    return c;
}

// Decodes one UTF-8 sequence at `i`; returns its length, or 0 for an invalid one.
std::size_t Decode(std::string_view s, std::size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length; a continuation byte in first place gives 0.
    // The check below keeps a sequence cut off by the end of the text from being read past it.
    std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: D0 96 starts as 0x10 and becomes 0x10 * 64 + 0x16
        // = 0x416.
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not valid UTF-8 either.
    static constexpr char32_t MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length, which is at least 1 here. The bytes C0 80 decode to 0, below
    // the 0x80 required for two bytes, and are refused.
    if (c < MIN_FOR_LENGTH[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
    out = c;
    return len;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The reverse of Decode: 0x416 splits into 0x10 and 0x16 and gives D0 96.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

template <class Map>
std::string MapText(std::string_view text, Map map) {
    std::string out;
    // Only a size hint: a mapping can change the byte count, as when Turkish i (one byte) becomes
    // a two-byte capital.
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t len = Decode(text, i, c);
        if (len == 0) {
            // Advances by one byte only, so decoding can pick up again at the next valid
            // character.
            out += text[i++];
            continue;
        }
        Encode(map(c), out);
        i += len;
    }
    return out;
}

}  // namespace

std::string ToUpperUtf8(std::string_view text, bool turkish) {
    return MapText(text, [turkish](char32_t c) { return Upper(c, turkish); });
}

std::string ToLowerUtf8(std::string_view text) {
    return MapText(text, [](char32_t c) { return Lower(c); });
}

}  // namespace game
