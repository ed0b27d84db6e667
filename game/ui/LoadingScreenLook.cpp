/*
 * Builds the loading screen as a set of widgets under one canvas, then keeps its bar and
 * percentage in step. BuildLoadingScreenLook creates the background first and lays the decoration,
 * texts and bar out after it. Last, it attaches a LoadingScreenLook to the canvas object and gives
 * it references to the parts that change later. From then on SetProgress is the way in: it stores
 * one clamped value and writes both the bar and the text from it.
 */
#include "game/ui/LoadingScreenLook.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game::ui {

using namespace engine::ui;
using engine::Transform;

void LoadingScreenLook::SetProgress(float progress) {
    if (std::isnan(progress)) return;  // keeps the last bar and percentage (NaN has no percent)
    m_progress = std::clamp(progress, 0.0f, 1.0f);
    if (ProgressBar* b = bar.Get()) b->SetProgress(m_progress);
    // Rounding down keeps "100%" for the end of loading: 0.999 reads "99%". The small addend stops
    // a product that float rounding left just under a whole number from losing a percent.
    if (Text* t = percentText.Get())
        t->SetText(fmt::format("{}%", static_cast<int>(std::floor(m_progress * 100.0f + 1e-4f))));
}

LoadingScreenLook* BuildLoadingScreenLook(Transform* parent, const std::string& title) {
    // Only the parent object itself is searched for a canvas, not its ancestors. A canvas found
    // here keeps its own sorting order; LOADING_SCREEN_SORTING_ORDER goes only to one created
    // here.
    Canvas* canvas = parent ? parent->gameObject()->GetComponent<Canvas>() : nullptr;
    if (!canvas) canvas = CreateCanvas("LoadingCanvas", parent, LOADING_SCREEN_SORTING_ORDER);
    Transform* root = canvas->transform();

    Image* bg = CreateImage(root, "Background", nullptr, theme::BACKGROUND, {100.0f, 100.0f});
    bg->rectTransform()->StretchToParent();  // also catches every press while loading

    // A soft glow behind the title and a road running up towards it: two edge lines and dashes.
    Image* glow =
        CreateImage(root, "Glow", GetSprite(SpriteId::Glow), theme::Rgb(0x3550B0, 0.7f), {1700.0f, 1700.0f});
    glow->raycastTarget = false;
    glow->rectTransform()->SetAnchors({0.5f, 0.62f}, {0.5f, 0.62f});
    for (int i = 0; i < 2; ++i) {
        Image* edge = CreateImage(root, "RoadEdge", GetSprite(SpriteId::RoundedPanel),
                                  theme::Rgb(0xFFFFFF, 0.07f), {26.0f, 1150.0f});
        edge->raycastTarget = false;
        edge->cornerScale = 0.3f;
        RectTransform* rt = edge->rectTransform();
        rt->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        // With the pivot at the foot, the rotation below swings only the top of the edge. The feet
        // stand 420 either side of the centre, and 1150 * sin 17° is about 336, so the tops close
        // in to about 84 from it.
        rt->SetPivot({0.5f, 0.0f});
        rt->SetAnchoredPosition({i == 0 ? -420.0f : 420.0f, -40.0f});
        rt->SetLocalEulerAngles({0.0f, 0.0f, i == 0 ? -17.0f : 17.0f});
    }
    for (int i = 0; i < 5; ++i) {
        const float k = 1.0f - i * 0.16f;  // dashes shrink towards the horizon
        Image* dash = CreateImage(root, "RoadDash", GetSprite(SpriteId::RoundedPanel),
                                  theme::Rgb(0xFFD040, 0.10f), {22.0f * k, 110.0f * k});
        dash->raycastTarget = false;
        dash->cornerScale = 0.25f;
        RectTransform* rt = dash->rectTransform();
        rt->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        // The gaps narrow with height as the dashes shrink: the five sit at 80, 266, 424, 554 and
        // 656.
        rt->SetAnchoredPosition({0.0f, 80.0f + i * 200.0f * (1.0f - i * 0.07f)});
    }

    Text* titleText =
        CreateText(root, "Title", title, 190, theme::GOLD, {1000.0f, 260.0f}, TextAnchor::MiddleCenter, true);
    titleText->shadowColor = theme::Rgb(0x000000, 0.5f);
    titleText->shadowOffset = {0.0f, -12.0f};
    // A long title stays on one line and shrinks, down to size 60, instead of breaking.
    titleText->wrap = false;
    titleText->bestFit = true;
    titleText->minFontSize = 60;
    RectTransform* trt = titleText->rectTransform();
    trt->SetAnchors({0.5f, 0.62f}, {0.5f, 0.62f});

    // The game's icons under the title.
    const Icon icons[] = {Icon::Coin, Icon::Zombie, Icon::Trophy, Icon::Gem};
    for (int i = 0; i < 4; ++i) {
        Image* ic = CreateImage(root, "Icon", GetIcon(icons[i]), glm::vec4(1.0f), {120.0f, 120.0f});
        ic->raycastTarget = false;
        RectTransform* irt = ic->rectTransform();
        irt->SetAnchors({0.5f, 0.62f}, {0.5f, 0.62f});
        // Centres the row: the offsets are -225, -75, 75 and 225, which leaves 30 between icons
        // 120 wide.
        irt->SetAnchoredPosition({(i - 1.5f) * 150.0f, -230.0f});
    }

    ProgressBar* bar = CreateProgressBar(root, "ProgressBar", {820.0f, 72.0f}, theme::GREEN);
    RectTransform* brt = GetRect(bar->gameObject());
    brt->SetAnchors({0.5f, 0.2f}, {0.5f, 0.2f});

    Text* loading = CreateText(root, "LoadingLabel", "LOADING", 44, theme::TEXT_MUTED, {600.0f, 70.0f},
                               TextAnchor::LowerLeft, true);
    RectTransform* lrt = loading->rectTransform();
    lrt->SetAnchors({0.5f, 0.2f}, {0.5f, 0.2f});
    // Lines the label up with the bar's left end: -110 less half of 600 is -410, half the bar's
    // 820. The percentage ends at 260 + 150 = 410, the right end.
    lrt->SetAnchoredPosition({-110.0f, 80.0f});
    Text* percent =
        CreateText(root, "Percent", "0%", 44, theme::TEXT, {300.0f, 70.0f}, TextAnchor::LowerRight, true);
    RectTransform* prt = percent->rectTransform();
    prt->SetAnchors({0.5f, 0.2f}, {0.5f, 0.2f});
    prt->SetAnchoredPosition({260.0f, 80.0f});

    auto* look = canvas->gameObject()->AddComponent<LoadingScreenLook>();
    look->bar = bar;
    look->percentText = percent;
    look->titleText = titleText;
    // Runs after the references are set, because SetProgress skips a part it has no reference to.
    look->SetProgress(0.0f);
    return look;
}

}  // namespace game::ui
