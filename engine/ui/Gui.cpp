/*
 * Draws buttons and labels in immediate mode and works out clicks on the spot. A call turns its
 * top-left rectangle into bottom-left screen pixels, then appends quads to the UI system's GUI
 * list, shadows before the parts that cover them. The only memory between frames is the active id
 * held by the UI system, which ties a press to its later release. A button must therefore keep its
 * label and position from press to release.
 */
#include "engine/ui/Gui.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/TextCache.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// The immediate-mode controls' own plain look: white text with a drop shadow on dark blue panels.
constexpr glm::vec4 GUI_TEXT = Rgb(0xFFFFFF), GUI_TEXT_SHADOW = Rgb(0x000000, 0.35f);
constexpr glm::vec4 GUI_PANEL = Rgb(0x2B3A6E, 0.92f), GUI_PANEL_HELD = Rgb(0x1B64C2);
constexpr glm::vec4 GUI_PANEL_SHADOW = Rgb(0x000000, 0.35f);

// The rectangle in bottom-left screen pixels.
Rect ToScreen(const UiSystem& ui, const GuiRect& r) {
    // The lower edge becomes the origin as y is flipped: on a 1080 high screen, y 10 with height
    // 50 gives 1080 - 10 - 50 = 1020.
    const float h = ui.screenSize().y;
    return {r.x, h - r.y - r.height, r.width, r.height};
}

void Quad(DrawList& list, const Sprite& s, const Rect& r, glm::vec4 color) {
    const glm::vec2 c[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    list.AddQuad({s.bitmap.get(), 0}, c, {0.0f, 0.0f, 1.0f, 1.0f}, color);
}

void Panel(DrawList& list, const Rect& r, glm::vec4 color) {
    // A rounded panel in nine slices; corners scaled to the rectangle's size.
    const SpritePtr s = GetSprite(SpriteId::RoundedPanel);
    const glm::vec2 px = s->pixelSize();
    const float b = s->border.x;
    // The cap keeps opposite corners from overlapping. With a 36 pixel border, a 200 x 40 panel
    // gets min(0.6, 2.78, 0.56), so its corners are 20 high and the middle row shrinks to nothing.
    const float k = std::min({0.6f, r.width / (2 * b), r.height / (2 * b)});
    const float e = b * k;
    const float xs[4] = {r.xMin(), r.xMin() + e, r.xMax() - e, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + e, r.yMax() - e, r.yMax()};
    // The same cuts serve u and v, which relies on a square sprite with equal borders: 36 of 80
    // pixels gives 0, 0.45, 0.55, 1.
    const float us[4] = {0.0f, b / px.x, 1.0f - b / px.x, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const glm::vec2 c[4] = {
                {xs[i], ys[j]}, {xs[i], ys[j + 1]}, {xs[i + 1], ys[j + 1]}, {xs[i + 1], ys[j]}};
            list.AddQuad({s->bitmap.get(), 0}, c, {us[i], us[j], us[i + 1], us[j + 1]}, color);
        }
}

void DrawLabel(UiSystem& ui, const Rect& r, const std::string& text) {
    TextKey key;
    key.text = text;
    key.bold = true;
    // Height 50 gives 16 pixel text; height 20 would give 6 and is raised to 10.
    key.pixelSize = std::max(10, static_cast<int>(std::min(r.height * 0.32f, 30.0f)));
    key.align = LineAlign::Center;
    const TextRasterPtr raster = TextCache::Get().Render(key);
    if (!raster->bitmap) return;
    const float x = std::round(r.center().x - raster->width * 0.5f);
    const float y = std::round(r.center().y - raster->height * 0.5f);
    const Rect tr{x, y, static_cast<float>(raster->width), static_cast<float>(raster->height)};
    Sprite s;
    s.bitmap = raster->bitmap;
    Quad(ui.guiList(), s, {tr.x, tr.y - 2, tr.width, tr.height}, GUI_TEXT_SHADOW);
    Quad(ui.guiList(), s, tr, GUI_TEXT);
    ui.KeepUntilDrawn(raster->bitmap);  // the cache may evict it before the list is drawn
}

}  // namespace

bool GUI::Button(const GuiRect& rect, const std::string& label) {
    UiSystem* ui = UiSystem::Current();
    if (!ui || Engine::Get().phase() != FramePhase::GUI) return false;
    const Rect r = ToScreen(*ui, rect);
    // The button's identity from frame to frame: its label and where it sits (any coordinates,
    // negative or off screen included).
    const std::uint64_t id = std::hash<std::string>()(label) ^ (std::hash<float>()(rect.x) * 73856093u) ^
                             (std::hash<float>()(rect.y) * 19349663u);
    const auto& p = ui->guiPointer();
    std::uint64_t& active = ui->guiActiveId();
    const bool over = r.Contains(p.position);
    if (p.down && over) active = id;
    bool pressed = false;
    // A release ends the press wherever the pointer is, but counts as a click only over the
    // button. Testing it after the press also catches a press and release within one frame.
    if (p.up && active == id) {
        pressed = over;
        active = 0;
    }
    const bool held = active == id && p.held;
    Panel(ui->guiList(), {r.x, r.y - 5, r.width, r.height}, GUI_PANEL_SHADOW);
    Panel(ui->guiList(), r, held ? GUI_PANEL_HELD : GUI_PANEL);
    DrawLabel(*ui, r, label);
    return pressed;
}

void GUI::Label(const GuiRect& rect, const std::string& text) {
    UiSystem* ui = UiSystem::Current();
    if (ui && Engine::Get().phase() == FramePhase::GUI) DrawLabel(*ui, ToScreen(*ui, rect), text);
}

}  // namespace engine::ui
