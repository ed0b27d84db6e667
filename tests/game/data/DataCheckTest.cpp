// The design-data check: the shipped file passes, and each kind of hole that the race would fall
// into is reported on its own line.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "game/data/DB.h"
#include "game/data/DataCheck.h"
#include "tests/game/profile/TestPrefs.h"

namespace {

// Sets the global assets root as well, so a test can call it first. It returns a value, so a fatal
// ASSERT cannot be used; a missing file is recorded as a failure and gives empty text.
std::string Shipped() {
    engine::Resources::SetAssetsRoot(ZRACER_ASSETS_DIR);
    auto text = engine::Resources::LoadText(game::DB::dictionaryLocation);
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
}

// Looks for part of a line, so expected texts can leave out details such as the entry's index. It
// also means that a short text may match more than one line.
bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(DataCheck, ShippedFileIsValidAndPlayable) {
    engine::Resources::SetAssetsRoot(ZRACER_ASSETS_DIR);
    // The check prints its findings to stdout. Capturing them lets a failure below show which
    // problems were found.
    testing::internal::CaptureStdout();
    const int rc = game::RunDataCheck("");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0) << out;

    game::DB db;
    db.LoadDictionariesFromResources();
    ASSERT_TRUE(db.initialized());
    const auto& d = *db.dataHolder();
    // A complete design: enough cars, one free, curves worth buying, enough colours.
    EXPECT_GE(d.cars.size(), 6u);
    const auto* free = db.GetCommonSettings();
    int freeCars = 0;
    // Each match adds 1. Exactly one is wanted, so a default id that names no car fails, and so
    // does an id shared by two cars.
    for (const auto& car : d.cars) freeCars += car.id == free->unlockedByDefaultCarId;
    EXPECT_EQ(freeCars, 1);
    for (auto type : {game::UpgradeType::Speed, game::UpgradeType::Coins, game::UpgradeType::StartBoost}) {
        const auto* u = db.GetCarUpgrade(type);
        ASSERT_NE(u, nullptr);
        EXPECT_GE(u->maxLvl, 5);
        // Prices are rounded, so a shallow curve can have two levels at the same price. With 10 to
        // 12 over 5 levels, level 2 is 10.5, rounded to 10, the same as level 1. The shipped
        // curves must be steep enough to rise at each level.
        for (int lvl = 2; lvl <= u->maxLvl; ++lvl)
            EXPECT_GT(u->GetCoinsPriceForLvl(lvl), u->GetCoinsPriceForLvl(lvl - 1));
    }
    // These two texts pin the shipped start values and formats, so tuning level 1 of either curve
    // means changing them here.
    EXPECT_EQ(db.GetCarUpgrade(game::UpgradeType::Speed)->GetGuiValueForLvl(1), "+4 km/h");
    EXPECT_EQ(db.GetCarUpgrade(game::UpgradeType::Coins)->GetGuiValueForLvl(1), "+100%");
    EXPECT_GE(d.carColors.size(), 8u);
    for (const auto* rules : {&d.patternsCommonSettings, &d.patternsBonusSettings})
        for (float length : rules->trackLengths) EXPECT_LT(length, game::DATA_CHECK_MAX_TRACK_LENGTH);
    // Track 1 is the hand-made first race.
    const auto* first = db.GetTrackSettings(1);
    // Fatal, because the next lines read through the pointer and then through the optional track.
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->predefinedTrack);
    EXPECT_EQ(first->predefinedTrack->trackNum, 1);
}

