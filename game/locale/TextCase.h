#pragma once
// Upper- and lower-casing of UTF-8 text for the scripts the game's texts use: Latin (with Latin-1
// and Latin Extended-A), Greek and Cyrillic. Culture-independent, except that the Turkish rules map
// i to the dotted capital U+0130 and the dotless U+0131 to I. Other characters pass through, and
// bytes that are not valid UTF-8 are kept as they are.

#include <string>
#include <string_view>

namespace game {

std::string ToUpperUtf8(std::string_view text, bool turkish);
std::string ToLowerUtf8(std::string_view text);

}  // namespace game
