/*
 * Converts structs to JSON text and back with the functions that ZR_JSON_RECORD makes from a field
 * list, and checks values, exact text and failures. ToJsonText writes a record; FromJsonText fills
 * a target the caller already made and returns nullopt on success or an error. The target supplies
 * the starting values, so tests read into fresh objects with known contents. Sample() gives a
 * filled Profile, and the equality operators judge a round trip or a failed read by comparing
 * whole records.
 */
#include "engine/core/Json.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace jsontest {

struct Options {
    float sensitivity = 1.0f;
    bool lowQuality = false;
    bool vibrate = true;
};
ZR_JSON_RECORD(Options, sensitivity, lowQuality, vibrate)

struct Level {
    int type = 0;
    int lvl = 0;
};
ZR_JSON_RECORD(Level, type, lvl)

struct Colors {
    int carId = 0;
    std::vector<int> unlocked;
};
ZR_JSON_RECORD(Colors, carId, unlocked)

// Field order is deliberately not alphabetical: the text must follow the declaration.
struct Profile {
    int zeta = 0;
    int currentTrack = 1;
    Options options;
    std::vector<int> cars;
    std::string name = "player";
    std::vector<Level> levels;
    std::vector<Colors> colors;
    bool accepted = false;
    std::vector<float> curve;
};
ZR_JSON_RECORD(Profile, zeta, currentTrack, options, cars, name, levels, colors, accepted, curve)

bool operator==(const Options& a, const Options& b) {
    // Floats are compared without a tolerance, so round trips pass only if the written digits read
    // back as the same float.
    return a.sensitivity == b.sensitivity && a.lowQuality == b.lowQuality && a.vibrate == b.vibrate;
}
bool operator==(const Level& a, const Level& b) {
    return a.type == b.type && a.lvl == b.lvl;
}
bool operator==(const Colors& a, const Colors& b) {
    return a.carId == b.carId && a.unlocked == b.unlocked;
}
bool operator==(const Profile& a, const Profile& b) {
    // Each field of Profile has to appear here, or it could be lost in a round trip unnoticed.
    return a.zeta == b.zeta && a.currentTrack == b.currentTrack && a.options == b.options &&
           a.cars == b.cars && a.name == b.name && a.levels == b.levels && a.colors == b.colors &&
           a.accepted == b.accepted && a.curve == b.curve;
}

// Moves each member of Profile away from its default, so a field skipped on reading shows up as a
// difference. The name needs escaping and holds a non-ASCII letter, and one inner list is empty.
Profile Sample() {
    Profile p;
    p.zeta = 7;
    p.currentTrack = 12;
    p.options.sensitivity = 1.1f;
    p.options.vibrate = false;
    p.cars = {0, 3};
    p.name = "Zoë \"Z\"";
    p.levels = {{0, 4}, {2, 1}};
    p.colors = {{3, {1, 2}}, {0, {}}};
    p.accepted = true;
    p.curve = {0.5f, 0.1f};
    return p;
}

TEST(JsonRecord, WritesCompactTextInDeclarationOrder) {
    EXPECT_EQ(engine::json::ToJsonText(Profile{}),
              R"({"zeta":0,"currentTrack":1,"options":{"sensitivity":1.0,"lowQuality":false,"vibrate":true},)"
              R"("cars":[],"name":"player","levels":[],"colors":[],"accepted":false,"curve":[]})");
    // In a raw string the backslash is a real character, so the quotes must come out escaped,
    // while ë is written as it is. 1.1f has to appear as 1.1, not as the longer decimal of its
    // widened double.
    EXPECT_EQ(
        engine::json::ToJsonText(Sample()),
        R"({"zeta":7,"currentTrack":12,"options":{"sensitivity":1.1,"lowQuality":false,"vibrate":false},)"
        R"("cars":[0,3],"name":"Zoë \"Z\"","levels":[{"type":0,"lvl":4},{"type":2,"lvl":1}],)"
        R"("colors":[{"carId":3,"unlocked":[1,2]},{"carId":0,"unlocked":[]}],"accepted":true,)"
        R"("curve":[0.5,0.1]})");
}

