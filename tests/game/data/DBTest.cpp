// The design database: loading and its failure logs, track ranges, upgrade curves, shop order and
// the defaults of a sparse file.

#include <gtest/gtest.h>

#include "game/data/DB.h"
#include "tests/game/profile/TestPrefs.h"

using engine::LogType;
using game::DB;
using testing_support::LogCapture;

namespace {

// Builds a database straight from text, without the assets folder. Text that does not parse is
// only logged, so the caller would get a database whose dataHolder() is null.
DB Loaded(const std::string& json) {
    DB db;
    db.FinishLoadDictionaries(json);
    return db;
}

}  // namespace

TEST(DBLoad, ParsesAndRaisesEventAndSurvivesAFailingHandler) {
    DB db;
    int raised = 0;
    // The handler counts first and throws afterwards, so the test can tell "was called" from
    // "broke". The exception has to be caught inside the load and logged, or it would end this
    // test.
    db.onLoadDictionaries.Add(nullptr, [&] {
        ++raised;
        throw std::runtime_error("handler broke");
    });
    LogCapture log;
    // The unknown key must be skipped, not treated as a parse failure, so a file with extra fields
    // still loads.
    db.FinishLoadDictionaries(R"({"cars":[{"id":4,"name":"A"}],"someUnknownKey":[1,2]})");
    EXPECT_EQ(raised, 1);
    ASSERT_TRUE(db.initialized());
    ASSERT_NE(db.dataHolder(), nullptr);
    EXPECT_EQ(db.dataHolder()->cars.at(0).id, 4);
    EXPECT_TRUE(log.Has(LogType::Exception, "handler broke"));
}

TEST(DBLoad, AFileThatDoesNotParseKeepsWhatWasLoaded) {
    DB db;
    db.FinishLoadDictionaries(R"({"cars":[{"id":4}]})");
    const auto* before = db.dataHolder();
    // Four different failures: broken syntax, an object where a list belongs, text where a number
    // belongs, and a list as the root. The last three are valid JSON of the wrong shape.
    for (const char* bad : {"{not json", R"({"cars":{"id":1}})", R"({"cars":[{"id":"x"}]})", "[]"}) {
        LogCapture log;
        db.FinishLoadDictionaries(bad);
        EXPECT_TRUE(log.Has(LogType::Error, "Cant finish load dictionaries msg = ")) << bad;
        // The pointer itself is compared, so a failed load may neither replace nor rebuild the
        // holder, and pointers taken from it earlier stay usable.
        EXPECT_EQ(db.dataHolder(), before) << bad;
    }
    DB fresh;
    LogCapture log;
    fresh.FinishLoadDictionaries("{broken");
    EXPECT_FALSE(fresh.initialized());
    // With nothing loaded before, a failure leaves no holder at all, so callers must be ready for
    // null from the queries below.
    EXPECT_EQ(fresh.dataHolder(), nullptr);
    EXPECT_EQ(fresh.GetCommonSettings(), nullptr);
    EXPECT_TRUE(log.Has(LogType::Error, "DB.dataHolder == null!"));
    // The other queries answer "nothing" instead of reading a missing record.
    EXPECT_EQ(fresh.GetTrackSettings(1), nullptr);
    EXPECT_EQ(fresh.GetCarUpgrade(game::UpgradeType::Speed), nullptr);
    EXPECT_TRUE(fresh.GetGUISortedCars().empty());
}

TEST(DBLoad, AFileWithoutCommonSettingsHasTheDefaults) {
    DB db = Loaded(R"({"cars":[]})");
    const auto* c = db.GetCommonSettings();
    ASSERT_NE(c, nullptr);
    // These values come from the code and not from the JSON, so a change to a default in the
    // settings type has to be matched here.
    EXPECT_EQ(c->unlockedByDefaultCarId, 1);
    EXPECT_EQ(c->afterRaceWatchAdMultiplyer, 3);
    EXPECT_EQ(c->firstPlaceHardMoneyReward, 30);
    EXPECT_EQ(c->lostPlaceHardMoneyReward, 20);
    EXPECT_EQ(c->firstPlaceUnlockCarPoints, 0);
    EXPECT_EQ(c->firstPlaceAdditionalPointsByAdToUnlockCarPoints, 0);
    EXPECT_FLOAT_EQ(c->noThanksDelayButton, 1.5f);
    // A bots entry without its noise keeps 20 m, and a hand-made track written as null is absent.
    DB other = Loaded(R"({"trackBotsSettings":[{"id":"b"}],
                          "trackSettings":[{"id":"a","predefinedTrack":null},{"id":"b"},
                                           {"id":"c","predefinedTrack":{"trackLength":5,"generatedTrack":[{"patternId":-10}]}}]})");
    EXPECT_FLOAT_EQ(other.dataHolder()->trackBotsSettings[0].maxSpawnBotNoiseMeters, 20.0f);
    EXPECT_FALSE(other.dataHolder()->trackSettings[0].predefinedTrack);
    EXPECT_FALSE(other.dataHolder()->trackSettings[1].predefinedTrack);
    // Only the third entry has a track. Its negative pattern id must come through unchanged, since
    // negative ids name special patterns.
    ASSERT_TRUE(other.dataHolder()->trackSettings[2].predefinedTrack);
    EXPECT_EQ(other.dataHolder()->trackSettings[2].predefinedTrack->generatedTrack.at(0).patternId, -10);
}

