// The design file ("DB/dictionaries", assets/DB/dictionaries.json) as a designer edits it: the
// loader, the data check behind `zracer --check-data`, and the queries the game makes of it.
//
// What must hold:
//  - loading, checking and querying never throw, crash or hit undefined behaviour;
//  - the database takes the file exactly when the record reader accepts it; a refused file leaves
//    it unloaded with the one documented error "Cant finish load dictionaries msg = ...", and the
//    check answers with one "the design file does not parse" line;
//  - an accepted file round-trips: written again and read back, it writes the same text;
//  - the queries answer sanely: the shop order holds every car in ascending guiNum, prices are
//    finite, the button text of every level can be made;
//  - a file the check passes really holds what the game reads without a guard: a track settings
//    entry for every track number, one curve of each upgrade type, the default car.

#include <climits>
#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "game/data/DB.h"
#include "game/data/DataCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::LogTap tap;
    tap.Clear();
    const std::string_view text = fuzz::AsText(data, size);

    game::JSONDataHolder parsed;
    const auto parseError = engine::json::FromJsonText(text, parsed);
    game::DB db;
    db.FinishLoadDictionaries(text);
    FUZZ_CHECK(db.initialized() == !parseError, "the database and the record reader disagree");
    const auto problems = game::CheckDesignText(text);
    if (parseError) {
        FUZZ_CHECK(!db.dataHolder(), "a refused file left data behind");
        FUZZ_CHECK(tap.Has(engine::LogType::Error, "Cant finish load dictionaries msg = "),
                   "a refused file was not logged");
        FUZZ_CHECK(problems.size() == 1 && problems[0].rfind("the design file does not parse", 0) == 0,
                   "the check does not say that the file does not parse");
        return 0;
    }
    FUZZ_CHECK(db.dataHolder() != nullptr, "an accepted file left no data");
    const game::JSONDataHolder& d = *db.dataHolder();

    const std::string written = engine::json::ToJsonText(d);
    game::JSONDataHolder again;
    const auto againError = engine::json::FromJsonText(written, again);
    FUZZ_CHECK(!againError, "the written design does not read back: " + againError.value_or(""));
    FUZZ_CHECK(engine::json::ToJsonText(again) == written, "the design does not round-trip");

    FUZZ_CHECK(db.GetCommonSettings() != nullptr, "no common settings");
    const int trackNums[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 10, 11, 100, 1000, 100000, INT_MAX};
    for (int t : trackNums) (void)db.GetTrackSettings(t);
    const auto cars = db.GetGUISortedCars();
    FUZZ_CHECK(cars.size() == d.cars.size(), "the shop order lost cars");
    for (std::size_t i = 1; i < cars.size(); ++i)
        FUZZ_CHECK(cars[i - 1].guiNum <= cars[i].guiNum, "the shop order is not ascending");
    for (const auto& u : d.carUpgrades) {
        const int levels[] = {INT_MIN, -1, 0, 1, 2, u.maxLvl - 1, u.maxLvl, u.maxLvl + 1, INT_MAX};
        for (int lvl : levels) {
            const float price = u.GetCoinsPriceForLvl(lvl);
            FUZZ_CHECK(std::isfinite(price), "a price is not finite");
            FUZZ_CHECK(std::isfinite(u.GetAddTopSpeedForLvl(lvl)) &&
                           std::isfinite(u.GetAddAccelerationForLvl(lvl)) &&
                           std::isfinite(u.GetMultiplyCoinsForLvl(lvl)),
                       "an upgrade value is not finite");
            (void)u.GetGuiValueForLvl(lvl);
        }
    }
    for (auto type : {game::UpgradeType::Speed, game::UpgradeType::Coins, game::UpgradeType::StartBoost})
        (void)db.GetCarUpgrade(type);

    if (problems.empty()) {
        tap.Clear();
        for (int t : trackNums) {
            if (t < 1) continue;
            FUZZ_CHECK(db.GetTrackSettings(t) != nullptr,
                       "the check passed a file without track settings for track " + std::to_string(t));
        }
        for (auto type : {game::UpgradeType::Speed, game::UpgradeType::Coins, game::UpgradeType::StartBoost})
            FUZZ_CHECK(db.GetCarUpgrade(type) != nullptr, "the check passed a file without an upgrade curve");
        const int defaultCar = d.commonSettings.unlockedByDefaultCarId;
        bool found = false;
        for (const auto& c : d.cars) found = found || c.id == defaultCar;
        FUZZ_CHECK(found, "the check passed a file without the default car");
        const auto errors = tap.Unexpected(engine::LogType::Error, {});
        FUZZ_CHECK(errors.empty(), "a query of a file the check passed logged an error: " + errors.front());
    }
    return 0;
}
