// Choosing, loading and generating the race track.

#include <set>

#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "game/profile/TryCatchPrefs.h"
#include "tests/game/race/RaceFixture.h"

namespace race_test {
namespace {

using game::PatternPosHolder;
using game::PatternTypesHolder;

// Builds the rules part of a design as JSON text. Each list gets one entry, so the type order, the
// counts and the track length are fixed and a test can predict the placements. The orders and
// counts are pasted in as ready JSON arrays such as "[1,2]", and bots must bring its own quotes,
// as its default does.
std::string Rules(const std::string& orders, const std::string& counts, float length, float first = 80,
                  int maxUse = 50, const std::string& bots = "\"easyBots\"") {
    // std::to_string writes a float with six decimals, so a length of 2000 goes in as 2000.000000,
    // which is still a valid JSON number.
    return R"({"patternTypesOrders":[{"typesOrder":)" + orders +
           R"(}],"patternTypesSequents":[{"typeSequentCounts":)" + counts + R"(}],"trackLengths":[)" +
           std::to_string(length) + R"(],"botsSettingsByTrackLength":[)" + bots +
           R"(],"firstObstaclePatternDistance":)" + std::to_string(first) + R"(,"maxSamePatternUse":)" +
           std::to_string(maxUse) + "}";
}

class TrackGenerationTest : public RaceFixture {};

// The counts are 2, 1 and 0 for the types 1, 2 and 3. The opening Easy block takes its plain count
// of 2. Each later block takes its count plus one: Hard 1+1=2, Bonus 0+1=1, then Easy 2+1=3 when
// the order wraps round, Hard 2, Bonus 1 and Easy again. Even a count of 0 therefore yields one
// pattern in a later block.
TEST_F(TrackGenerationTest, TypeCursorGivesTheFirstTypeItsCountAndEveryLaterBlockOneMore) {
    // Easy = 501 (100 m), Hard = 502 (60 m), Bonus = 503 (150 m).
    LoadDesign(TestDesign(Rules("[1,2,3]", "[2,1,0]", 8000)));
    StartRace();
    const std::vector<int> expected = {501, 501, 502, 502, 503, 501, 501, 501, 502, 502, 503, 501};
    const auto& track = controller->currentTrackGenerationData().generatedTrack;
    // An assertion that stops the test, because the loop below indexes the track by the expected
    // size and would read past the end of a shorter one.
    ASSERT_GE(track.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(track[i].patternId, expected[i]) << "placement " << i;
}

TEST_F(TrackGenerationTest, PlacementsAre40MetresApartAndTheTrackEndsWithTheFinish) {
    LoadDesign(TestDesign(Rules("[1,2]", "[1,0]", 2000)));
    StartRace();
    const auto& t = controller->currentTrackGenerationData();
    const auto& track = t.generatedTrack;
    ASSERT_GE(track.size(), 3u);
    EXPECT_FLOAT_EQ(track.front().startPositionZ, 80.0f);  // spawn z 0 + first distance
    EXPECT_EQ(track.back().patternId, PatternTypesHolder::FINAL_PATTERN_ID);
    // The filler is optional and, when there is one, stands second to last. The size check above
    // keeps this unsigned subtraction from wrapping round.
    const bool filler = track[track.size() - 2].patternId == PatternTypesHolder::EMPTY_PATTERN_ID;
    // Checks the gaps between obstacle patterns only. The bound leaves out the finish, and the
    // filler too when there is one, since neither has to start 40 m after the placement before it:
    // the finish touches the filler, or starts at its own limit.
    for (std::size_t i = 1; i + (filler ? 1 : 0) + 1 < track.size(); ++i)
        EXPECT_FLOAT_EQ(track[i].startPositionZ - track[i - 1].endPositionZ, 40.0f) << "placement " << i;
    if (filler) {
        EXPECT_FLOAT_EQ(track.back().startPositionZ, track[track.size() - 2].endPositionZ);
        EXPECT_FLOAT_EQ(track.back().endPositionZ, 2000.0f);
    }
    // Compared with the end of the finish and not with the designed 2000 m, because the finish can
    // end beyond the track length, as the 275 m case of the next test shows.
    EXPECT_FLOAT_EQ(controller->TotalTrackFinishZPos(), track.back().endPositionZ);
    EXPECT_TRUE(t.botsCount == 2);  // [2, 3)
    EXPECT_EQ(t.trackNum, 1);
    EXPECT_EQ(t.botSettingsId, "easyBots");
}

// With only Easy (100 m) patterns from z 80: ends at 180, 320, 460 ... then the finish (60 m).
TEST_F(TrackGenerationTest, FillerAndFinishRules) {
    struct Case {
        float trackLength;
        // Compared from the end of the track backwards, so it may hold fewer entries than
        // expectedSize but never more.
        std::vector<PatternPosHolder> expectedTail;  // the last placements
        std::size_t expectedSize;
    };
    // The finish limit is the track length less the 60 m of the finish. For 311 m it is 251: the
    // pattern ends at 180, the next place is 180+40=220, another 100 m pattern would reach 320,
    // and the 31 m left exceed 30, so a filler covers 220 to 251.
    const Case cases[] = {
        // The first pattern (80..180) does not fit: a filler (40 m > 30) and the finish at the limit.
        {180.0f, {{-1, 80, 120}, {-10, 120, 180}}, 2},
        // currentZ 220 after one pattern; finish limit 250: exactly 30 m left, no filler.
        {310.0f, {{501, 80, 180}, {-10, 250, 310}}, 2},
        // 31 m left: a filler.
        {311.0f, {{-1, 220, 251}, {-10, 251, 311}}, 3},
        // currentZ 220 beyond the finish limit 215: the finish starts at currentZ and ends late.
        {275.0f, {{501, 80, 180}, {-10, 220, 280}}, 2},
        // Nothing fits and the first placement would start beyond the limit.
        {100.0f, {{-10, 80, 140}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trackLength);
        LoadDesign(TestDesign(Rules("[1]", "[0]", c.trackLength)));
        StartRace();
        const auto& track = controller->currentTrackGenerationData().generatedTrack;
        // Has to stop the test on a mismatch, since the tail index below subtracts from the
        // track's size. With 3 placements and a tail of 2, i=0 reads index 1.
        ASSERT_EQ(track.size(), c.expectedSize);
        for (std::size_t i = 0; i < c.expectedTail.size(); ++i) {
            const auto& got = track[track.size() - c.expectedTail.size() + i];
            EXPECT_EQ(got.patternId, c.expectedTail[i].patternId);
            EXPECT_FLOAT_EQ(got.startPositionZ, c.expectedTail[i].startPositionZ);
            EXPECT_FLOAT_EQ(got.endPositionZ, c.expectedTail[i].endPositionZ);
        }
        engine::Engine::Get().Destroy(controller->gameObject());
        Frame();
        // The race just run has stored its track. Without emptying the store, the next case would
        // find that record before generating its own.
        E().services().Get<engine::IPrefsStore>()->DeleteAll();
    }
}

// With a limit of 2, the Easy pattern 501 is placed twice. The third Easy place can't use it again
// and gets pattern 0, whose template must then be among those loaded for the race.
TEST_F(TrackGenerationTest, UseLimitFallsBackToPattern000) {
    LoadDesign(TestDesign(Rules("[1]", "[0]", 2000, 80, 2)));
    StartRace();
    const auto& track = controller->currentTrackGenerationData().generatedTrack;
    ASSERT_GE(track.size(), 4u);
    EXPECT_EQ(track[0].patternId, 501);
    EXPECT_EQ(track[1].patternId, 501);
    EXPECT_EQ(track[2].patternId, 0);
    EXPECT_TRUE(controller->patternsPrefToUseByIds.count(0));
    EXPECT_EQ(controller->patternsPrefToUseByIds.at(0).path(), "Obstacles/Patterns/Pattern000");
}

// The lower bound can be drawn and the upper can't, so 1..3 gives 1 or 2 and 0..1 gives only 0.
// Equal bounds leave an empty range, and there the bound itself is the answer: 3..3 gives 3.
TEST_F(TrackGenerationTest, BotsCountIsDrawnWithTheUpperBoundExcluded) {
    struct Case {
        int min, max;
        std::set<int> allowed;
    };
    const Case cases[] = {{3, 3, {3}}, {1, 3, {1, 2}}, {0, 1, {0}}};
    for (const auto& c : cases) {
        std::string design = TestDesign(Rules("[1]", "[0]", 500));
        const std::string from = R"("minBotsCount":2,"maxBotsCount":3)";
        // The searched text must match the fixture's design to the character. If it is not found,
        // find returns npos and replace throws std::out_of_range, so a changed design can't go
        // unnoticed here.
        design.replace(
            design.find(from), from.size(),
            "\"minBotsCount\":" + std::to_string(c.min) + ",\"maxBotsCount\":" + std::to_string(c.max));
        // Gathers the counts over twelve seeds. Comparing whole sets checks both sides: no count
        // outside the range appears, and every allowed one turns up at least once.
        std::set<int> seen;
        for (int seed = 0; seed < 12; ++seed) {
            engine::Random::Seed(static_cast<std::uint32_t>(seed));
            // A record left by the previous seed would be replayed with its old bots count, and
            // nothing would be drawn for this seed.
            E().services().Get<engine::IPrefsStore>()->DeleteAll();
            LoadDesign(design);
            StartRace();
            seen.insert(controller->currentTrackGenerationData().botsCount);
            engine::Engine::Get().Destroy(controller->gameObject());
            Frame();
        }
        EXPECT_EQ(seen, c.allowed) << c.min << ".." << c.max;
    }
}

TEST_F(TrackGenerationTest, StoredRecordIsWrittenInFieldOrderAndSavesTheProfile) {
    StartRace();
    const std::string text = Stored();
    const std::vector<std::string> keys = {"\"trackLength\"",   "\"trackNum\"",     "\"botsCount\"",
                                           "\"botSettingsId\"", "\"isBonusLevel\"", "\"generatedTrack\""};
    std::size_t at = 0;
    for (const auto& k : keys) {
        // Each search starts where the last key was found, so a key that is present but written
        // too early is reported as missing.
        const auto found = text.find(k, at);
        ASSERT_NE(found, std::string::npos) << k << " in " << text;
        at = found;
    }
    EXPECT_NE(text.find(R"({"patternId":501,"startPositionZ":80)"), std::string::npos) << text;
    EXPECT_EQ(profile.saves, 1);
}

// The record's trackNum 4 equals the profile's current track, which is what makes it eligible for
// replay. Its placements differ from what the generator would lay out, so a regenerated track
// would show up in the comparison.
TEST_F(TrackGenerationTest, StoredRecordOfTheCurrentTrackIsReplayedUnchanged) {
    const std::string stored =
        R"({"trackLength":2000,"trackNum":4,"botsCount":1,"botSettingsId":"easyBots","isBonusLevel":false,)"
        R"("generatedTrack":[{"patternId":502,"startPositionZ":80,"endPositionZ":140},)"
        R"({"patternId":501,"startPositionZ":180,"endPositionZ":280},{"patternId":-10,"startPositionZ":320,"endPositionZ":380}]})";
    Store(stored);
    profile.track = 4;
    MakeController();
    // Steps the controller by hand in place of StartRace to get the number of frames that the
    // check below limits.
    const int frames = RunUntilReady();
    const auto& t = controller->currentTrackGenerationData();
    game::GeneratedTrackData expected;
    // A false result from FromJsonText means the text was read without an error, hence
    // ASSERT_FALSE.
    ASSERT_FALSE(engine::json::FromJsonText(stored, expected));
    EXPECT_EQ(engine::json::ToJsonText(t), engine::json::ToJsonText(expected));
    EXPECT_EQ(Stored(), stored);  // not written again
    EXPECT_EQ(profile.saves, 0);
    // One frame per template to load (502, 501 and the finish), none to generate.
    EXPECT_LE(frames, 4);
    EXPECT_EQ(controller->patternsPrefToUseByIds.size(), 3u);
}

// The stored record fits track 1 and would otherwise be replayed. The 100 zombies make a bonus
// level due, and that takes precedence. Generating it uses up the counter, which goes back to 0,
// and replaces the stored record.
TEST_F(TrackGenerationTest, BonusLevelIsGeneratedWhenDueEvenOverAMatchingStoredTrack) {
    Store(
        R"({"trackLength":2000,"trackNum":1,"botsCount":1,"botSettingsId":"easyBots","isBonusLevel":false,)"
        R"("generatedTrack":[{"patternId":501,"startPositionZ":80,"endPositionZ":180},{"patternId":-10,"startPositionZ":220,"endPositionZ":280}]})");
    profile.zombies = 100;
    StartRace();
    const auto& t = controller->currentTrackGenerationData();
    EXPECT_TRUE(t.isBonusLevel);
    EXPECT_EQ(t.botsCount, 0);
    EXPECT_FLOAT_EQ(t.trackLength, 1500.0f);
    EXPECT_EQ(t.generatedTrack.front().patternId, 503);
    EXPECT_EQ(profile.zombies, 0);
    EXPECT_EQ(profile.saves, 1);
    EXPECT_NE(Stored().find("\"isBonusLevel\":true"), std::string::npos);
}

// A predefined track in the design is used whole or not at all. One without placements, with zero
// length or with an unknown pattern id is passed over, and the race gets a generated track.
TEST_F(TrackGenerationTest, HandMadeTracks) {
    // Track number 7 and length 400 differ from what a generated track would have here, so the
    // comparison shows that the record's own values are kept.
    const std::string valid =
        R"({"trackLength":400,"trackNum":7,"botsCount":2,"botSettingsId":"easyBots","isBonusLevel":false,)"
        R"("generatedTrack":[{"patternId":502,"startPositionZ":80,"endPositionZ":140},{"patternId":-10,"startPositionZ":340,"endPositionZ":400}]})";
    struct Case {
        const char* name;
        std::string predefined;
        bool used;
    };
    const Case cases[] = {
        {"valid", valid, true},
        {"no placements",
         R"({"trackLength":400,"trackNum":1,"botsCount":2,"botSettingsId":"easyBots","generatedTrack":[]})",
         false},
        {"zero length",
         R"({"trackLength":0,"trackNum":1,"botsCount":2,"botSettingsId":"easyBots","generatedTrack":[{"patternId":-10,"startPositionZ":0,"endPositionZ":60}]})",
         false},
        {"unknown pattern",
         R"({"trackLength":400,"trackNum":1,"botsCount":0,"generatedTrack":[{"patternId":777,"startPositionZ":80,"endPositionZ":140},{"patternId":-10,"startPositionZ":340,"endPositionZ":400}]})",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        E().services().Get<engine::IPrefsStore>()->DeleteAll();
        std::string design = TestDesign();
        const std::string from = R"({"id":"regular","predefinedTrack":null})";
        design.replace(design.find(from), from.size(),
                       R"({"id":"regular","predefinedTrack":)" + c.predefined + "}");
        LoadDesign(design);
        // The profile object outlives each case, so its save count must start from zero for the
        // checks below to concern this race alone.
        profile.saves = 0;
        StartRace();
        const auto& t = controller->currentTrackGenerationData();
        if (c.used) {
            // Taken with all its own fields, stored, and the profile not saved.
            game::GeneratedTrackData expected;
            ASSERT_FALSE(engine::json::FromJsonText(c.predefined, expected));
            EXPECT_EQ(engine::json::ToJsonText(t), engine::json::ToJsonText(expected));
            EXPECT_EQ(Stored(), engine::json::ToJsonText(expected));
            EXPECT_EQ(profile.saves, 0);
        } else {
            // 2000 m is the length from the design's rules. It appears only if the generator ran,
            // as the rejected tracks carry 400 or 0.
            EXPECT_FLOAT_EQ(t.trackLength, 2000.0f);
            EXPECT_EQ(profile.saves, 1);
        }
        engine::Engine::Get().Destroy(controller->gameObject());
        Frame();
    }
}

// Each record has a fault that must make the loader log an error and generate a new track, which
// then overwrites the record.
TEST_F(TrackGenerationTest, StoredRecordsThatCannotBeTrustedCountAsAbsent) {
    std::string many =
        R"({"trackLength":2000,"trackNum":1,"botsCount":1,"botSettingsId":"easyBots","generatedTrack":[)";
    // These placements have no length and all sit at 80, so they never run backwards, and the
    // record ends with a proper finish. What sets it apart is the number of placements, 3001 with
    // the finish.
    for (int i = 0; i < 3000; ++i) many += R"({"patternId":501,"startPositionZ":80,"endPositionZ":80},)";
    many += R"({"patternId":-10,"startPositionZ":80,"endPositionZ":140}]})";
    const auto track = [](const std::string& fields, const std::string& placements) {
        return "{" + fields + R"(,"generatedTrack":[)" + placements + "]}";
    };
    // Well-formed placements shared by the cases whose fault lies in the other fields, so that the
    // placements are not the reason for rejection.
    const std::string ok =
        R"({"patternId":501,"startPositionZ":80,"endPositionZ":180},{"patternId":-10,"startPositionZ":220,"endPositionZ":280})";
    // Leaves out trackLength, so that each case can put its own in front.
    const std::string base = R"("trackNum":1,"botsCount":1,"botSettingsId":"easyBots")";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not JSON", "{\"trackLength\":20"},
        {"wrong type", R"({"trackLength":"long","trackNum":1})"},
        {"unknown pattern id",
         track(
             R"("trackLength":2000,)" + base,
             R"({"patternId":999,"startPositionZ":80,"endPositionZ":180},{"patternId":-10,"startPositionZ":220,"endPositionZ":280})")},
        {"length no longer designed", track(R"("trackLength":2100,)" + base, ok)},
        {"negative length", track(R"("trackLength":-2000,)" + base, ok)},
        {"huge length", track(R"("trackLength":1e30,)" + base, ok)},
        {"backwards placements",
         track(
             R"("trackLength":2000,)" + base,
             R"({"patternId":501,"startPositionZ":280,"endPositionZ":180},{"patternId":-10,"startPositionZ":220,"endPositionZ":280})")},
        {"no finish", track(R"("trackLength":2000,)" + base,
                            R"({"patternId":501,"startPositionZ":80,"endPositionZ":180})")},
        {"absurd bots",
         track(R"("trackLength":2000,"trackNum":1,"botsCount":100000,"botSettingsId":"easyBots")", ok)},
        {"thousands of placements", many},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.text);
        profile.saves = 0;
        std::vector<std::string> errors;
        // The handler is registered under this test as its key and captures the local errors list
        // by reference. It has to be removed before the list goes out of scope at the end of the
        // iteration.
        engine::log::AddStreamHandler(
            this, [&](const std::string& m, const std::string&, engine::LogType type) {
                if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(m);
            });
        StartRace();
        engine::log::RemoveStreamHandler(this);
        EXPECT_FALSE(errors.empty());
        // Generated afresh: the design's length, stored over the bad record, the profile saved.
        EXPECT_FLOAT_EQ(controller->currentTrackGenerationData().trackLength, 2000.0f);
        EXPECT_EQ(controller->currentTrackGenerationData().generatedTrack.front().startPositionZ, 80.0f);
        EXPECT_EQ(profile.saves, 1);
        EXPECT_NE(Stored(), c.text);
        engine::Engine::Get().Destroy(controller->gameObject());
        Frame();
    }
}

// Plain ids are padded to three digits, so 7 becomes 007. Ids above 1000 name bonus patterns by
// what exceeds 1000, so 1003 gives Bonus003, while 1000 itself still takes the plain form. The two
// negative ids have fixed names.
TEST_F(TrackGenerationTest, PatternPathsById) {
    const std::pair<int, const char*> cases[] = {
        {7, "Obstacles/Patterns/Pattern007"},     {0, "Obstacles/Patterns/Pattern000"},
        {1000, "Obstacles/Patterns/Pattern1000"}, {1003, "Obstacles/Patterns/PatternBonus003"},
        {-1, "Obstacles/Patterns/PatternEmpty"},  {-10, "Obstacles/Patterns/PatternFinal"},
    };
    for (auto [id, path] : cases) EXPECT_EQ(PatternTypesHolder::GetPatternPrefPathById(id), path);
}

}  // namespace
}  // namespace race_test
