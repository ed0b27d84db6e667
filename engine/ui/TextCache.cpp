/*
 * Renders strings through SDL_ttf and hands out shared rasters, so equal keys get the same bitmap.
 * Render looks the key up; on a miss it gets the font from Font, draws the text, stores the result
 * and calls Evict once m_bytes exceeds the budget. m_entries and m_lru mirror each other, with
 * each entry holding its list position, so an addition or removal must update both, and m_bytes
 * with them.
 */
#include "engine/ui/TextCache.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::ui {

// Covers the same fields as TextKey's equality. Different keys may share a hash, since equality
// makes the final decision.
size_t TextCache::KeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h ^= std::hash<int>()(k.pixelSize * 4 + (k.bold ? 1 : 0) + static_cast<int>(k.align) * 2) + 0x9e3779b9 +
         (h << 6);
    h ^= std::hash<int>()(k.wrapWidth) + 0x9e3779b9 + (h << 6) + (h >> 2);
    return h;
}

namespace {
// Lives for the process; each engine's teardown closes the fonts and drops the rasters.
ClassWide<TextCache> s_cache([](TextCache& c) { c.Clear(); });
}  // namespace

TextCache& TextCache::Get() {
    return *s_cache;
}

TextCache::~TextCache() {
    Clear();
}

// Rasters still held by a Text survive through their shared pointers. Dropping m_fonts also
// forgets failed opens, so those fonts are tried again.
void TextCache::Clear() {
    m_entries.clear();
    m_lru.clear();
    m_bytes = 0;
    for (auto& [k, f] : m_fonts)
        if (f) TTF_CloseFont(f);
    m_fonts.clear();
    m_renders = 0;
    m_hits = 0;
}

// Opens each size and weight once. A failure is stored as nullptr, so later calls return at once
// instead of going back to the disk, and one flag limits font errors to a single log line.
TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!m_fontErrorLogged) log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
        m_fontErrorLogged = true;
        return m_fonts[key] = nullptr;
    }
    TTF_Font* f = TTF_OpenFont(bold ? FONT_BOLD_PATH : FONT_REGULAR_PATH, pixelSize);
    if (!f && !m_fontErrorLogged) {
        log::Error(std::string("UI font missing (install fonts-dejavu-core): ") + TTF_GetError());
        m_fontErrorLogged = true;
    }
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return m_fonts[key] = f;
}

glm::ivec2 TextCache::Measure(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* f = Font(std::max(pixelSize, 1), bold);
    if (!f) return {0, 0};
    int w = 0, h = 0;
    // The text could not be measured, but the font still knows its line height.
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return {0, TTF_FontHeight(f)};
    return {w, h};
}

TextRasterPtr TextCache::Render(const TextKey& key) {
    if (auto it = m_entries.find(key); it != m_entries.end()) {
        ++m_hits;
        // Splicing moves the node without invalidating iterators, so the position stored in the
        // entry stays correct.
        m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
        return it->second.raster;
    }
    ++m_renders;
    auto raster = std::make_shared<TextRaster>();
    TTF_Font* f = key.text.empty() ? nullptr : Font(std::max(key.pixelSize, 1), key.bold);
    if (f) {
        // Alignment is state of the font, which keys with other alignments share, so it is set
        // before each render.
        TTF_SetFontWrappedAlign(f, key.align == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : key.align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_LEFT);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(std::max(key.wrapWidth, 0)));
        // On little-endian machines this format lies in memory as R, G, B, A bytes, the order of
        // GL_RGBA uploads.
        SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
        if (s) SDL_FreeSurface(s);
        if (rgba) {
            raster->width = rgba->w;
            raster->height = rgba->h;
            auto bmp = std::make_shared<Bitmap>(rgba->w, rgba->h);
            auto& px = bmp->pixels();
            // Rows are copied one at a time because the surface's pitch may include padding. In a
            // bitmap 3 rows high, surface row 0 lands in row 2.
            const size_t row = static_cast<size_t>(rgba->w) * 4;
            SDL_LockSurface(rgba);
            for (int y = 0; y < rgba->h; ++y)  // bitmaps are bottom row first
                std::memcpy(
                    &px[static_cast<size_t>(rgba->h - 1 - y) * row],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    row);
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
            raster->bitmap = std::move(bmp);
        } else {
            log::Error(std::string("Text could not be rendered: ") + TTF_GetError());
        }
    }
    // Empty text and failed renders are stored as well, with no bitmap and zero bytes, so they are
    // not attempted again on the next request.
    m_lru.push_front(key);
    m_entries.emplace(key, Entry{raster, m_lru.begin()});
    m_bytes += static_cast<size_t>(raster->width) * raster->height * 4;
    // The local raster is a second reference, so the entry just added cannot be evicted here.
    if (m_bytes > m_budget) Evict();
    return raster;
}

// Stops at three quarters of the budget, 48 of the default 64 MiB, so that the next few renders do
// not each trigger another pass.
void TextCache::Evict() {
    // Oldest first; a raster still held by a Text (use count above one) stays.
    for (auto it = m_lru.end(); it != m_lru.begin() && m_bytes > m_budget * 3 / 4;) {
        --it;
        auto e = m_entries.find(*it);
        if (e == m_entries.end() || e->second.raster.use_count() > 1) continue;
        m_bytes -= static_cast<size_t>(e->second.raster->width) * e->second.raster->height * 4;
        m_entries.erase(e);
        it = m_lru.erase(it);
    }
}

}  // namespace engine::ui
