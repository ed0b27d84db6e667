// The game's procedural sprites: panels and icons drawn from signed-distance shapes on the CPU.
// Shapes are written in a unit square (x right, y up); distances are converted to pixels so edges
// get one pixel of anti-aliasing at any bitmap size.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Theme.h"

namespace engine::ui {
namespace {

using Sdf = std::function<float(glm::vec2)>;

float Circle(glm::vec2 p, glm::vec2 c, float r) {
    return glm::length(p - c) - r;
}
float RoundBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}
float Polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
std::vector<glm::vec2> Star(glm::vec2 c, float outer, float inner, int points) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = 3.14159265f * 0.5f + i * 3.14159265f / points;
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return v;
}
using theme::Rgb;

// A square bitmap being painted, premultiplied while painting.
class Painter {
public:
    explicit Painter(int size) : m_size(size), m_px(static_cast<size_t>(size) * size, glm::vec4(0.0f)) {}

    // Paints where the shape's distance is negative, with a vertical gradient (bottom to top).
    void Fill(const Sdf& shape, glm::vec4 bottom, glm::vec4 top) {
        for (int y = 0; y < m_size; ++y)
            for (int x = 0; x < m_size; ++x) {
                const glm::vec2 p((x + 0.5f) / m_size, (y + 0.5f) / m_size);
                const float cover = std::clamp(0.5f - shape(p) * m_size, 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                glm::vec4 c = glm::mix(bottom, top, p.y);
                c.a *= cover;
                Over(x, y, c);
            }
    }
    void Fill(const Sdf& shape, glm::vec4 color) { Fill(shape, color, color); }
    // A shape with a dark rim `rim` wide (unit-square units) under its gradient fill.
    void Outlined(const Sdf& shape, float rim, glm::vec4 rimColor, glm::vec4 bottom, glm::vec4 top) {
        Fill([&](glm::vec2 p) { return shape(p) - rim; }, rimColor);
        Fill(shape, bottom, top);
    }
    // Soft alpha from the shape's distance: full inside, fading over `soft` pixels outside.
    void Soft(const Sdf& shape, glm::vec4 color, float soft) {
        for (int y = 0; y < m_size; ++y)
            for (int x = 0; x < m_size; ++x) {
                const glm::vec2 p((x + 0.5f) / m_size, (y + 0.5f) / m_size);
                const float d = shape(p) * m_size;
                const float t = std::clamp((d + soft) / (2.0f * soft), 0.0f, 1.0f);
                glm::vec4 c = color;
                c.a *= 1.0f - t * t * (3.0f - 2.0f * t);
                Over(x, y, c);
            }
    }

    BitmapPtr Finish() const {
        auto bmp = std::make_shared<Bitmap>(m_size, m_size);
        auto& out = bmp->pixels();
        for (size_t i = 0; i < m_px.size(); ++i) {
            const glm::vec4 c = m_px[i];
            const glm::vec3 rgb = c.a > 0.0f ? glm::vec3(c) / c.a : glm::vec3(1.0f);
            const glm::vec4 s = glm::clamp(glm::vec4(rgb, c.a), 0.0f, 1.0f) * 255.0f + 0.5f;
            for (int k = 0; k < 4; ++k) out[i * 4 + k] = static_cast<std::uint8_t>(s[k]);
        }
        return bmp;
    }

private:
    void Over(int x, int y, glm::vec4 c) {
        glm::vec4& d = m_px[static_cast<size_t>(y) * m_size + x];
        const glm::vec4 pre(glm::vec3(c) * c.a, c.a);
        d = pre + d * (1.0f - c.a);
    }
    int m_size;
    std::vector<glm::vec4> m_px;
};

SpritePtr Make(BitmapPtr bmp, glm::vec4 border = glm::vec4(0.0f)) {
    auto s = std::make_shared<Sprite>();
    s->bitmap = std::move(bmp);
    s->border = border;
    return s;
}

constexpr int ICON = 128;
const glm::vec4 GOLD_DARK = Rgb(0xC77800), GOLD_LOW = Rgb(0xF5A000), GOLD_HIGH = Rgb(0xFFD84A);
const float RIM = 0.03f;

SpritePtr Build(SpriteId id) {
    switch (id) {
        case SpriteId::White: {
            Painter p(4);
            p.Fill([](glm::vec2) { return -1.0f; }, glm::vec4(1.0f));
            return Make(p.Finish());
        }
        case SpriteId::RoundedPanel: {
            const int n = 80;  // radius 32 px, border 36 px
            Painter p(n);
            const float r = ROUNDED_PANEL_RADIUS / n;
            p.Fill([&](glm::vec2 q) { return RoundBox(q, {0.5f, 0.5f}, {0.5f, 0.5f}, r); }, glm::vec4(1.0f));
            return Make(p.Finish(), glm::vec4(36.0f));
        }
        case SpriteId::RoundedOutline: {
            const int n = 80;
            Painter p(n);
            const float r = ROUNDED_PANEL_RADIUS / n, w = 6.0f / n;
            p.Fill(
                [&](glm::vec2 q) {
                    const float d = RoundBox(q, {0.5f, 0.5f}, {0.5f, 0.5f}, r);
                    return std::max(d, -(d + w));
                },
                glm::vec4(1.0f));
            return Make(p.Finish(), glm::vec4(36.0f));
        }
        case SpriteId::Shadow: {
            const int n = 128;  // shadow fades over 20 px around a 40 px-radius box
            Painter p(n);
            p.Soft(
                [&](glm::vec2 q) {
                    return RoundBox(q, {0.5f, 0.5f}, glm::vec2(0.5f - 24.0f / n), 40.0f / n);
                },
                glm::vec4(0.0f, 0.0f, 0.0f, 0.55f), 20.0f);
            return Make(p.Finish(), glm::vec4(60.0f));
        }
        case SpriteId::Circle: {
            Painter p(ICON);
            p.Fill([](glm::vec2 q) { return Circle(q, {0.5f, 0.5f}, 0.49f); }, glm::vec4(1.0f));
            return Make(p.Finish());
        }
        case SpriteId::Glow: {
            Painter p(ICON);
            p.Soft([](glm::vec2 q) { return Circle(q, {0.5f, 0.5f}, 0.2f); }, glm::vec4(1.0f), 0.28f * ICON);
            return Make(p.Finish());
        }
        case SpriteId::Coin: {
            Painter p(ICON);
            const glm::vec2 c(0.5f, 0.5f);
            p.Fill([&](glm::vec2 q) { return Circle(q, c, 0.47f); }, GOLD_DARK);
            p.Fill([&](glm::vec2 q) { return Circle(q, c + glm::vec2(0, 0.02f), 0.42f); }, GOLD_LOW,
                   GOLD_HIGH);
            p.Fill([&](glm::vec2 q) { return std::abs(Circle(q, c + glm::vec2(0, 0.02f), 0.31f)) - 0.02f; },
                   Rgb(0xE08E00, 0.8f));
            const auto star = Star(c + glm::vec2(0, 0.015f), 0.21f, 0.09f, 5);
            p.Fill([&](glm::vec2 q) { return Polygon(q, star) - 0.01f; }, Rgb(0xE58F00), Rgb(0xFFF1A8));
            return Make(p.Finish());
        }
        case SpriteId::Gem: {
            Painter p(ICON);
            const std::vector<glm::vec2> outer{
                {0.27f, 0.80f}, {0.73f, 0.80f}, {0.94f, 0.56f}, {0.5f, 0.08f}, {0.06f, 0.56f}};
            const std::vector<glm::vec2> crown{
                {0.27f, 0.80f}, {0.73f, 0.80f}, {0.94f, 0.56f}, {0.06f, 0.56f}};
            const std::vector<glm::vec2> mid{{0.30f, 0.56f}, {0.70f, 0.56f}, {0.5f, 0.08f}};
            const std::vector<glm::vec2> top{{0.38f, 0.80f}, {0.62f, 0.80f}, {0.70f, 0.56f}, {0.30f, 0.56f}};
            p.Fill([&](glm::vec2 q) { return Polygon(q, outer) - 0.035f; }, Rgb(0x0B5C9E));
            p.Fill([&](glm::vec2 q) { return Polygon(q, outer); }, Rgb(0x1499E0), Rgb(0x2EC5F5));
            p.Fill([&](glm::vec2 q) { return Polygon(q, crown); }, Rgb(0x6BDCFF), Rgb(0xA9ECFF));
            p.Fill([&](glm::vec2 q) { return Polygon(q, mid); }, Rgb(0x0F86D0), Rgb(0x48D2FF));
            p.Fill([&](glm::vec2 q) { return Polygon(q, top); }, Rgb(0xD9F7FF));
            return Make(p.Finish());
        }
        case SpriteId::Zombie: {
            Painter p(ICON);
            auto head = [](glm::vec2 q) { return RoundBox(q, {0.5f, 0.47f}, {0.36f, 0.38f}, 0.17f); };
            p.Outlined(head, RIM, Rgb(0x24501A), Rgb(0x5E9E35), Rgb(0x93D35E));
            // Hair tufts and a stitched scar.
            p.Fill(
                [](glm::vec2 q) {
                    return std::min(Circle(q, {0.36f, 0.86f}, 0.06f), Circle(q, {0.52f, 0.88f}, 0.05f));
                },
                Rgb(0x24501A));
            p.Fill(
                [](glm::vec2 q) {
                    return Segment(q, {0.60f, 0.77f}, {0.76f, 0.70f}, 0.012f);
                },
                Rgb(0x24501A));
            for (float t : {0.3f, 0.7f}) {
                const glm::vec2 m = glm::mix(glm::vec2(0.60f, 0.77f), glm::vec2(0.76f, 0.70f), t);
                p.Fill(
                    [&](glm::vec2 q) {
                        return Segment(q, m + glm::vec2(-0.02f, -0.04f), m + glm::vec2(0.02f, 0.04f), 0.01f);
                    },
                    Rgb(0x24501A));
            }
            // Eyes: one big, one small, red pupils.
            p.Fill([](glm::vec2 q) { return Circle(q, {0.35f, 0.55f}, 0.115f); }, Rgb(0xFFFDE7));
            p.Fill([](glm::vec2 q) { return Circle(q, {0.66f, 0.56f}, 0.085f); }, Rgb(0xFFFDE7));
            p.Fill([](glm::vec2 q) { return Circle(q, {0.37f, 0.53f}, 0.05f); }, Rgb(0xD32F2F));
            p.Fill([](glm::vec2 q) { return Circle(q, {0.65f, 0.55f}, 0.04f); }, Rgb(0xD32F2F));
            // Stitched mouth.
            p.Fill(
                [](glm::vec2 q) {
                    return Segment(q, {0.32f, 0.27f}, {0.68f, 0.29f}, 0.022f);
                },
                Rgb(0x24501A));
            for (float x : {0.39f, 0.50f, 0.61f})
                p.Fill(
                    [&](glm::vec2 q) {
                        return Segment(q, {x, 0.22f}, {x, 0.34f}, 0.014f);
                    },
                    Rgb(0x24501A));
            return Make(p.Finish());
        }
        case SpriteId::Shield: {
            Painter p(ICON);
            const std::vector<glm::vec2> v{{0.5f, 0.92f}, {0.85f, 0.79f}, {0.82f, 0.44f},
                                           {0.5f, 0.08f}, {0.18f, 0.44f}, {0.15f, 0.79f}};
            auto shape = [&](glm::vec2 q) { return Polygon(q, v) - 0.025f; };
            p.Outlined(shape, RIM, Rgb(0x123C86), Rgb(0x2A6DE0), Rgb(0x58A4FF));
            p.Fill([&](glm::vec2 q) { return std::max(Polygon(q, v) + 0.07f, q.x - 0.5f); },
                   Rgb(0x8CC4FF, 0.55f));
            p.Fill(
                [](glm::vec2 q) {
                    return std::min(Segment(q, {0.34f, 0.50f}, {0.46f, 0.37f}, 0.045f),
                                    Segment(q, {0.46f, 0.37f}, {0.68f, 0.64f}, 0.045f));
                },
                glm::vec4(1.0f));
            return Make(p.Finish());
        }
        case SpriteId::Magnet: {
            Painter p(ICON);
            const glm::vec2 c(0.5f, 0.50f);
            auto u = [&](glm::vec2 q) {
                const float ring = std::max(std::abs(glm::length(q - c) - 0.25f) - 0.11f, q.y - c.y);
                const float arms = std::min(RoundBox(q, {0.25f, 0.68f}, {0.11f, 0.19f}, 0.02f),
                                            RoundBox(q, {0.75f, 0.68f}, {0.11f, 0.19f}, 0.02f));
                return std::min(ring, arms);
            };
            p.Outlined(u, RIM, Rgb(0x7F1414), Rgb(0xC62828), Rgb(0xF0504A));
            p.Fill([&](glm::vec2 q) { return std::max(u(q), 0.70f - q.y); }, Rgb(0xB0BEC5), Rgb(0xF5F7F8));
            p.Fill([&](glm::vec2 q) { return std::max(u(q) + 0.035f, std::max(0.48f - q.y, q.x - 0.5f)); },
                   Rgb(0xFF8A80, 0.6f));
            return Make(p.Finish());
        }
        case SpriteId::Crown: {
            Painter p(ICON);
            const std::vector<glm::vec2> v{{0.14f, 0.22f}, {0.86f, 0.22f}, {0.90f, 0.70f}, {0.69f, 0.49f},
                                           {0.5f, 0.80f},  {0.31f, 0.49f}, {0.10f, 0.70f}};
            auto shape = [&](glm::vec2 q) { return Polygon(q, v) - 0.02f; };
            p.Outlined(shape, RIM, GOLD_DARK, GOLD_LOW, GOLD_HIGH);
            p.Fill(
                [](glm::vec2 q) {
                    return RoundBox(q, {0.5f, 0.27f}, {0.37f, 0.065f}, 0.02f);
                },
                Rgb(0xE89A00));
            for (glm::vec2 j : {glm::vec2(0.10f, 0.73f), glm::vec2(0.5f, 0.84f), glm::vec2(0.90f, 0.73f)}) {
                p.Fill([&](glm::vec2 q) { return Circle(q, j, 0.075f); }, GOLD_DARK);
                p.Fill([&](glm::vec2 q) { return Circle(q, j, 0.05f); }, Rgb(0xFFF3B0));
            }
            p.Fill([](glm::vec2 q) { return Circle(q, {0.5f, 0.27f}, 0.045f); }, Rgb(0xE53935));
            return Make(p.Finish());
        }
        case SpriteId::Lock: {
            Painter p(ICON);
            auto shackle = [](glm::vec2 q) {
                const glm::vec2 c(0.5f, 0.60f);
                const float arc = std::max(std::abs(glm::length(q - c) - 0.19f) - 0.05f, c.y - q.y);
                const float arms = std::min(RoundBox(q, {0.31f, 0.54f}, {0.05f, 0.07f}, 0.0f),
                                            RoundBox(q, {0.69f, 0.54f}, {0.05f, 0.07f}, 0.0f));
                return std::min(arc, arms);
            };
            p.Outlined(shackle, RIM, Rgb(0x37474F), Rgb(0x90A4AE), Rgb(0xECEFF1));
            auto body = [](glm::vec2 q) { return RoundBox(q, {0.5f, 0.33f}, {0.31f, 0.24f}, 0.07f); };
            p.Outlined(body, RIM, GOLD_DARK, GOLD_LOW, GOLD_HIGH);
            p.Fill(
                [](glm::vec2 q) {
                    return std::min(Circle(q, {0.5f, 0.38f}, 0.065f),
                                    RoundBox(q, {0.5f, 0.28f}, {0.028f, 0.08f}, 0.02f));
                },
                Rgb(0x5D3A00));
            return Make(p.Finish());
        }
        case SpriteId::Settings: {
            Painter p(ICON);
            const glm::vec2 c(0.5f, 0.5f);
            auto gear = [&](glm::vec2 q) {
                float d = Circle(q, c, 0.29f);
                for (int i = 0; i < 8; ++i) {
                    const float a = i * 3.14159265f / 4.0f;
                    const glm::vec2 dir(std::cos(a), std::sin(a)), nrm(-dir.y, dir.x);
                    const glm::vec2 r = q - c;
                    const glm::vec2 local(glm::dot(r, dir), glm::dot(r, nrm));
                    d = std::min(d, RoundBox(local, {0.34f, 0.0f}, {0.09f, 0.075f}, 0.025f));
                }
                return std::max(d, -Circle(q, c, 0.12f));
            };
            p.Outlined(gear, RIM, Rgb(0x37474F), Rgb(0xB0BEC5), Rgb(0xFFFFFF));
            return Make(p.Finish());
        }
        case SpriteId::Trophy: {
            Painter p(ICON);
            auto cup = [](glm::vec2 q) {
                const float bowl = std::max(Circle(q, {0.5f, 0.66f}, 0.25f), q.y - 0.88f);
                const float rim = RoundBox(q, {0.5f, 0.85f}, {0.27f, 0.045f}, 0.02f);
                const float handles =
                    std::min(std::max(std::abs(Circle(q, {0.25f, 0.70f}, 0.10f)) - 0.035f, q.x - 0.3f),
                             std::max(std::abs(Circle(q, {0.75f, 0.70f}, 0.10f)) - 0.035f, 0.7f - q.x));
                const float stem = RoundBox(q, {0.5f, 0.34f}, {0.055f, 0.12f}, 0.01f);
                const float base = std::min(RoundBox(q, {0.5f, 0.16f}, {0.22f, 0.06f}, 0.03f),
                                            RoundBox(q, {0.5f, 0.25f}, {0.13f, 0.04f}, 0.02f));
                return std::min(std::min(bowl, rim), std::min(handles, std::min(stem, base)));
            };
            p.Outlined(cup, RIM, GOLD_DARK, GOLD_LOW, GOLD_HIGH);
            const auto star = Star({0.5f, 0.64f}, 0.12f, 0.05f, 5);
            p.Fill([&](glm::vec2 q) { return Polygon(q, star); }, Rgb(0xFFF6C8));
            return Make(p.Finish());
        }
        case SpriteId::Play: {
            Painter p(ICON);
            const std::vector<glm::vec2> v{{0.30f, 0.20f}, {0.30f, 0.80f}, {0.82f, 0.5f}};
            p.Fill([&](glm::vec2 q) { return Polygon(q, v) - 0.05f; }, glm::vec4(1.0f));
            return Make(p.Finish());
        }
        case SpriteId::Count:
            break;
    }
    return nullptr;
}

constexpr std::array<const char*, static_cast<size_t>(SpriteId::Count)> NAMES{
    "white",  "rounded-panel", "rounded-outline", "shadow", "circle", "glow",     "coin",   "gem",
    "zombie", "shield",        "magnet",          "crown",  "lock",   "settings", "trophy", "play"};

std::mutex g_mutex;
std::array<SpritePtr, static_cast<size_t>(SpriteId::Count)> g_sprites;
bool g_hookAdded = false;

}  // namespace

const char* SpriteName(SpriteId id) {
    const auto i = static_cast<size_t>(id);
    return i < NAMES.size() ? NAMES[i] : "";
}

SpritePtr GetSprite(SpriteId id) {
    const auto i = static_cast<size_t>(id);
    if (i >= g_sprites.size()) return nullptr;
    std::lock_guard lock(g_mutex);
    if (!g_hookAdded) {
        g_hookAdded = true;
        // GL textures belong to the run's context: start each engine with a fresh set.
        Engine::AddTeardownHook([] {
            std::lock_guard l(g_mutex);
            for (auto& s : g_sprites) s.reset();
        });
    }
    if (!g_sprites[i]) g_sprites[i] = Build(id);
    return g_sprites[i];
}

SpritePtr GetSprite(std::string_view name) {
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (name == NAMES[i]) return GetSprite(static_cast<SpriteId>(i));
    log::Error("Unknown UI sprite: " + std::string(name));
    return nullptr;
}

}  // namespace engine::ui
