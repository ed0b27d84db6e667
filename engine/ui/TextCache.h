#pragma once
// TextCache: text rendered with SDL2_ttf into white-on-transparent bitmaps, shared by every Text
// with the same string, pixel size, weight, wrap width and line alignment. A Text keeps its raster
// until one of those changes, so static text costs nothing per frame; rasters no Text holds are
// evicted oldest first once the cache is over budget.
//
// Fonts: DejaVu Sans and DejaVu Sans Bold from Debian's fonts-dejavu-core (Latin and Cyrillic).

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/ui/Bitmap.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::ui {

inline constexpr const char* FONT_REGULAR_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* FONT_BOLD_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

enum class LineAlign { Left = 0, Center = 1, Right = 2 };

struct TextKey {
    std::string text;   // UTF-8
    int pixelSize = 0;  // font size in screen pixels
    bool bold = false;
    int wrapWidth = 0;  // pixels; 0 breaks lines only at '\n'
    LineAlign align = LineAlign::Left;
    friend bool operator==(const TextKey&, const TextKey&) = default;
};

struct TextRaster {
    BitmapPtr bitmap;  // nullptr for empty text
    int width = 0;     // pixels
    int height = 0;
};
using TextRasterPtr = std::shared_ptr<const TextRaster>;

class TextCache {
public:
    // The process-wide cache (cleared when an engine is torn down).
    static TextCache& Get();

    TextRasterPtr Render(const TextKey& key);
    // The size of one unwrapped line in pixels (no rendering).
    glm::ivec2 Measure(const std::string& text, int pixelSize, bool bold);

    std::uint64_t renders() const { return m_renders; }
    std::uint64_t hits() const { return m_hits; }
    size_t size() const { return m_entries.size(); }
    // Bytes of raster pixels above which unused rasters are evicted.
    void SetBudgetBytes(size_t bytes) { m_budget = bytes; }
    void Clear();
    ~TextCache();

private:
    struct KeyHash {
        size_t operator()(const TextKey& k) const;
    };
    struct Entry {
        TextRasterPtr raster;
        std::list<TextKey>::iterator lru;
    };
    TTF_Font* Font(int pixelSize, bool bold);
    void Evict();

    std::unordered_map<TextKey, Entry, KeyHash> m_entries;
    std::list<TextKey> m_lru;  // most recent first
    std::map<std::pair<int, bool>, TTF_Font*> m_fonts;
    size_t m_bytes = 0;
    size_t m_budget = 64u << 20;
    std::uint64_t m_renders = 0;
    std::uint64_t m_hits = 0;
    bool m_fontErrorLogged = false;
};

}  // namespace engine::ui
