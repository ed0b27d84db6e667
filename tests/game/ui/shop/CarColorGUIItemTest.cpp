// The shop's paint swatch over a booted game: tint, frame and the lock read from the profile,
// which opens once enough colour videos are counted.

#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/data/DB.h"
#include "game/profile/UserDataController.h"
#include "game/ui/shop/CarColorGUIItem.h"
#include "tests/game/app/BootFixture.h"

namespace {

class CarColorGUIItemTest : public apptest::BootFixture {};

TEST_F(CarColorGUIItemTest, TintsFramesAndLocksByTheProfile) {
    StartGame();
    ASSERT_TRUE(RunUntilMain());
    game::UserDataController* profile = Gd()->userDataController();
    const game::DB* db = Gd()->db();
    // Copied by value, so the car stays usable however long the sorted list lives.
    const game::CarMeta car = db->GetGUISortedCars().front();
    ASSERT_TRUE(profile->IsCarUnlocked(car.id)) << "the first car of the shop is owned from the start";
    const game::CarColor* locked = nullptr;
    // There is no break, so the last match wins. The adCost test passes over colours that cost no
    // videos, so the counting loop below runs at least once.
    for (const game::CarColor& c : db->dataHolder()->carColors)
        if (!profile->IsCarColorUnlocked(car.id, c.id) && c.adCost >= 1) locked = &c;
    ASSERT_NE(locked, nullptr) << "the design has a colour to unlock for videos";

    engine::SceneObject* o = engine::ui::CreateUiObject("Swatch");
    auto* item = o->AddComponent<game::CarColorGUIItem>();
    // The component is added bare, so its three images are made and assigned by hand before
    // SetupItem and the later calls use them.
    item->color = engine::ui::CreateImage(o->transform(), "Color", nullptr, {1, 1, 1, 1}, {100, 100});
    item->border = engine::ui::CreateImage(o->transform(), "Border", nullptr, {1, 1, 1, 1}, {110, 110});
    item->lockedIcon = engine::ui::CreateImage(o->transform(), "Lock", nullptr, {1, 1, 1, 1}, {40, 40});

    item->SetupItem(*locked);
    EXPECT_EQ(item->dataItem().id, locked->id);
    // Setup alone leaves the frame hidden; it shows only after SetSelected(true).
    EXPECT_FALSE(item->border->gameObject()->activeSelf());
    EXPECT_EQ(item->color->color,
              glm::vec4(locked->color.r, locked->color.g, locked->color.b, locked->color.a));
    item->SetSelected(true);
    EXPECT_TRUE(item->border->gameObject()->activeSelf());

    // The lock depends on the car as well as the colour, so the car's id is passed in here, apart
    // from SetupItem.
    item->UpdateLockState(car.id);
    EXPECT_TRUE(item->lockedIcon->gameObject()->activeSelf());
    // One call per video: a colour with adCost 3 gets three, and only then is the unlock tried.
    for (int i = 0; i < locked->adCost; ++i) profile->AddWatchedAdForCarColors();
    ASSERT_TRUE(profile->TryUnlockCarColorForAd(car.id, locked->id));
    // Asked again after the unlock, so the icon is checked against the changed profile.
    item->UpdateLockState(car.id);
    EXPECT_FALSE(item->lockedIcon->gameObject()->activeSelf());
}

}  // namespace