TEST(DataCheck, ReportsEachHoleOnItsOwnLine) {
    const std::string good = Shipped();
    // The baseline must have no problems, or a line already reported for the shipped file could
    // satisfy a case below without its break being noticed.
    ASSERT_TRUE(game::CheckDesignText(good).empty());
    engine::OrderedJson base = engine::OrderedJson::parse(good);

    struct Case {
        const char* what;
        // Makes one edit to a copy of the shipped design. It addresses entries by position, so
        // reordering the shipped lists can change what a case breaks.
        std::function<void(engine::OrderedJson&)> breakIt;
        const char* expected;
    };
    // The range cases depend on the shipped ranges: tracks[0] ends at 1, tracks[1] starts at 2 and
    // tracks[2] is 10..100000. Starting tracks[1] at 4 therefore leaves 2..3 uncovered, and ending
    // it at 12 overlaps 10..12. Changing those ranges in the file means changing the expected
    // numbers here.
    const std::vector<Case> cases = {
        {"no orders",
         [](auto& j) { j["patternsCommonSettings"]["patternTypesOrders"] = engine::OrderedJson::array(); },
         "patternsCommonSettings: patternTypesOrders is empty"},
        {"no counts of matching length",
         [](auto& j) {
             // The only entry left has two counts, so an order of any other length finds no
             // partner.
             j["patternsBonusSettings"]["patternTypesSequents"] =
                 engine::OrderedJson::parse(R"([{"typeSequentCounts":[1,2]}])");
         },
         "but no patternTypesSequents entry has that many counts"},
        {"type without holder",
         [](auto& j) {
             // Only the holder of type 4 is taken out. The orders are left as they are, and one
             // that still uses type 4 now has no ids to draw from.
             auto& p = j["patterns"];
             for (std::size_t i = 0; i < p.size(); ++i)
                 if (p[i]["patternType"] == 4) p.erase(i);
         },
         "uses pattern type 4, but patterns has no ids for it"},
        {"no lengths",
         [](auto& j) { j["patternsBonusSettings"]["trackLengths"] = engine::OrderedJson::array(); },
         "patternsBonusSettings: trackLengths is empty"},
        {"unknown bots id",
         [](auto& j) { j["patternsCommonSettings"]["botsSettingsByTrackLength"][0] = "nobody"; },
         "names \"nobody\", which is no trackBotsSettings id"},
        {"no easyBots",
         [](auto& j) {
             // The entry is renamed and not removed, so the list keeps its length and only the
             // name goes missing.
             for (auto& b : j["trackBotsSettings"])
                 if (b["id"] == "easyBots") b["id"] = "renamed";
         },
         "there is no \"easyBots\" entry"},
        {"range naming nothing", [](auto& j) { j["tracks"][0]["settingsId"] = "ghost"; },
         "settingsId \"ghost\" names no trackSettings entry"},
        {"one-level curve", [](auto& j) { j["carUpgrades"][0]["maxLvl"] = 1; },
         "has maxLvl 1; at least 2 is needed"},
        {"min above max", [](auto& j) { j["carUpgrades"][1]["minLvlCoinPrice"] = 999999; },
         "minLvlCoinPrice 999999 is above maxLvlCoinPrice"},
        {"no colours", [](auto& j) { j["carColors"] = engine::OrderedJson::array(); },
         "carColors: the list is empty"},
        {"missing default colour", [](auto& j) { j["cars"][0]["defaultColorId"] = 777; },
         "has defaultColorId 777, which names no carColors entry"},
        {"repeated car id", [](auto& j) { j["cars"][1]["id"] = j["cars"][0]["id"]; },
         "is used more than once"},
        {"too few ids",
         [](auto& j) { j["patterns"][0]["patternIds"] = engine::OrderedJson::parse(R"([1])"); },
         "under maxSamePatternUse"},
        {"far too long (reported, and the id count stays quick)",
         [](auto& j) { j["patternsCommonSettings"]["trackLengths"][3] = 1e10; },
         "patternsCommonSettings: trackLengths holds 1e+10; tracks must stay below 9000 m"},
        {"does not parse", [](auto& j) { j = "just text"; }, "the design file does not parse"},
        {"negative gem cost", [](auto& j) { j["cars"][1]["gemsCost"] = -150; },
         "has the negative gemsCost -150"},
        {"negative coin price", [](auto& j) { j["carUpgrades"][0]["minLvlCoinPrice"] = -5; },
         "has a negative coin price (minLvlCoinPrice -5"},
        {"negative pickup duration", [](auto& j) { j["bonusSettings"]["shieldDuration"] = -6; },
         "bonusSettings: shieldDuration is -6; a duration cannot be negative"},
        {"colour out of range", [](auto& j) { j["carColors"][2]["color"]["g"] = 1.5; },
         "has g 1.5, outside 0..1"},
        {"unknown curve type named as such", [](auto& j) { j["carUpgrades"][2]["type"] = 5; },
         "a curve has the unknown type 5"},
        {"reversed range names its own numbers",
         [](auto& j) {
             // Both ends are set, so the message can be checked for the numbers of this range
             // itself, 9 and 2.
             j["tracks"][1]["minLvl"] = 9;
             j["tracks"][1]["maxLvl"] = 2;
         },
         "tracks[1]: minLvl 9 is above maxLvl 2"},
        {"gap between ranges", [](auto& j) { j["tracks"][1]["minLvl"] = 4; },
         "tracks: track numbers 2..3 are in no range; they would fall back to the first range with an error"},
        {"overlapping ranges", [](auto& j) { j["tracks"][1]["maxLvl"] = 12; },
         "tracks: tracks[2] (10..100000) overlaps tracks[1] (2..12); tracks 10..12 use only the first range "
         "listed"},
        {"hand-made track beyond the world-shift limit",
         [](auto& j) { j["trackSettings"][0]["predefinedTrack"]["trackLength"] = 12000; },
         "predefinedTrack reaches z 12000; tracks must stay below 9000 m"},
    };
    for (const auto& c : cases) {
        // A new copy for each case keeps one break from showing up in the results of the next.
        engine::OrderedJson broken = base;
        c.breakIt(broken);
        // The design goes through text again, as a real file would. The "just text" case dumps as
        // a valid JSON string, yet counts as not parsing because the root is not an object.
        const auto problems = game::CheckDesignText(broken.dump());
        // One break may cause several lines, so only the expected one is looked for, and the full
        // list is printed when it is missing.
        EXPECT_TRUE(Mentions(problems, c.expected)) << c.what << ": got " << testing::PrintToString(problems);
    }
}

