#pragma once
// A test engine with the in-memory preference store, a small design database (resolved through the
// injector, as the game does) and a profile controller.

#include <memory>
#include <string>

#include "game/app/DependencyInjector.h"
#include "game/data/DB.h"
#include "game/profile/UserDataController.h"
#include "tests/game/profile/PrefsFixture.h"

namespace testing_support {

// Four cars: 1 is the starter; 2 costs 50 gems or 3 ads and no points; 3 costs 100 gems, 5 ads or 10
// points; 4 costs 6 ads or 20 points. Three colours with ad costs 0, 2 and 4. A full zombie counter
// is 50.
inline constexpr const char* PROFILE_DESIGN = R"({
  "cars": [
    {"id": 1, "guiNum": 1, "gemsCost": 0,   "adCost": 0, "firstPlacePointsCost": 0,  "defaultColorId": 1},
    {"id": 2, "guiNum": 2, "gemsCost": 50,  "adCost": 3, "firstPlacePointsCost": 0,  "defaultColorId": 2},
    {"id": 3, "guiNum": 3, "gemsCost": 100, "adCost": 5, "firstPlacePointsCost": 10, "defaultColorId": 1},
    {"id": 4, "guiNum": 4, "gemsCost": 0,   "adCost": 6, "firstPlacePointsCost": 20, "defaultColorId": 3}
  ],
  "carColors": [{"id": 1, "adCost": 0}, {"id": 2, "adCost": 2}, {"id": 3, "adCost": 4}],
  "bonusSettings": {"zombiesCountToBonusLevel": 50},
  "commonSettings": {"unlockedByDefaultCarId": 1}
})";

class ProfileFixture : public PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        db = DI::DependencyInjector::Resolve<game::DB>();
        db->FinishLoadDictionaries(PROFILE_DESIGN);
        profile = std::make_unique<game::UserDataController>();
    }
    void TearDown() override {
        profile.reset();
        PrefsFixture::TearDown();
    }

    // The profile text written under "user_saved_data", empty when none.
    std::string StoredProfile() const {
        auto it = store->values.find("user_saved_data");
        return it == store->values.end() ? std::string() : std::get<std::string>(it->second);
    }

    game::DB* db = nullptr;
    std::unique_ptr<game::UserDataController> profile;
};

}  // namespace testing_support
