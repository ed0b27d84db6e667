// The autopilot plays the game's whole loop on the real scenes: from the start scene to the garage,
// hold-to-ride, the race with its HUD, the results screen's buttons and back to the garage; each
// reward is paid once and the profile is saved with it.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/HouseAdService.h"
#include "game/profile/UserDataSaveHolder.h"
#include "game/race/Autopilot.h"
#include "tests/game/app/BootFixture.h"

namespace {

class AutopilotLoopTest : public apptest::BootFixture {
protected:
    // The test engine has no HTTP client: the consent check says so and shows the privacy panel,
    // which the finger then accepts.
    static constexpr const char* NO_HTTP = "there is no HTTP client";

    // Boots the game with the autopilot and runs until it quits after `races` races; the result
    // lines as JSON. The first race claims plainly, the later ones watch the videos.
    std::vector<nlohmann::json> Play(int races) {
        engine::Random::Seed(11);
        engine::HouseAdOptions ads;
        ads.videoSeconds = 1.0f;
        engine::InstallHouseAds(E(), ads);
        engine::SceneObject* o = E().CreateObject("Autopilot");
        E().DontDestroyOnLoad(o);
        auto* pilot = o->AddComponent<game::Autopilot>();
        pilot->races = races;
        std::vector<nlohmann::json> lines;
        pilot->onRaceResult = [&lines, pilot](const game::AutopilotRaceResult& r) {
            lines.push_back(nlohmann::json::parse(r.ToJson()));
            pilot->watchAds = true;
        };
        StartGame();
        for (int i = 0; i < races * 60 * 60 * 6 && !E().quitRequested(); ++i) Frame();
        return lines;
    }
    nlohmann::json Saved() {
        return nlohmann::json::parse(store->GetString(game::UserDataSaveHolder::PREFS_KEY, "{}"));
    }
    std::vector<std::string> Errors() const {
        std::lock_guard lock(logMutex_);
        std::vector<std::string> out;
        for (const auto& e : logs_)
            if ((e.type == engine::LogType::Error || e.type == engine::LogType::Exception) &&
                e.message.find(NO_HTTP) == std::string::npos)
                out.push_back(e.message);
        return out;
    }
};

TEST_F(AutopilotLoopTest, GarageRideRaceResultsClaimAndBackToTheGarage) {
    const std::vector<nlohmann::json> lines = Play(2);
    ASSERT_EQ(lines.size(), 2u) << "the loop did not come back to the garage twice";
    EXPECT_TRUE(E().quitRequested());
    int coins = 0, gems = 0, track = 1;
    for (const nlohmann::json& r : lines) {
        SCOPED_TRACE(r.dump());
        const bool ad = r["race"] == 2;
        EXPECT_TRUE(r["finished"].get<bool>());
        EXPECT_EQ(r["trackNum"], track);
        const nlohmann::json& w = r["rewards"];
        const nlohmann::json& p = r["profile"];
        // Race coins are paid once, truncated, as the results open.
        const float raceCoins = r["raceCoins"]["coin"].get<float>() + r["raceCoins"]["zombie"].get<float>() +
                                r["raceCoins"]["turn360"].get<float>();
        EXPECT_NEAR(w["raceCoins"].get<int>(), raceCoins, 1.0f);
        // The gems once: the base by the claim, three times the base by the video instead.
        const int place = r["place"];
        const int base = place == 1 ? 30 : 15;
        EXPECT_EQ(w["gems"], ad ? base * 3 : base);
        EXPECT_EQ(w["gemsSource"], ad ? "ad" : "claim");
        EXPECT_EQ(w["multiplied"].get<bool>(), ad);
        EXPECT_EQ(w["pressed"][0], ad ? "WatchAdButton" : "JustClaimButton");
        // With videos the garage's magnet is taken too.
        EXPECT_EQ(r["magnetForAd"].get<bool>(), ad);
        EXPECT_GE(w["adsWatched"].get<int>(), ad ? 2 : 0);
        int spent = 0;
        for (const nlohmann::json& b : r["upgradesBought"]) spent += b["price"].get<int>();
        coins += w["raceCoins"].get<int>() + w["bonusCoins"].get<int>() - spent;
        gems += w["gems"].get<int>();
        EXPECT_EQ(p["softMoney"], coins);
        EXPECT_EQ(p["hardMoney"], gems);
        if (place == 1) ++track;
        EXPECT_EQ(p["currentTrack"], track);
    }
    // The profile on disk holds the last claim.
    const nlohmann::json saved = Saved();
    EXPECT_EQ(saved["hardMoney"], gems);
    EXPECT_EQ(saved["currentTrack"], track);
    EXPECT_EQ(saved["policyAccepted"], true);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
