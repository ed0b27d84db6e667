// The engine's procedural sprites: plain panels, circles and glows painted from signed-distance
// shapes on the CPU (a game paints its own icons with the same painter).

#include <algorithm>
#include <array>
#include <mutex>

#include <glm/glm.hpp>

#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpritePainter.h"

namespace engine::ui {
namespace {

constexpr int SIZE = 128;  // pixels of the circle and the glow

SpritePtr Build(SpriteId id) {
    switch (id) {
        case SpriteId::White: {
            Painter p(4);
            p.Fill([](glm::vec2) { return -1.0f; }, glm::vec4(1.0f));
            return MakeSprite(p.Finish());
        }
        case SpriteId::RoundedPanel: {
            const int n = 80;  // radius 32 px, border 36 px
            Painter p(n);
            const float r = ROUNDED_PANEL_RADIUS / n;
            p.Fill(
                [&](glm::vec2 q) {
                    return sdf::RoundBox(q, {0.5f, 0.5f}, {0.5f, 0.5f}, r);
                },
                glm::vec4(1.0f));
            return MakeSprite(p.Finish(), glm::vec4(36.0f));
        }
        case SpriteId::RoundedOutline: {
            const int n = 80;
            Painter p(n);
            const float r = ROUNDED_PANEL_RADIUS / n, w = 6.0f / n;
            p.Fill(
                [&](glm::vec2 q) {
                    const float d = sdf::RoundBox(q, {0.5f, 0.5f}, {0.5f, 0.5f}, r);
                    return std::max(d, -(d + w));
                },
                glm::vec4(1.0f));
            return MakeSprite(p.Finish(), glm::vec4(36.0f));
        }
        case SpriteId::Shadow: {
            const int n = 128;  // shadow fades over 20 px around a 40 px-radius box
            Painter p(n);
            p.Soft(
                [&](glm::vec2 q) {
                    return sdf::RoundBox(q, {0.5f, 0.5f}, glm::vec2(0.5f - 24.0f / n), 40.0f / n);
                },
                glm::vec4(0.0f, 0.0f, 0.0f, 0.55f), 20.0f);
            return MakeSprite(p.Finish(), glm::vec4(60.0f));
        }
        case SpriteId::Circle: {
            Painter p(SIZE);
            p.Fill([](glm::vec2 q) { return sdf::Circle(q, {0.5f, 0.5f}, 0.49f); }, glm::vec4(1.0f));
            return MakeSprite(p.Finish());
        }
        case SpriteId::Glow: {
            Painter p(SIZE);
            p.Soft(
                [](glm::vec2 q) {
                    return sdf::Circle(q, {0.5f, 0.5f}, 0.2f);
                },
                glm::vec4(1.0f), 0.28f * SIZE);
            return MakeSprite(p.Finish());
        }
        case SpriteId::Count:
            break;
    }
    return nullptr;
}

constexpr std::array<const char*, static_cast<size_t>(SpriteId::Count)> NAMES{
    "white", "rounded-panel", "rounded-outline", "shadow", "circle", "glow"};

std::mutex g_mutex;  // guards building a sprite: pool threads may ask for one too
// GL textures belong to the run's context: each engine starts with a fresh set.
ClassWide<std::array<SpritePtr, static_cast<size_t>(SpriteId::Count)>> s_sprites;

}  // namespace

const char* SpriteName(SpriteId id) {
    const auto i = static_cast<size_t>(id);
    return i < NAMES.size() ? NAMES[i] : "";
}

SpritePtr GetSprite(SpriteId id) {
    const auto i = static_cast<size_t>(id);
    if (i >= static_cast<size_t>(SpriteId::Count)) return nullptr;
    std::lock_guard lock(g_mutex);
    SpritePtr& s = (*s_sprites)[i];
    if (!s) s = Build(id);
    return s;
}

SpritePtr GetSprite(std::string_view name) {
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (name == NAMES[i]) return GetSprite(static_cast<SpriteId>(i));
    log::Error("Unknown UI sprite: " + std::string(name));
    return nullptr;
}

}  // namespace engine::ui
