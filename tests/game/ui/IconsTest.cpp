#include "game/ui/Icons.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace {

using namespace game::ui;

class IconsTest : public testing_support::EngineFixture {};

TEST_F(IconsTest, EveryIconIsDrawnAndFoundByItsName) {
    for (int i = 0; i < static_cast<int>(Icon::Count); ++i) {
        const auto icon = static_cast<Icon>(i);
        SCOPED_TRACE(IconName(icon));
        const engine::ui::SpritePtr s = GetIcon(icon);
        ASSERT_TRUE(s && s->bitmap);
        EXPECT_EQ(GetIcon(IconName(icon)), s);
        // Something opaque was painted, and the corners stay transparent around the shape.
        const engine::ui::Bitmap& b = *s->bitmap;
        float maxAlpha = 0.0f;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) maxAlpha = std::max(maxAlpha, b.At(x, y).a);
        EXPECT_GT(maxAlpha, 0.9f);
        EXPECT_LT(b.At(0, 0).a, 0.05f);
    }
    EXPECT_EQ(GetIcon("no-such-icon"), nullptr);
    EXPECT_EQ(GetIcon("rounded-panel"), nullptr);  // an engine shape, not one of the game's icons
}

}  // namespace