TEST(DBTrackSettings, RangesWithTheFallbackAndItsLog) {
    // The settings are listed as B, then A, the reverse of the ranges. A lookup that paired them
    // by position instead of by id would give the wrong answer for track 3.
    DB db = Loaded(
        R"({"tracks":[{"minLvl":1,"maxLvl":3,"settingsId":"A"},{"minLvl":4,"maxLvl":10,"settingsId":"B"}],
                       "trackSettings":[{"id":"B"},{"id":"A"}]})");
    struct Case {
        int track;
        const char* id;
        bool logged;
    };
    // Both ends of a range belong to it: 1 and 3 give A, 4 and 10 give B. Numbers past the last
    // range, such as 11 and 250, quietly keep B, while 0 and -5 fall back to the first range and
    // log an error.
    for (const Case& c :
         {Case{3, "A", false}, Case{1, "A", false}, Case{4, "B", false}, Case{10, "B", false},
          Case{11, "B", false}, Case{250, "B", false}, Case{0, "A", true}, Case{-5, "A", true}}) {
        LogCapture log;
        const auto* s = db.GetTrackSettings(c.track);
        ASSERT_NE(s, nullptr) << c.track;
        EXPECT_EQ(s->id, c.id) << c.track;
        // Compared with the flag instead of just expected, so an error logged for a valid track
        // fails too. The capture is new for each case, which keeps one case's log out of the next.
        EXPECT_EQ(log.Has(LogType::Error, "Cant find track for trackNum = " + std::to_string(c.track)),
                  c.logged)
            << c.track;
    }
    DB unnamed =
        Loaded(R"({"tracks":[{"minLvl":1,"maxLvl":3,"settingsId":"missing"}],"trackSettings":[{"id":"A"}]})");
    // The range does match track 2, but its settingsId names nothing. The answer is null, not the
    // one existing entry "A", so the range fallback does not cover a bad id.
    EXPECT_EQ(unnamed.GetTrackSettings(2), nullptr);
}

// The price runs in a straight line from level 1 to maxLvl. With 5 levels there are 4 steps, so
// level 2 costs 100 + 200 * 1/4 = 150. Levels below 1 cost nothing, and levels above the top cost
// the top price.
TEST(CarUpgradeCurve, PricesAcrossLevelsWithHalvesToEven) {
    game::CarUpgrade u;
    u.maxLvl = 5;
    u.minLvlCoinPrice = 100;
    u.maxLvlCoinPrice = 300;
    for (auto [lvl, price] :
         {std::pair{0, 0.0f}, {-1, 0.0f}, {1, 100.0f}, {2, 150.0f}, {5, 300.0f}, {7, 300.0f}})
        EXPECT_EQ(u.GetCoinsPriceForLvl(lvl), price) << "level " << lvl;

    // Level 2 of 3 lies halfway: 12.5 is charged and shown as 12, 13.5 as 14.
    game::CarUpgrade half;
    half.maxLvl = 3;
    half.guiValueFormat = "{0} coins";
    // The halves are 12.5, 13.5, 12.5 and -2.5. The first rules out rounding halves up, the second
    // rules out cutting the fraction off, and the last shows that a negative half also goes to the
    // even neighbour, -2.
    for (auto [lo, hi, expected] : {std::tuple{10, 15, 12}, {13, 14, 14}, {11, 14, 12}, {-3, -2, -2}}) {
        // Price and shown value get the same ends, so both getters must round alike; otherwise the
        // shop would show one number and charge another.
        half.minLvlCoinPrice = half.minLvlGuiValue = lo;
        half.maxLvlCoinPrice = half.maxLvlGuiValue = hi;
        EXPECT_EQ(half.GetCoinsPriceForLvl(2), static_cast<float>(expected)) << lo << ".." << hi;
        EXPECT_EQ(half.GetGuiValueForLvl(2), std::to_string(expected) + " coins") << lo << ".." << hi;
    }
    // The effect getters are not rounded.
    half.minLvlAddTopSpeedValue = 10;
    half.maxLvlAddTopSpeedValue = 15;
    EXPECT_FLOAT_EQ(half.GetAddTopSpeedForLvl(2), 12.5f);
    // The acceleration ends were never set, so they stay 0 and the curve is flat.
    EXPECT_FLOAT_EQ(half.GetAddAccelerationForLvl(2), 0.0f);
}

