// The game's icons, painted from signed-distance shapes: gold coins and trophies with a dark rim,
// a faceted gem, a stitched zombie head and the power-up and menu symbols.

#include "game/ui/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"
#include "engine/ui/SpritePainter.h"

namespace game::ui {
namespace {

using engine::ui::MakeSprite;
using engine::ui::Painter;
using engine::ui::Rgb;
using engine::ui::SpritePtr;
namespace sdf = engine::ui::sdf;

// Pixels per side. The shapes are laid out in 0..1 coordinates with y pointing up, so this changes
// the resolution and not the layout.
constexpr int SIZE = 128;
const glm::vec4 GOLD_DARK = Rgb(0xC77800), GOLD_LOW = Rgb(0xF5A000), GOLD_HIGH = Rgb(0xFFD84A);
// Outline width in the same 0..1 units: 0.03 * 128 is just under 4 pixels.
const float RIM = 0.03f;

// Paints one icon from scratch, in layers: a later fill covers an earlier one, so the order of the
// calls is part of each drawing. The shapes are signed distances, negative inside. Hence min joins
// two shapes, max keeps their overlap, subtracting a number grows a shape and rounds its corners,
// adding one shrinks it, and abs(d) - w turns an outline into a band 2w wide. Returns nullptr for
// a value that has no drawing.
SpritePtr Build(Icon icon) {
    switch (icon) {
        case Icon::Coin: {
            Painter p(SIZE);
            const glm::vec2 c(0.5f, 0.5f);
            p.Fill([&](glm::vec2 q) { return sdf::Circle(q, c, 0.47f); }, GOLD_DARK);
            // The face sits 0.02 higher than the dark disc, which leaves a rim of 0.03 at the top
            // and 0.07 at the bottom, so the coin looks thick.
            p.Fill([&](glm::vec2 q) { return sdf::Circle(q, c + glm::vec2(0, 0.02f), 0.42f); }, GOLD_LOW,
                   GOLD_HIGH);
            // An engraved ring from radius 0.29 to 0.33, partly transparent so that the gradient
            // of the face shows through.
            p.Fill(
                [&](glm::vec2 q) { return std::abs(sdf::Circle(q, c + glm::vec2(0, 0.02f), 0.31f)) - 0.02f; },
                Rgb(0xE08E00, 0.8f));
            const auto star = sdf::Star(c + glm::vec2(0, 0.015f), 0.21f, 0.09f, 5);
            p.Fill([&](glm::vec2 q) { return sdf::Polygon(q, star) - 0.01f; }, Rgb(0xE58F00), Rgb(0xFFF1A8));
            return MakeSprite(p.Finish());
        }
        case Icon::Gem: {
            Painter p(SIZE);
            // The facets share corner points with this outline and meet along y = 0.56. Moving a
            // point here means moving it in the lists below too, or gaps open between the facets.
            const std::vector<glm::vec2> outer{
                {0.27f, 0.80f}, {0.73f, 0.80f}, {0.94f, 0.56f}, {0.5f, 0.08f}, {0.06f, 0.56f}};
            const std::vector<glm::vec2> crown{
                {0.27f, 0.80f}, {0.73f, 0.80f}, {0.94f, 0.56f}, {0.06f, 0.56f}};
            const std::vector<glm::vec2> mid{{0.30f, 0.56f}, {0.70f, 0.56f}, {0.5f, 0.08f}};
            const std::vector<glm::vec2> top{{0.38f, 0.80f}, {0.62f, 0.80f}, {0.70f, 0.56f}, {0.30f, 0.56f}};
            // The same outline grown by 0.035 gives the dark border; the exact outline then covers
            // its inside.
            p.Fill([&](glm::vec2 q) { return sdf::Polygon(q, outer) - 0.035f; }, Rgb(0x0B5C9E));
            p.Fill([&](glm::vec2 q) { return sdf::Polygon(q, outer); }, Rgb(0x1499E0), Rgb(0x2EC5F5));
            p.Fill([&](glm::vec2 q) { return sdf::Polygon(q, crown); }, Rgb(0x6BDCFF), Rgb(0xA9ECFF));
            p.Fill([&](glm::vec2 q) { return sdf::Polygon(q, mid); }, Rgb(0x0F86D0), Rgb(0x48D2FF));
            // Painted last because it lies within the crown facet and would vanish under it.
            p.Fill([&](glm::vec2 q) { return sdf::Polygon(q, top); }, Rgb(0xD9F7FF));
            return MakeSprite(p.Finish());
        }
        case Icon::Zombie: {
            Painter p(SIZE);
            auto head = [](glm::vec2 q) { return sdf::RoundBox(q, {0.5f, 0.47f}, {0.36f, 0.38f}, 0.17f); };
            p.Outlined(head, RIM, Rgb(0x24501A), Rgb(0x5E9E35), Rgb(0x93D35E));
            // Hair tufts and a stitched scar.
            p.Fill(
                [](glm::vec2 q) {
                    return std::min(sdf::Circle(q, {0.36f, 0.86f}, 0.06f),
                                    sdf::Circle(q, {0.52f, 0.88f}, 0.05f));
                },
                Rgb(0x24501A));
            // The scar is a thin line; the loop below crosses it with two short stitches.
            p.Fill(
                [](glm::vec2 q) {
                    return sdf::Segment(q, {0.60f, 0.77f}, {0.76f, 0.70f}, 0.012f);
                },
                Rgb(0x24501A));
            for (float t : {0.3f, 0.7f}) {
                // Places the stitches 30% and 70% of the way along the scar, the first at about
                // (0.648, 0.749). Each leans along (0.02, 0.04), nearly at right angles to the
                // scar.
                const glm::vec2 m = glm::mix(glm::vec2(0.60f, 0.77f), glm::vec2(0.76f, 0.70f), t);
                p.Fill(
                    [&](glm::vec2 q) {
                        return sdf::Segment(q, m + glm::vec2(-0.02f, -0.04f), m + glm::vec2(0.02f, 0.04f),
                                            0.01f);
                    },
                    Rgb(0x24501A));
            }
            // Eyes: one big, one small, red pupils.
            p.Fill([](glm::vec2 q) { return sdf::Circle(q, {0.35f, 0.55f}, 0.115f); }, Rgb(0xFFFDE7));
            p.Fill([](glm::vec2 q) { return sdf::Circle(q, {0.66f, 0.56f}, 0.085f); }, Rgb(0xFFFDE7));
            // Pupils go on after both whites. Each is shifted down and towards the nose, which
            // makes the stare slightly crossed.
            p.Fill([](glm::vec2 q) { return sdf::Circle(q, {0.37f, 0.53f}, 0.05f); }, Rgb(0xD32F2F));
            p.Fill([](glm::vec2 q) { return sdf::Circle(q, {0.65f, 0.55f}, 0.04f); }, Rgb(0xD32F2F));
            // Stitched mouth.
            p.Fill(
                [](glm::vec2 q) {
                    return sdf::Segment(q, {0.32f, 0.27f}, {0.68f, 0.29f}, 0.022f);
                },
                Rgb(0x24501A));
            // Three upright stitches from y = 0.22 to 0.34, tall enough to cross the slightly
            // tilted mouth line at 0.27 to 0.29.
            for (float x : {0.39f, 0.50f, 0.61f})
                p.Fill(
                    [&](glm::vec2 q) {
                        return sdf::Segment(q, {x, 0.22f}, {x, 0.34f}, 0.014f);
                    },
                    Rgb(0x24501A));
            return MakeSprite(p.Finish());
        }
        case Icon::Shield: {
            Painter p(SIZE);
            const std::vector<glm::vec2> v{{0.5f, 0.92f}, {0.85f, 0.79f}, {0.82f, 0.44f},
                                           {0.5f, 0.08f}, {0.18f, 0.44f}, {0.15f, 0.79f}};
            auto shape = [&](glm::vec2 q) { return sdf::Polygon(q, v) - 0.025f; };
            p.Outlined(shape, RIM, Rgb(0x123C86), Rgb(0x2A6DE0), Rgb(0x58A4FF));
            // A highlight on the left half only: the polygon is shrunk by 0.07 to stay off the
            // edge, then cut at x = 0.5.
            p.Fill([&](glm::vec2 q) { return std::max(sdf::Polygon(q, v) + 0.07f, q.x - 0.5f); },
                   Rgb(0x8CC4FF, 0.55f));
            // The tick is two strokes that share the point (0.46, 0.37), so their union has no gap
            // at the bend.
            p.Fill(
                [](glm::vec2 q) {
                    return std::min(sdf::Segment(q, {0.34f, 0.50f}, {0.46f, 0.37f}, 0.045f),
                                    sdf::Segment(q, {0.46f, 0.37f}, {0.68f, 0.64f}, 0.045f));
                },
                glm::vec4(1.0f));
            return MakeSprite(p.Finish());
        }
        case Icon::Magnet: {
            Painter p(SIZE);
            const glm::vec2 c(0.5f, 0.50f);
            // A U open at the top: the lower half of a ring from radius 0.14 to 0.36, plus two
            // straight arms. The left arm spans x = 0.14 to 0.36, exactly the ring's width there,
            // and starts at y = 0.49, overlapping the cut at 0.50 so that no seam shows. Keep the
            // two sets of numbers in step.
            auto u = [&](glm::vec2 q) {
                const float ring = std::max(std::abs(glm::length(q - c) - 0.25f) - 0.11f, q.y - c.y);
                const float arms = std::min(sdf::RoundBox(q, {0.25f, 0.68f}, {0.11f, 0.19f}, 0.02f),
                                            sdf::RoundBox(q, {0.75f, 0.68f}, {0.11f, 0.19f}, 0.02f));
                return std::min(ring, arms);
            };
            p.Outlined(u, RIM, Rgb(0x7F1414), Rgb(0xC62828), Rgb(0xF0504A));
            // The pale pole tips reuse the U itself, cut to the part above y = 0.70, so they
            // follow its edges when it changes.
            p.Fill([&](glm::vec2 q) { return std::max(u(q), 0.70f - q.y); }, Rgb(0xB0BEC5), Rgb(0xF5F7F8));
            // A translucent streak on the left arm only, 0.035 inside the edge. It comes after the
            // tips so that it runs over them as well.
            p.Fill([&](glm::vec2 q) { return std::max(u(q) + 0.035f, std::max(0.48f - q.y, q.x - 0.5f)); },
                   Rgb(0xFF8A80, 0.6f));
            return MakeSprite(p.Finish());
        }
        case Icon::Crown: {
            Painter p(SIZE);
            const std::vector<glm::vec2> v{{0.14f, 0.22f}, {0.86f, 0.22f}, {0.90f, 0.70f}, {0.69f, 0.49f},
                                           {0.5f, 0.80f},  {0.31f, 0.49f}, {0.10f, 0.70f}};
            auto shape = [&](glm::vec2 q) { return sdf::Polygon(q, v) - 0.02f; };
            p.Outlined(shape, RIM, GOLD_DARK, GOLD_LOW, GOLD_HIGH);
            // The band covers y = 0.205 to 0.335, just inside the crown's lower edge at 0.20, so
            // the outline below it stays visible.
            p.Fill(
                [](glm::vec2 q) {
                    return sdf::RoundBox(q, {0.5f, 0.27f}, {0.37f, 0.065f}, 0.02f);
                },
                Rgb(0xE89A00));
            // A ball on each of the three points, centred 0.03 to 0.04 above the tip. The dark
            // disc must come first: the lighter one leaves 0.025 of it as a rim.
            for (glm::vec2 j : {glm::vec2(0.10f, 0.73f), glm::vec2(0.5f, 0.84f), glm::vec2(0.90f, 0.73f)}) {
                p.Fill([&](glm::vec2 q) { return sdf::Circle(q, j, 0.075f); }, GOLD_DARK);
                p.Fill([&](glm::vec2 q) { return sdf::Circle(q, j, 0.05f); }, Rgb(0xFFF3B0));
            }
            p.Fill([](glm::vec2 q) { return sdf::Circle(q, {0.5f, 0.27f}, 0.045f); }, Rgb(0xE53935));
            return MakeSprite(p.Finish());
        }
        case Icon::Lock: {
            Painter p(SIZE);
            // The upper half of a ring of mid radius 0.19, with legs centred at x = 0.5 - 0.19 =
            // 0.31 and at 0.69 so that they continue it. The legs reach y = 0.61, just past the
            // cut at 0.60, to avoid a seam.
            auto shackle = [](glm::vec2 q) {
                const glm::vec2 c(0.5f, 0.60f);
                const float arc = std::max(std::abs(glm::length(q - c) - 0.19f) - 0.05f, c.y - q.y);
                const float arms = std::min(sdf::RoundBox(q, {0.31f, 0.54f}, {0.05f, 0.07f}, 0.0f),
                                            sdf::RoundBox(q, {0.69f, 0.54f}, {0.05f, 0.07f}, 0.0f));
                return std::min(arc, arms);
            };
            p.Outlined(shackle, RIM, Rgb(0x37474F), Rgb(0x90A4AE), Rgb(0xECEFF1));
            auto body = [](glm::vec2 q) { return sdf::RoundBox(q, {0.5f, 0.33f}, {0.31f, 0.24f}, 0.07f); };
            // Painted after the shackle, since the body's top at y = 0.57 has to hide the ends of
            // the legs, which go down to 0.47.
            p.Outlined(body, RIM, GOLD_DARK, GOLD_LOW, GOLD_HIGH);
            p.Fill(
                [](glm::vec2 q) {
                    // The keyhole: the slot reaches up to y = 0.36, into the round part, whose
                    // lowest point is 0.315.
                    return std::min(sdf::Circle(q, {0.5f, 0.38f}, 0.065f),
                                    sdf::RoundBox(q, {0.5f, 0.28f}, {0.028f, 0.08f}, 0.02f));
                },
                Rgb(0x5D3A00));
            return MakeSprite(p.Finish());
        }
        case Icon::Settings: {
            Painter p(SIZE);
            const glm::vec2 c(0.5f, 0.5f);
            // A disc joined with eight teeth, 45 degrees apart.
            auto gear = [&](glm::vec2 q) {
                float d = sdf::Circle(q, c, 0.29f);
                for (int i = 0; i < 8; ++i) {
                    const float a = i * 3.14159265f / 4.0f;
                    const glm::vec2 dir(std::cos(a), std::sin(a)), nrm(-dir.y, dir.x);
                    const glm::vec2 r = q - c;
                    // Turns the point into the tooth's own frame, x outwards and y sideways, so
                    // one box serves all the teeth. For i = 2 the direction is (0, 1), and a point
                    // 0.34 above the centre becomes (0.34, 0), the middle of the box. The box
                    // starts at radius 0.25, inside the disc's 0.29, so the teeth are attached.
                    const glm::vec2 local(glm::dot(r, dir), glm::dot(r, nrm));
                    d = std::min(d, sdf::RoundBox(local, {0.34f, 0.0f}, {0.09f, 0.075f}, 0.025f));
                }
                // The negated circle keeps only what lies outside radius 0.12, which cuts the axle
                // hole.
                return std::max(d, -sdf::Circle(q, c, 0.12f));
            };
            p.Outlined(gear, RIM, Rgb(0x37474F), Rgb(0xB0BEC5), Rgb(0xFFFFFF));
            return MakeSprite(p.Finish());
        }
        case Icon::Trophy: {
            Painter p(SIZE);
            // All parts are joined into one distance before painting, so a single outline runs
            // round the whole cup and not round each part. The parts overlap on purpose: the stem
            // spans y = 0.22 to 0.46, reaching into the bowl above and the base below.
            auto cup = [](glm::vec2 q) {
                // The bowl is a circle with its top cut flat at y = 0.88; the rim bar, from 0.805
                // to 0.895, covers the cut.
                const float bowl = std::max(sdf::Circle(q, {0.5f, 0.66f}, 0.25f), q.y - 0.88f);
                const float rim = sdf::RoundBox(q, {0.5f, 0.85f}, {0.27f, 0.045f}, 0.02f);
                // Each handle is a ring cut at x = 0.3 or 0.7, where its ends are already inside
                // the bowl.
                const float handles =
                    std::min(std::max(std::abs(sdf::Circle(q, {0.25f, 0.70f}, 0.10f)) - 0.035f, q.x - 0.3f),
                             std::max(std::abs(sdf::Circle(q, {0.75f, 0.70f}, 0.10f)) - 0.035f, 0.7f - q.x));
                const float stem = sdf::RoundBox(q, {0.5f, 0.34f}, {0.055f, 0.12f}, 0.01f);
                const float base = std::min(sdf::RoundBox(q, {0.5f, 0.16f}, {0.22f, 0.06f}, 0.03f),
                                            sdf::RoundBox(q, {0.5f, 0.25f}, {0.13f, 0.04f}, 0.02f));
                return std::min(std::min(bowl, rim), std::min(handles, std::min(stem, base)));
            };
            p.Outlined(cup, RIM, GOLD_DARK, GOLD_LOW, GOLD_HIGH);
            const auto star = sdf::Star({0.5f, 0.64f}, 0.12f, 0.05f, 5);
            p.Fill([&](glm::vec2 q) { return sdf::Polygon(q, star); }, Rgb(0xFFF6C8));
            return MakeSprite(p.Finish());
        }
        case Icon::Play: {
            Painter p(SIZE);
            const std::vector<glm::vec2> v{{0.30f, 0.20f}, {0.30f, 0.80f}, {0.82f, 0.5f}};
            // Growing the triangle by 0.05 rounds its corners.
            p.Fill([&](glm::vec2 q) { return sdf::Polygon(q, v) - 0.05f; }, glm::vec4(1.0f));
            return MakeSprite(p.Finish());
        }
        case Icon::Count:
            break;
    }
    return nullptr;
}

// Indexed by the Icon value, so the order must match the enum. A new icon needs its name here at
// the same position: a missing one leaves a null pointer, which the lookup by name would then
// compare against.
constexpr std::array<const char*, static_cast<size_t>(Icon::Count)> NAMES{
    "coin", "gem", "zombie", "shield", "magnet", "crown", "lock", "settings", "trophy", "play"};

std::mutex g_mutex;  // guards painting an icon: pool threads may ask for one too
// GL textures belong to the run's context: each engine starts with a fresh set.
engine::ClassWide<std::array<SpritePtr, static_cast<size_t>(Icon::Count)>> s_icons;

}  // namespace

const char* IconName(Icon icon) {
    const auto i = static_cast<size_t>(icon);
    // Count and values beyond it give an empty string, not a null pointer.
    return i < NAMES.size() ? NAMES[i] : "";
}

SpritePtr GetIcon(Icon icon) {
    const auto i = static_cast<size_t>(icon);
    if (i >= static_cast<size_t>(Icon::Count)) return nullptr;
    // Held while painting too, so two threads asking for the same icon cannot both build it. The
    // mutex is not recursive: Build must not call GetIcon.
    std::lock_guard lock(g_mutex);
    // A reference to the slot itself, so the assignment below fills the shared set. A null result
    // is not remembered and is tried again on the next call.
    SpritePtr& s = (*s_icons)[i];
    if (!s) s = Build(icon);
    return s;
}

SpritePtr GetIcon(std::string_view name) {
    // The match is exact, including case: "gem" is found at index 1, "Gem" is not. The lock is
    // taken in the call by value, so it must not be taken here as well.
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (name == NAMES[i]) return GetIcon(static_cast<Icon>(i));
    engine::log::Error("Unknown icon: " + std::string(name));
    return nullptr;
}

}  // namespace game::ui
