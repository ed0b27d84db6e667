// The design-data check: the shipped file passes, and each kind of hole that the race would fall
// into is reported on its own line.

#include <unistd.h>

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "game/data/DB.h"
#include "game/data/DataCheck.h"
#include "tests/game/profile/TestPrefs.h"

namespace {

std::string Shipped() {
    engine::Resources::SetAssetsRoot(ZRACER_ASSETS_DIR);
    auto text = engine::Resources::LoadText(game::DB::dictionaryLocation);
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
}

bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems)
        if (p.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(DataCheck, ShippedFileIsValidAndPlayable) {
    engine::Resources::SetAssetsRoot(ZRACER_ASSETS_DIR);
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
    for (const auto& car : d.cars) freeCars += car.id == free->unlockedByDefaultCarId;
    EXPECT_EQ(freeCars, 1);
    for (auto type : {game::UpgradeType::Speed, game::UpgradeType::Coins, game::UpgradeType::StartBoost}) {
        const auto* u = db.GetCarUpgrade(type);
        ASSERT_NE(u, nullptr);
        EXPECT_GE(u->maxLvl, 5);
        for (int lvl = 2; lvl <= u->maxLvl; ++lvl)
            EXPECT_GT(u->GetCoinsPriceForLvl(lvl), u->GetCoinsPriceForLvl(lvl - 1));
    }
    EXPECT_EQ(db.GetCarUpgrade(game::UpgradeType::Speed)->GetGuiValueForLvl(1), "+4 km/h");
    EXPECT_EQ(db.GetCarUpgrade(game::UpgradeType::Coins)->GetGuiValueForLvl(1), "+100%");
    EXPECT_GE(d.carColors.size(), 8u);
    for (const auto* rules : {&d.patternsCommonSettings, &d.patternsBonusSettings})
        for (float length : rules->trackLengths) EXPECT_LT(length, game::DATA_CHECK_MAX_TRACK_LENGTH);
    // Track 1 is the hand-made first race.
    const auto* first = db.GetTrackSettings(1);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->predefinedTrack);
    EXPECT_EQ(first->predefinedTrack->trackNum, 1);
}

TEST(DataCheck, ReportsEachHoleOnItsOwnLine) {
    const std::string good = Shipped();
    ASSERT_TRUE(game::CheckDesignText(good).empty());
    engine::OrderedJson base = engine::OrderedJson::parse(good);

    struct Case {
        const char* what;
        std::function<void(engine::OrderedJson&)> breakIt;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"no orders",
         [](auto& j) { j["patternsCommonSettings"]["patternTypesOrders"] = engine::OrderedJson::array(); },
         "patternsCommonSettings: patternTypesOrders is empty"},
        {"no counts of matching length",
         [](auto& j) {
             j["patternsBonusSettings"]["patternTypesSequents"] =
                 engine::OrderedJson::parse(R"([{"typeSequentCounts":[1,2]}])");
         },
         "but no patternTypesSequents entry has that many counts"},
        {"type without holder",
         [](auto& j) {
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
    };
    for (const auto& c : cases) {
        engine::OrderedJson broken = base;
        c.breakIt(broken);
        const auto problems = game::CheckDesignText(broken.dump());
        EXPECT_TRUE(Mentions(problems, c.expected)) << c.what << ": got " << testing::PrintToString(problems);
    }
}

TEST(DataCheck, RunsOnAGivenFileAndFailsOnProblems) {
    const std::string file =
        testing::TempDir() + "zr_bad_dictionaries_" + std::to_string(::getpid()) + ".json";
    {
        std::ofstream out(file);
        out << R"({"cars":[{"id":1,"prefabPath":"Cars/Car01","defaultColorId":3}]})";
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(game::RunDataCheck(file), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("carColors: the list is empty"), std::string::npos) << out;
    EXPECT_NE(out.find("tracks: the list is empty"), std::string::npos) << out;

    testing::internal::CaptureStdout();
    EXPECT_EQ(game::RunDataCheck(testing::TempDir() + "zr_no_such_file.json"), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot be read"), std::string::npos);
    std::remove(file.c_str());
}
