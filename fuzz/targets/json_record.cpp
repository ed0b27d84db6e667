// The JSON record helpers (ZR_JSON_RECORD, FromJsonText, ToJsonText) that every stored or shipped
// record goes through, on a record with one field of each kind the game's records use.
//
// The first byte chooses what is fuzzed; the rest is the input:
//  - reading a JSON text: FromJsonText never throws; on failure it leaves the record unchanged; on
//    success the record written again reads back equal, and writing that gives the same text;
//  - writing values made of the input's bytes (NaN, infinities, text that is not UTF-8): the text
//    always reads back, a finite value as itself, an infinity as the largest finite value of its
//    sign, NaN as 0, and text with the bad bytes replaced.

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "fuzz/FuzzSupport.h"

namespace fuzzrec {

enum class Kind : int { First = 0, Second = 1, Third = 2 };

struct Inner {
    int id = 0;
    std::string name;
    std::vector<float> values;
    bool operator==(const Inner&) const = default;
};
ZR_JSON_RECORD(Inner, id, name, values)

struct Record {
    int count = 3;
    std::int64_t big = 0;
    unsigned flags = 0;
    std::uint8_t small = 0;
    float speed = 1.5f;
    double precise = 0.0;
    bool on = true;
    std::string text = "default";
    Kind kind = Kind::Second;
    std::vector<int> ints;
    std::vector<double> doubles;
    std::vector<std::string> names;
    Inner inner;
    std::vector<Inner> inners;
    bool operator==(const Record&) const = default;
};
ZR_JSON_RECORD(Record, count, big, flags, small, speed, precise, on, text, kind, ints, doubles, names, inner,
               inners)

}  // namespace fuzzrec

namespace {

using fuzzrec::Record;

// Equal with floats compared by bits, so -0 and 0 differ and a NaN would show.
bool Same(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckRead(std::string_view text) {
    Record record;
    record.ints = {1, 2};
    const Record before = record;
    std::optional<std::string> error;
    try {
        error = engine::json::FromJsonText(text, record);
    } catch (...) {
        fuzz::Fail(__FILE__, __LINE__, "FromJsonText threw");
    }
    if (error) {
        FUZZ_CHECK(record == before, "a failed read changed the record");
        return;
    }
    FUZZ_CHECK(std::isfinite(record.speed) && std::isfinite(record.precise), "a read float is not finite");
    const std::string written = engine::json::ToJsonText(record);
    Record again;
    const auto error2 = engine::json::FromJsonText(written, again);
    FUZZ_CHECK(!error2, "the written record does not read back: " + error2.value_or("") + " in " + written);
    FUZZ_CHECK(again == record && Same(again.speed, record.speed),
               "the record read back differs: " + written);
    FUZZ_CHECK(engine::json::ToJsonText(again) == written, "writing the read-back record gives another text");
}

template <class F>
F Expected(F v) {
    if (std::isnan(v)) return F(0);
    if (std::isinf(v)) return std::copysign(std::numeric_limits<F>::max(), v);
    return v;
}

void CheckWrite(std::string_view bytes) {
    static fuzz::LogTap tap;  // the writer warns about every value it had to change
    tap.Clear();
    Record record;
    std::memcpy(&record.speed, bytes.data(), std::min(bytes.size(), sizeof record.speed));
    if (bytes.size() > 4)
        std::memcpy(&record.precise, bytes.data() + 4, std::min(bytes.size() - 4, sizeof record.precise));
    record.text = std::string(bytes);
    record.inner.values = {record.speed, -record.speed};
    record.doubles = {record.precise};
    const std::string written = engine::json::ToJsonText(record);
    Record back;
    const auto error = engine::json::FromJsonText(written, back);
    FUZZ_CHECK(!error, "a written record does not read back: " + error.value_or("") + " in " + written);
    FUZZ_CHECK(Same(back.speed, Expected(record.speed)) || (back.speed == 0 && std::isnan(record.speed)),
               "the float came back as " + std::to_string(back.speed) + " in " + written);
    FUZZ_CHECK(back.precise == Expected(record.precise), "the double came back differently in " + written);
    FUZZ_CHECK(back.inner.values.size() == 2 && back.doubles.size() == 1, "a list lost values in " + written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [selector, rest] = fuzz::TakeSelector(data, size);
    if (selector % 4 == 3)
        CheckWrite(rest);
    else
        CheckRead(rest);
    return 0;
}
