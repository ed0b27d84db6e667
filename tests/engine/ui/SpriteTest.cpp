#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using namespace engine::ui;

class SpriteTest : public uitest::UiFixture {};

TEST_F(SpriteTest, EverySpriteIsDrawnAndFoundByItsName) {
    for (int i = 0; i < static_cast<int>(SpriteId::Count); ++i) {
        const auto id = static_cast<SpriteId>(i);
        SCOPED_TRACE(SpriteName(id));
        const SpritePtr s = GetSprite(id);
        ASSERT_TRUE(s && s->bitmap);
        EXPECT_EQ(GetSprite(SpriteName(id)), s);
        // Something opaque was painted, and the round shapes leave their corners transparent.
        const Bitmap& b = *s->bitmap;
        float maxAlpha = 0.0f;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) maxAlpha = std::max(maxAlpha, b.At(x, y).a);
        EXPECT_GT(maxAlpha, id == SpriteId::Shadow ? 0.3f : 0.9f);
        if (id != SpriteId::White) {
            EXPECT_LT(b.At(0, 0).a, 0.05f);
        }
    }
    EXPECT_EQ(GetSprite("no-such-sprite"), nullptr);
}

TEST_F(SpriteTest, SlicedPanelKeepsItsCornersAtAnySize) {
    Image* img = CreateImage(root(), "Panel", GetSprite(SpriteId::RoundedPanel), glm::vec4(1.0f), {400, 300});
    DrawList list;
    PopulateContext ctx{list, 1.0f};
    img->Populate(ctx);
    ASSERT_EQ(list.quadCount(), 9u);
    // The lower-left corner piece is the sprite's 36-unit border, whatever the panel size.
    const auto& v = list.vertices();
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 36.0f);
    EXPECT_FLOAT_EQ(v[1].position.y - v[0].position.y, 36.0f);
    // A panel smaller than its two borders shrinks the corners to fit.
    GetRect(img->gameObject())->SetSizeDelta({40, 40});
    list.Clear();
    img->Populate(ctx);
    EXPECT_FLOAT_EQ(list.vertices()[2].position.x - list.vertices()[0].position.x, 20.0f);
}

}  // namespace
