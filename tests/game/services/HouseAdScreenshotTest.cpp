// The house-ad overlay drawn by the real renderer on a plain and a tall phone screen: during the
// countdown and with its close button.

#include <string>

#include "engine/platform/FakeServices.h"
#include "engine/platform/HouseAdService.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/content/Content.h"
#include "game/services/HouseAdOverlay.h"
#include "tests/support/Screenshot.h"

namespace {

using testing_support::Shot;

class HouseAdScreenshot : public testing_support::ScreenshotFixture {};

TEST_F(HouseAdScreenshot, CardCoversTheScreenWithCountdownThenCloseButton) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{540, 960}, Size{540, 1200}}) {
        if (!Open(size.w, size.h)) GTEST_SKIP() << "no OpenGL context available";
        E().services().Set<engine::IPrefsStore>(std::make_unique<engine::MemoryPrefsStore>());
        E().services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(size.w, size.h));
        game::RegisterGameContent();
        engine::ui::UiSystem::Install(E());
        engine::HouseAdOptions o;
        o.loadSeconds = 0.0f;
        o.videoSeconds = 5.0f;
        engine::HouseAdService& ads = engine::InstallHouseAds(E(), o);
        ads.Initialize("screenshot", true);
        Frames(2);
        ASSERT_TRUE(ads.IsReady("rewardedVideo"));
        ads.Show("rewardedVideo");
        Frames(3);
        const std::string tag = std::to_string(size.w) + "x" + std::to_string(size.h);
        const Shot counting = Capture("house_ad_countdown_" + tag + ".png");
        ASSERT_EQ(counting.h, size.h);

        // Nothing of the black clear colour shows: the card and its frame cover the screen.
        for (float fy : {0.02f, 0.5f, 0.98f})
            for (float fx : {0.02f, 0.5f, 0.98f}) {
                const glm::ivec4 p = counting.AtFraction(fx, fy);
                EXPECT_GT(p.r + p.g + p.b, 40) << tag << " at " << fx << "," << fy;
            }
        // The front car's red paint sits in the middle of the card.
        int red = 0;
        for (int x = 0; x < size.w; x += 3) {
            const glm::ivec4 p = counting.At(x, size.h / 2 + size.w * 60 / 1080);
            red += p.r > 200 && p.g < 120 && p.b < 120;
        }
        EXPECT_GT(red, 20) << tag;

        Frames(5 * 60 + 2);
        const Shot closing = Capture("house_ad_close_" + tag + ".png");
        // The red close button stands in the top-right corner once the countdown is over.
        int closeRed = 0;
        const int u = size.w / 54;  // 20 reference units
        for (int y = 2 * u; y < 8 * u; y += 2)
            for (int x = size.w - 9 * u; x < size.w - 3 * u; x += 2) {
                const glm::ivec4 p = closing.At(x, y);
                closeRed += p.r > 200 && p.g < 120;
            }
        EXPECT_GT(closeRed, 50) << tag;
        engine_.reset();
    }
}

}  // namespace