TEST(CarUpgradeCurve, DegenerateCurvesAndFormatsDoNotBreak) {
    game::CarUpgrade one;
    one.maxLvl = 1;  // no span: the only level is the top one
    one.minLvlCoinPrice = 100;
    one.maxLvlCoinPrice = 300;
    // The step count maxLvl - 1 is 0 here, so the usual fraction would divide by zero. The top
    // price is taken instead, and level 0 is still free.
    EXPECT_EQ(one.GetCoinsPriceForLvl(1), 300.0f);
    EXPECT_EQ(one.GetCoinsPriceForLvl(0), 0.0f);

    game::CarUpgrade bad;
    bad.maxLvl = 2;
    bad.minLvlGuiValue = 7;
    bad.maxLvlGuiValue = 9;
    bad.guiValueFormat = "+{1} km/h";
    LogCapture log;
    // The format asks for argument 1, but only argument 0 exists. The bare number is shown and the
    // format is logged, so bad design text costs a label and not the screen.
    EXPECT_EQ(bad.GetGuiValueForLvl(1), "7");
    EXPECT_TRUE(log.Has(LogType::Error, "+{1} km/h"));
}

TEST(DBShop, CarsInGuiOrderWithoutReorderingTheFile) {
    DB db = Loaded(R"({"cars":[{"id":30,"guiNum":3},{"id":10,"guiNum":1},{"id":20,"guiNum":2}]})");
    const auto sorted = db.GetGUISortedCars();
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].id, 10);
    EXPECT_EQ(sorted[1].id, 20);
    EXPECT_EQ(sorted[2].id, 30);
    // The sorted list is a separate one: the holder keeps the file's order, so code that reads
    // cars by position is not disturbed.
    EXPECT_EQ(db.dataHolder()->cars[0].id, 30);

    game::CarMeta a, b;
    a.guiNum = 1;
    b.guiNum = 2;
    EXPECT_LT(DB::CarGUISorter(&a, &b), 0);
    EXPECT_GT(DB::CarGUISorter(&b, &a), 0);
    EXPECT_EQ(DB::CarGUISorter(&a, &a), 0);
    // A null car counts as larger than a real one and so sorts to the end, whichever side it is
    // passed on.
    EXPECT_EQ(DB::CarGUISorter(nullptr, &a), 1);
    EXPECT_EQ(DB::CarGUISorter(&a, nullptr), -1);
}

TEST(DBQueries, FirstCurveOfATypeAndPatternPaths) {
    DB db = Loaded(R"({"carUpgrades":[{"type":1,"maxLvl":4},{"type":2,"maxLvl":5},{"type":1,"maxLvl":9}]})");
    ASSERT_NE(db.GetCarUpgrade(game::UpgradeType::Coins), nullptr);
    // Type 1 appears twice, with 4 and then 9 levels. The first entry wins, and the later one is
    // never reached by this query.
    EXPECT_EQ(db.GetCarUpgrade(game::UpgradeType::Coins)->maxLvl, 4);
    EXPECT_EQ(db.GetCarUpgrade(game::UpgradeType::StartBoost)->maxLvl, 5);
    EXPECT_EQ(db.GetCarUpgrade(game::UpgradeType::Speed), nullptr);

    using game::PatternTypesHolder;
    // Ordinary ids are padded to three digits, and 1000 still counts as ordinary. 1003 becomes
    // bonus 003, the id less 1000. The two negative ids have fixed names and no number.
    for (auto [id, path] : {std::pair{7, "Obstacles/Patterns/Pattern007"},
                            {0, "Obstacles/Patterns/Pattern000"},
                            {42, "Obstacles/Patterns/Pattern042"},
                            {1000, "Obstacles/Patterns/Pattern1000"},
                            {1003, "Obstacles/Patterns/PatternBonus003"},
                            {-1, "Obstacles/Patterns/PatternEmpty"},
                            {-10, "Obstacles/Patterns/PatternFinal"}})
        EXPECT_EQ(PatternTypesHolder::GetPatternPrefPathById(id), path);
}

TEST(GeneratedTrack, WrittenInFieldOrderAndReadBack) {
    game::GeneratedTrackData t;
    t.trackLength = 2400.0f;
    t.trackNum = 7;
    t.botsCount = 3;
    t.botSettingsId = "easyBots";
    t.generatedTrack = {{12, 80.0f, 175.5f}, {-10, 215.5f, 275.5f}};
    // The exact text is compared, so the order of the fields, the ".0" on whole floats and the
    // unset isBonusLevel written as false are all part of the expected output.
    const std::string text = engine::json::ToJsonText(t);
    EXPECT_EQ(
        text,
        R"({"trackLength":2400.0,"trackNum":7,"botsCount":3,"botSettingsId":"easyBots","isBonusLevel":false,)"
        R"("generatedTrack":[{"patternId":12,"startPositionZ":80.0,"endPositionZ":175.5},)"
        R"({"patternId":-10,"startPositionZ":215.5,"endPositionZ":275.5}]})");
    game::GeneratedTrackData back;
    // The result is true on an error, so false here means the text was read.
    ASSERT_FALSE(engine::json::FromJsonText(text, back));
    EXPECT_EQ(back.generatedTrack.size(), 2u);
    EXPECT_FLOAT_EQ(back.generatedTrack[1].endPositionZ, 275.5f);
    EXPECT_EQ(back.botSettingsId, "easyBots");
}