TEST(DataCheck, ATooLongTrackIsOneLine) {
    engine::OrderedJson j = engine::OrderedJson::parse(Shipped());
    // Two faults meet here: a track far over the limit, and a type with a single id, which such a
    // length would exhaust at once. The length should be named in one line and not lead to further
    // lines about it.
    j["patternsCommonSettings"]["trackLengths"][0] = 50000;
    j["patterns"][0]["patternIds"] = engine::OrderedJson::parse("[1]");
    const auto problems = game::CheckDesignText(j.dump());
    int lengthLines = 0;
    for (const auto& p : problems) lengthLines += p.find("50000") != std::string::npos;
    EXPECT_EQ(lengthLines, 1) << testing::PrintToString(problems);
    // A set drops repeats, so equal sizes mean that no problem was reported twice.
    std::set<std::string> unique(problems.begin(), problems.end());
    EXPECT_EQ(unique.size(), problems.size());
}

// Pattern layouts: each file's own problems, and the ids of the design that have no file.
TEST(DataCheck, PatternLayouts) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder. It is emptied
    // first in case an earlier run with the same id left files behind.
    const fs::path dir = fs::path(testing::TempDir()) / ("zr_patterns_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the layout is fully
        // on disk before the folder is checked.
        std::ofstream(dir / (name + ".json")) << text;
    };
    // This layout and the next two are meant to be correct. The broken ones start at Pattern001,
    // with one kind of fault per file except Pattern002, which has two.
    write("Pattern000", R"({"startMarker":0,"endMarker":80,"objects":[{"kind":"barrel","x":-6,"z":20}]})");
    write("PatternEmpty", R"({"startMarker":0,"endMarker":40,"resizable":true})");
    write("PatternFinal", R"({"startMarker":0,"endMarker":60,"objects":[{"kind":"finish","z":30}]})");
    write("Pattern001", R"({"startMarker":0,"endMarker":100,"objects":[{"kind":"laser","x":0,"z":10}]})");
    write(
        "Pattern002",
        R"({"startMarker":0,"endMarker":100,"objects":[{"kind":"crate","x":14.5,"z":10},{"kind":"cone","z":120}]})");
    // With no start marker given, the checker has to report it as missing instead of quietly
    // taking 0.
    write("Pattern003", R"({"endMarker":100})");
    write("Pattern004", R"({"startMarker":100,"endMarker":20})");
    // A wall with a hole too narrow for a car, then one that leaves room.
    write("Pattern005", R"({"startMarker":0,"endMarker":100,"objects":[
        {"kind":"barrier","x":-8,"z":30,"width":14},{"kind":"barrier","x":8.5,"z":30,"width":13},
        {"kind":"barrier","x":-9,"z":60,"width":12},{"kind":"barrier","x":9,"z":60,"width":12}]})");
    write("Pattern006", "{not json");
    game::JSONDataHolder data;
    // Ids 1 to 6 have files, even if faulty ones, so only 7 may be reported as having no layout.
    data.patterns = {{game::PatternType::Easy, {1, 2, 3, 4, 5, 6, 7}}};
    const auto problems = game::CheckPatternFolder(data, dir);
    const char* expected[] = {
        "Pattern001: objects[0] has the unknown kind \"laser\"",
        "Pattern002: objects[0] (crate) at x 14.5 reaches outside the road",
        "Pattern002: objects[1] (cone) at z 120 lies outside the pattern (0 to 100)",
        "Pattern003: the start marker \"startMarker\" is missing",
        "Pattern004: the markers are reversed or equal (start 100, end 20)",
        "Pattern005: no way through for a car at z 2",
        "Pattern006: the file is not valid JSON",
        "patterns names pattern id 7, which has no layout file Pattern007.json",
    };
    for (const char* e : expected)
        EXPECT_TRUE(Mentions(problems, e)) << e << "\ngot " << testing::PrintToString(problems);
    EXPECT_FALSE(Mentions(problems, "at z 6"))
        << "the second wall leaves room: " << testing::PrintToString(problems);
    // The correct layout must not be named in any line, which guards against a checker that
    // complains about everything.
    EXPECT_FALSE(Mentions(problems, "Pattern000"));
    // The checks above are not fatal, so the folder is removed even when some of them fail.
    fs::remove_all(dir);
}

TEST(DataCheck, RunsOnAGivenFileAndFailsOnProblems) {
    const std::string file =
        testing::TempDir() + "zr_bad_dictionaries_" + std::to_string(::getpid()) + ".json";
    {
        // The inner block closes the stream before the check runs; otherwise the text might still
        // be in its buffer and the file look empty.
        std::ofstream out(file);
        // Just one car is given. The lists that are absent altogether must be reported as empty,
        // the same as lists written as [].
        out << R"({"cars":[{"id":1,"prefabPath":"Cars/Car01","defaultColorId":3}]})";
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(game::RunDataCheck(file), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("carColors: the list is empty"), std::string::npos) << out;
    EXPECT_NE(out.find("tracks: the list is empty"), std::string::npos) << out;

    // Only one capture can be open at a time. The first was ended by reading it, so a second can
    // start here.
    testing::internal::CaptureStdout();
    // A file that cannot be read gives the same exit code as a bad design, so a calling script
    // needs to test only for non-zero.
    EXPECT_EQ(game::RunDataCheck(testing::TempDir() + "zr_no_such_file.json"), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot be read"), std::string::npos);
    std::remove(file.c_str());
}