TEST(JsonRecord, RoundTripsThroughBothJsonTypes) {
    const Profile sample = Sample();
    Profile back;
    ASSERT_EQ(engine::json::FromJsonText(engine::json::ToJsonText(sample), back), std::nullopt);
    EXPECT_EQ(back, sample);

    // The same record functions serve nlohmann::json, which sorts keys.
    const engine::Json sorted = sample;
    EXPECT_EQ(sorted.dump().substr(0, 24), R"({"accepted":true,"cars":)");
    EXPECT_EQ(sorted.get<Profile>(), sample);
    const engine::OrderedJson ordered = sample;
    EXPECT_EQ(ordered.get<Profile>(), sample);
    EXPECT_EQ(ordered.begin().key(), "zeta");

    // A list of records at the top level.
    std::vector<Level> levels;
    // Each element starts as a default Level: {"lvl":2} becomes {0, 2}, and {"type":1,"more":0}
    // becomes {1, 0}.
    ASSERT_EQ(engine::json::FromJsonText(R"([{"lvl":2},{"type":1,"more":0}])", levels), std::nullopt);
    EXPECT_EQ(levels, (std::vector<Level>{{0, 2}, {1, 0}}));
    EXPECT_EQ(engine::json::ToJsonText(levels), R"([{"type":0,"lvl":2},{"type":1,"lvl":0}])");
}

TEST(JsonRecord, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    Profile p;
    ASSERT_EQ(
        engine::json::FromJsonText(R"({"extra":{"deep":[1,2]},"cars":[5],"options":{"lowQuality":true},)"
                                   R"("levels":[{"lvl":3},{}],"colors":[{"carId":2}]})",
                                   p),
        std::nullopt);
    // Defaults plus only the keys in the text. This holds inside nested values too: options keeps
    // sensitivity 1.0 and vibrate true, and the empty {} in levels gives {0, 0}.
    Profile expected;
    expected.cars = {5};
    expected.options.lowQuality = true;
    expected.levels = {{0, 3}, {0, 0}};
    expected.colors = {{2, {}}};
    EXPECT_EQ(p, expected);

    Profile empty;
    ASSERT_EQ(engine::json::FromJsonText("{}", empty), std::nullopt);
    EXPECT_EQ(empty, Profile{});
}

TEST(JsonRecord, BadTextLeavesTheTargetUnchanged) {
    const char* cases[] = {
        "not json",
        "[1,2]",                                 // not an object
        R"({"zeta":5,"cars":"many"})",           // wrong type fails the whole record
        R"({"zeta":5,"options":null})",          // null is a wrong type too
        R"({"zeta":5,"levels":[{"lvl":"x"}]})",  // deep inside a list
        R"({"zeta":5)",                          // cut short
    };
    for (const char* text : cases) {
        // Where a case sets zeta to 5, that value is readable before the bad part, while the
        // sample has 7, so storing fields one by one would be caught below.
        Profile p = Sample();
        const auto error = engine::json::FromJsonText(text, p);
        EXPECT_TRUE(error.has_value()) << text;
        EXPECT_EQ(p, Sample()) << text;
    }
}

TEST(JsonRecord, FloatsReadBackExactly) {
    // Includes decimals with no exact binary form, the smallest normal and subnormal floats, the
    // largest finite one, and 16777215, which is 2^24 - 1.
    const float values[] = {0.1f, 1.1f, 1.0f / 3.0f, FLT_MIN, FLT_TRUE_MIN, FLT_MAX, -2.5e-7f, 16777215.0f};
    for (const float v : values) {
        Options o;
        o.sensitivity = v;
        Options back;
        ASSERT_EQ(engine::json::FromJsonText(engine::json::ToJsonText(o), back), std::nullopt);
        EXPECT_EQ(back.sensitivity, v) << engine::json::ToJsonText(o);
    }
    // Integers written by other tools are accepted for float fields.
    Options o;
    ASSERT_EQ(engine::json::FromJsonText(R"({"sensitivity":2})", o), std::nullopt);
    EXPECT_EQ(o.sensitivity, 2.0f);
}

}  // namespace jsontest

namespace {
// With a fixed underlying type, every int is a valid Kind even if no enumerator names it, so the
// range check follows the type and not the names.
enum class Kind : int { A = 0, B = 1 };
enum class SmallKind : std::uint8_t { X = 0 };
struct Tuning {
    Kind kind = Kind::A;
    SmallKind small = SmallKind::X;
    float grip = 1.0f;
    double span = 2.0;
    // The lists start with an element so that reading can be seen to replace the old contents, not
    // add to them.
    std::vector<float> curve{0.5f};
    std::vector<Kind> kinds{Kind::B};
};
ZR_JSON_RECORD(Tuning, kind, small, grip, span, curve, kinds)

struct Counts {
    int coins = 5;
    std::vector<int> cars{1};
    unsigned char level = 1;
};
ZR_JSON_RECORD(Counts, coins, cars, level)
}  // namespace

