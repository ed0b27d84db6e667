/*
 * Paints small icons procedurally from signed distance functions and keeps one sprite per icon for
 * reuse. A request goes through GetSettingsIcon, which checks the range and looks in the cache; on
 * a miss Build paints the icon and the result is stored. Shapes use a unit square with y pointing
 * up, and a distance below zero lies inside the shape. Fills land in call order, so outlines and
 * parts further back have to be painted first.
 */
#include "game/ui/SettingsPanelIcons.h"

#include <array>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/ui/SpritePainter.h"

namespace game::ui {
namespace {

using engine::ui::MakeSprite;
using engine::ui::Painter;
using engine::ui::Rgb;
using engine::ui::SpritePtr;
namespace sdf = engine::ui::sdf;

// The shapes are given in fractions of this side, so the 0.03 by which several outlines grow comes
// to about 3.8 pixels.
constexpr int SIZE = 128;
const glm::vec4 OUTLINE = Rgb(0x0E1430);

// Combines distances by three rules: the smaller of two joins the shapes, the larger keeps their
// overlap, and subtracting a constant grows a shape by that much on every side.
SpritePtr Build(SettingsIcon icon) {
    Painter p(SIZE);
    switch (icon) {
        case SettingsIcon::Car: {
            const auto body = [](glm::vec2 q) {
                return sdf::RoundBox(q, {0.5f, 0.42f}, {0.44f, 0.12f}, 0.08f);
            };
            const auto cabin = [](glm::vec2 q) {
                return sdf::RoundBox(q, {0.46f, 0.6f}, {0.24f, 0.12f}, 0.08f);
            };
            // The outline grows the union of body and cabin, so no dark line runs between them
            // where they meet.
            p.Fill([&](glm::vec2 q) { return std::min(body(q), cabin(q)) - 0.03f; }, OUTLINE);
            p.Fill(cabin, Rgb(0xC93A3A), Rgb(0xE85050));
            // Painted after the cabin, the body covers the strip where they overlap, from y = 0.48
            // to 0.54.
            p.Fill(body, Rgb(0xD83C3C), Rgb(0xFF6464));
            p.Fill(
                [](glm::vec2 q) {
                    return sdf::RoundBox(q, {0.36f, 0.6f}, {0.08f, 0.07f}, 0.03f);
                },
                Rgb(0xBFE6FF));
            p.Fill(
                [](glm::vec2 q) {
                    return sdf::RoundBox(q, {0.57f, 0.6f}, {0.09f, 0.07f}, 0.03f);
                },
                Rgb(0xBFE6FF));
            for (float x : {0.27f, 0.73f}) {
                p.Fill([x](glm::vec2 q) { return sdf::Circle(q, {x, 0.3f}, 0.13f); }, OUTLINE);
                p.Fill([x](glm::vec2 q) { return sdf::Circle(q, {x, 0.3f}, 0.055f); }, Rgb(0xC8CCD8));
            }
            p.Fill(
                [](glm::vec2 q) {
                    return sdf::RoundBox(q, {0.9f, 0.46f}, {0.03f, 0.03f}, 0.01f);
                },
                Rgb(0xFFD040));
            break;
        }
        // The legs come first so that the board hides their upper ends: they reach y = 0.52, while
        // the board starts at 0.46.
        case SettingsIcon::Obstacle: {
            // A road barrier on two legs, with red and white stripes.
            for (float x : {0.26f, 0.74f})
                p.Fill(
                    [x](glm::vec2 q) {
                        return sdf::RoundBox(q, {x, 0.3f}, {0.04f, 0.22f}, 0.02f);
                    },
                    Rgb(0x8A94B0));
            const auto board = [](glm::vec2 q) {
                return sdf::RoundBox(q, {0.5f, 0.6f}, {0.44f, 0.14f}, 0.04f);
            };
            p.Fill([&](glm::vec2 q) { return board(q) - 0.03f; }, OUTLINE);
            p.Fill(board, Rgb(0xFFFFFF));
            for (int i = 0; i < 4; ++i) {
                // Each stripe leans right by 0.2 from bottom to top. The last one starts at 0.1 +
                // 0.66 = 0.76 and reaches x = 0.96 at the top, past the board's edge at 0.94, so
                // the fill is cut to the board.
                const float x0 = 0.1f + 0.22f * float(i);
                const std::vector<glm::vec2> stripe{
                    {x0, 0.46f}, {x0 + 0.1f, 0.46f}, {x0 + 0.2f, 0.74f}, {x0 + 0.1f, 0.74f}};
                p.Fill([&](glm::vec2 q) { return std::max(sdf::Polygon(q, stripe), board(q)); },
                       Rgb(0xFF4A4A));
            }
            break;
        }
        case SettingsIcon::SteeringWheel: {
            const glm::vec2 c{0.5f, 0.5f};
            // The absolute value turns a circle into a ring around its edge: radius 0.36 with 0.09
            // to either side covers 0.27 to 0.45. The lighter ring covers 0.295 to 0.425, which
            // leaves a dark rim of 0.025 inside and out.
            p.Fill([&](glm::vec2 q) { return std::abs(sdf::Circle(q, c, 0.36f)) - 0.09f; }, OUTLINE);
            p.Fill([&](glm::vec2 q) { return std::abs(sdf::Circle(q, c, 0.36f)) - 0.065f; }, Rgb(0xAFC0EE),
                   Rgb(0xFFFFFF));
            // The spokes end about 0.34 to 0.35 from the centre, within the light ring, so no gap
            // shows; the hub painted afterwards covers their meeting point.
            for (glm::vec2 end : {glm::vec2(0.16f, 0.42f), glm::vec2(0.84f, 0.42f), glm::vec2(0.5f, 0.16f)})
                p.Fill([&](glm::vec2 q) { return sdf::Segment(q, c, end, 0.05f); }, Rgb(0xAFC0EE),
                       Rgb(0xFFFFFF));
            p.Fill([&](glm::vec2 q) { return sdf::Circle(q, c, 0.1f); }, Rgb(0x33A1FF));
            break;
        }
        case SettingsIcon::Picture: {
            const auto frame = [](glm::vec2 q) {
                return sdf::RoundBox(q, {0.5f, 0.5f}, {0.4f, 0.32f}, 0.06f);
            };
            p.Fill([&](glm::vec2 q) { return frame(q) - 0.03f; }, OUTLINE);
            p.Fill(frame, Rgb(0x3D8BFF), Rgb(0x8CCBFF));
            p.Fill(
                [&](glm::vec2 q) {
                    return std::max(sdf::Circle(q, {0.68f, 0.66f}, 0.08f), frame(q));
                },
                Rgb(0xFFD040));
            const std::vector<glm::vec2> hills{
                {0.1f, 0.18f}, {0.38f, 0.56f}, {0.55f, 0.36f}, {0.68f, 0.48f}, {0.9f, 0.18f}};
            // The hills' base lies on the frame's lower edge at y = 0.18, so clipping to the frame
            // trims their outer points at its rounded corners.
            p.Fill([&](glm::vec2 q) { return std::max(sdf::Polygon(q, hills), frame(q)); }, Rgb(0x1E8C3A),
                   Rgb(0x3DD45C));
            break;
        }
        case SettingsIcon::Vibration: {
            const auto phone = [](glm::vec2 q) {
                return sdf::RoundBox(q, {0.5f, 0.5f}, {0.17f, 0.32f}, 0.06f);
            };
            p.Fill([&](glm::vec2 q) { return phone(q) - 0.03f; }, OUTLINE);
            p.Fill(phone, Rgb(0xAFC0EE), Rgb(0xFFFFFF));
            p.Fill(
                [](glm::vec2 q) {
                    return sdf::RoundBox(q, {0.5f, 0.52f}, {0.12f, 0.23f}, 0.02f);
                },
                Rgb(0x24305C));
            // Buzz marks either side.
            for (float side : {-1.0f, 1.0f})
                for (float r : {0.25f, 0.36f})
                    p.Fill(
                        [side, r](glm::vec2 q) {
                            const glm::vec2 d = q - glm::vec2(0.5f, 0.5f);
                            const float arc = std::abs(glm::length(d) - r) - 0.022f;
                            // Limits the ring to a wedge of about 40 degrees above and below the
                            // horizontal on the chosen side. Elsewhere the returned 1.0 counts as
                            // far outside, so nothing is painted.
                            const bool inSide = d.x * side > std::abs(d.y) * 1.2f;
                            return inSide ? arc : 1.0f;
                        },
                        Rgb(0xFFD040));
            break;
        }
        // GetSettingsIcon turns this value away before it gets here.
        case SettingsIcon::Count:
            break;
    }
    return MakeSprite(p.Finish());
}

// GL textures belong to the run's context: each engine starts with a fresh set.
engine::ClassWide<std::array<SpritePtr, static_cast<std::size_t>(SettingsIcon::Count)>> s_cache;

std::array<SpritePtr, static_cast<std::size_t>(SettingsIcon::Count)>& Cache() {
    return *s_cache;
}

}  // namespace

// Count has the index 5, equal to the cache's size, and gives nullptr, as does any larger value. A
// negative one becomes huge in the unsigned cast and is refused too.
SpritePtr GetSettingsIcon(SettingsIcon icon) {
    const auto i = static_cast<std::size_t>(icon);
    if (i >= Cache().size()) return nullptr;
    if (!Cache()[i]) Cache()[i] = Build(icon);
    return Cache()[i];
}

}  // namespace game::ui
