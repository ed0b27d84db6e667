#pragma once
// Text helpers of the user interface: upper-casing by the current language's rules and a formatter
// that never throws.

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Format.h"

namespace game {

class ExtensionsCommon {
public:
    static constexpr const char* turkishCulture = "tr-TR";

    // Upper-cases with the Turkish rules (i -> İ) when the current language is Turkish, otherwise
    // with culture-independent rules.
    static std::string ToUpperLocalized(std::string_view source);

    // `source` with {0}, {1}, ... replaced by the parameters; "" for an empty source. A format that
    // does not fit its parameters is logged ("Cant format string ...") and returned unformatted.
    static std::string TryFormat(std::string_view source, std::span<const engine::FormatArg> parameters);

    template <class... A>
    static std::string TryFormat(std::string_view source, A&&... parameters) {
        const engine::FormatArg list[] = {engine::FormatArg(std::forward<A>(parameters))...,
                                          engine::FormatArg(false)};
        return TryFormat(source, std::span<const engine::FormatArg>(list, sizeof...(A)));
    }
};

}  // namespace game