TEST(JsonRecord, NumbersAnIntegerFieldCannotHoldFailTheRecord) {
    // Numbers out of range would be undefined to convert; the record fails and keeps its values.
    for (const char* text : {R"({"coins":1e20})", R"({"coins":-3000000000})", R"({"coins":4294967296})",
                             R"({"cars":[1,2,1e30]})", R"({"level":300})", R"({"level":-1})"}) {
        // Plain narrowing would hide some of these: 4294967296 is 2^32 and would become 0 in a
        // 32-bit int, and 300 would become 44 in an unsigned char. The list fails only at its
        // third element, yet cars must still be {1}.
        Counts c;
        EXPECT_TRUE(engine::json::FromJsonText(text, c).has_value()) << text;
        EXPECT_EQ(c.coins, 5) << text;
        EXPECT_EQ(c.cars, std::vector<int>{1}) << text;
    }
    Counts ok;
    EXPECT_FALSE(
        engine::json::FromJsonText(R"({"coins":2147483647,"cars":[3,4],"level":255})", ok).has_value());
    EXPECT_EQ(ok.coins, 2147483647);
    EXPECT_EQ(ok.cars, (std::vector<int>{3, 4}));
    EXPECT_EQ(ok.level, 255);
}

TEST(JsonRecord, EnumAndFloatFieldsRefuseNumbersTheyCannotHold) {
    // Converting these would be undefined (enums) or give infinity (floats): the record fails.
    for (const char* text : {R"({"kind":1e20})", R"({"kind":-1e20})", R"({"kind":3000000000})",
                             R"({"small":256})", R"({"small":-1})", R"({"grip":1e39})", R"({"grip":-1e39})",
                             R"({"curve":[1,1e39]})", R"({"kinds":[0,1e20]})"}) {
        // 1e39 is a valid double but lies above the largest float, about 3.4e38, so it must be
        // refused before the conversion.
        Tuning t;
        EXPECT_TRUE(engine::json::FromJsonText(text, t).has_value()) << text;
        EXPECT_EQ(t.kind, Kind::A) << text;
        EXPECT_EQ(t.grip, 1.0f) << text;
    }
    // What they can hold still reads: any integer of the enum's type, the largest float.
    Tuning ok;
    ASSERT_EQ(engine::json::FromJsonText(
                  R"({"kind":1,"small":255,"grip":3.4028235e38,"span":1e300,"kinds":[7]})", ok),
              std::nullopt);
    EXPECT_EQ(ok.kind, Kind::B);
    EXPECT_EQ(ok.small, SmallKind{255});
    EXPECT_EQ(ok.grip, FLT_MAX);
    EXPECT_EQ(ok.span, 1e300);
    EXPECT_EQ(ok.kinds, std::vector<Kind>{Kind{7}});
}

TEST(JsonRecord, NonFiniteValuesAreNeverWrittenAsNull) {
    // A null would fail every later read of the record; the nearest finite value reads back.
    std::vector<std::string> warnings;
    // The address of warnings is the key for removal, and the lambda refers to that local vector,
    // so the handler must go first. It is removed right after writing, ahead of the ASSERT that
    // could leave the test early.
    engine::log::AddStreamHandler(
        &warnings, [&](const std::string& m, const std::string&, engine::LogType) { warnings.push_back(m); });
    Tuning t;
    t.grip = INFINITY;
    t.span = -INFINITY;
    t.curve = {NAN, -INFINITY};
    const std::string text = engine::json::ToJsonText(t);
    engine::log::RemoveStreamHandler(&warnings);
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    Tuning back;
    ASSERT_EQ(engine::json::FromJsonText(text, back), std::nullopt) << text;
    // Infinity becomes the limit of the field's own type with its sign kept: FLT_MAX for the float
    // grip, -DBL_MAX for the double span.
    EXPECT_EQ(back.grip, FLT_MAX);
    EXPECT_EQ(back.span, -DBL_MAX);
    EXPECT_EQ(back.curve, (std::vector<float>{0.0f, -FLT_MAX}));
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "JSON: field \"grip\" is infinite, written as the largest finite value"),
              warnings.end());
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "JSON: field \"curve\" is NaN, written as 0"),
              warnings.end());
}
