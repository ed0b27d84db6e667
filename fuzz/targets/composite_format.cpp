// The composite formatter with formats from data files and locale tables ("{0:f0}", "{0,5}",
// custom numeric formats, ...) and every kind of argument the game passes.
//
// The first byte chooses what is fuzzed; the rest is the format text:
//  - composite format with a set of arguments chosen by the byte: FormatComposite either returns a
//    text of at most MAX_FORMAT_OUTPUT bytes or throws FormatError, nothing else; a format without
//    braces comes back unchanged; TryFormat never throws and gives the same text, or the format
//    itself (with its "Cant format string" line) where FormatComposite threw;
//  - one value with a fuzzed format part: FormatValue returns or throws FormatError only;
//  - the default form of a float and of a double made of the input's bytes reads back as the same
//    value (the shortest round-trip text), and NaN and the infinities print as "NaN", "Infinity",
//    "-Infinity".

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Format.h"
#include "fuzz/FuzzSupport.h"
#include "game/locale/ExtensionsCommon.h"

namespace {

using engine::FormatArg;

const std::vector<FormatArg>& Pool() {
    static const std::vector<FormatArg> pool = {
        FormatArg(42),
        FormatArg(-7),
        FormatArg(std::numeric_limits<std::int64_t>::min()),
        FormatArg(std::numeric_limits<std::uint64_t>::max()),
        FormatArg(12.5f),
        FormatArg(-0.0f),
        FormatArg(1e300),
        FormatArg(std::numeric_limits<double>::quiet_NaN()),
        FormatArg(std::numeric_limits<float>::infinity()),
        FormatArg(true),
        FormatArg("abc"),
        FormatArg(std::numeric_limits<float>::max()),
        FormatArg(std::numeric_limits<double>::denorm_min()),
        FormatArg(0.1),
        FormatArg(static_cast<short>(-1)),
        FormatArg(1234567.891f),
    };
    return pool;
}

void CheckComposite(std::uint8_t selector, std::string_view format) {
    static fuzz::LogTap tap;
    tap.Clear();
    const auto& pool = Pool();
    // Up to three arguments, taken from the pool by the selector's bits.
    std::vector<FormatArg> args;
    const int count = (selector >> 2) & 3;
    for (int i = 0; i < count; ++i) args.push_back(pool[((selector >> 4) * 3 + i * 5) % pool.size()]);
    std::optional<std::string> formatted;
    try {
        formatted = engine::FormatComposite(format, args);
    } catch (const engine::FormatError&) {
    } catch (const std::exception& e) {
        fuzz::Fail(__FILE__, __LINE__, std::string("FormatComposite threw something else: ") + e.what());
    }
    if (formatted) {
        FUZZ_CHECK(formatted->size() <= engine::MAX_FORMAT_OUTPUT, "the text is longer than the limit");
        if (format.find_first_of("{}") == std::string_view::npos)
            FUZZ_CHECK(*formatted == format, "a format without items did not come back unchanged");
    }
    std::string tried;
    try {
        tried = game::ExtensionsCommon::TryFormat(format, std::span<const FormatArg>(args));
    } catch (...) {
        fuzz::Fail(__FILE__, __LINE__, "TryFormat threw");
    }
    if (formatted)
        FUZZ_CHECK(tried == *formatted, "TryFormat differs from FormatComposite");
    else {
        FUZZ_CHECK(tried == format, "TryFormat did not return the format unformatted");
        FUZZ_CHECK(format.empty() || tap.Has(engine::LogType::Error, "Cant format string \""),
                   "the failed format was not logged");
    }
}

void CheckValue(std::uint8_t selector, std::string_view fmtText) {
    const auto& pool = Pool();
    const FormatArg& arg = pool[(selector >> 2) % pool.size()];
    try {
        (void)engine::FormatValue(arg, fmtText);
    } catch (const engine::FormatError&) {
    } catch (const std::exception& e) {
        fuzz::Fail(__FILE__, __LINE__, std::string("FormatValue threw something else: ") + e.what());
    }
}

void CheckRoundTrip(std::string_view bytes) {
    double d = 0.0;
    float f = 0.0f;
    std::memcpy(&d, bytes.data(), std::min(bytes.size(), sizeof d));
    std::memcpy(&f, bytes.data(), std::min(bytes.size(), sizeof f));
    const std::string dt = engine::FormatValue(FormatArg(d));
    const std::string ft = engine::FormatValue(FormatArg(f));
    if (std::isnan(d))
        FUZZ_CHECK(dt == "NaN", dt);
    else if (std::isinf(d))
        FUZZ_CHECK(dt == (d > 0 ? "Infinity" : "-Infinity"), dt);
    else
        FUZZ_CHECK(std::strtod(dt.c_str(), nullptr) == d,
                   "the double's text " + dt + " reads back differently");
    if (std::isnan(f))
        FUZZ_CHECK(ft == "NaN", ft);
    else if (std::isinf(f))
        FUZZ_CHECK(ft == (f > 0 ? "Infinity" : "-Infinity"), ft);
    else
        FUZZ_CHECK(std::strtof(ft.c_str(), nullptr) == f,
                   "the float's text " + ft + " reads back differently");
    // The round-trip form "R" is the default form.
    FUZZ_CHECK(engine::FormatValue(FormatArg(d), "R") == dt, "R differs from the default form");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [selector, rest] = fuzz::TakeSelector(data, size);
    switch (selector % 4) {
        case 0:
        case 1:
            CheckComposite(selector, rest);
            break;
        case 2:
            CheckValue(selector, rest);
            break;
        default:
            CheckRoundTrip(rest);
            break;
    }
    return 0;
}
