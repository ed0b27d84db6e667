#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/TextCache.h"

namespace {

using namespace engine::ui;

class TextTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        m_ui->keepDrawList = true;  // build quads (and rasters) without a GL context
    }
};

TEST_F(TextTest, StaticTextIsRenderedOnceAndSharedBetweenEqualTexts) {
    TextCache& cache = TextCache::Get();
    Text* a = CreateText(root(), "A", "COINS 250", 40, glm::vec4(1.0f), {400, 80});
    Text* b = CreateText(root(), "B", "COINS 250", 40, glm::vec4(1.0f), {400, 80});
    Frame();
    const auto renders = cache.renders();
    ASSERT_TRUE(a->raster() && a->raster()->bitmap);
    EXPECT_EQ(a->raster(), b->raster());  // one raster for both
    EXPECT_GT(a->raster()->width, 100);

    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(cache.renders(), renders);  // nothing re-rendered while nothing changed

    a->SetText("COINS 300");
    a->color = {1, 0, 0, 1};  // colour is a vertex tint: no new raster for it
    Frame();
    EXPECT_EQ(cache.renders(), renders + 1);
    EXPECT_NE(a->raster(), b->raster());
    a->SetText("COINS 250");
    Frame();
    EXPECT_EQ(cache.renders(), renders + 1);  // back to the cached raster
    EXPECT_EQ(a->raster(), b->raster());
}

TEST_F(TextTest, WrapsBoldCyrillicAndShrinksToFit) {
    Text* t = CreateText(root(), "T", "Привет, гонщик! Это длинная строка текста.", 40, glm::vec4(1.0f),
                         {300, 400}, TextAnchor::UpperLeft, true);
    Frame();
    ASSERT_TRUE(t->raster() && t->raster()->bitmap);
    EXPECT_LE(t->raster()->width, 300);
    EXPECT_GT(t->raster()->height, 2 * 40);  // several lines
    // Glyphs were drawn: some pixel is opaque.
    bool ink = false;
    for (size_t i = 3; i < t->raster()->bitmap->pixels().size() && !ink; i += 4)
        ink = t->raster()->bitmap->pixels()[i] > 200;
    EXPECT_TRUE(ink);

    Text* fit = CreateText(root(), "Fit", "A VERY LONG BUTTON LABEL", 60, glm::vec4(1.0f), {300, 80});
    fit->wrap = false;
    fit->bestFit = true;
    fit->minFontSize = 10;
    Frame();
    EXPECT_LT(fit->shownFontSize(), 60);
    EXPECT_LE(fit->raster()->width, 300);
}

// A layout sizes a text by its widest line, not by all its lines laid end to end.
TEST_F(TextTest, PreferredWidthIsTheWidestLine) {
    Text* one = CreateText(root(), "One", "ABCDEF", 40, glm::vec4(1.0f), {800, 200});
    Text* two = CreateText(root(), "Two", "AB\nABCDEF\nABC", 40, glm::vec4(1.0f), {800, 200});
    EXPECT_GT(one->preferredWidth(), 60.0f);
    EXPECT_FLOAT_EQ(two->preferredWidth(), one->preferredWidth());
}

}  // namespace
