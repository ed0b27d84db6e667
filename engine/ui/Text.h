#pragma once
// Text: a UTF-8 string drawn inside its rectangle with the UI font. The raster comes from the
// shared TextCache and is kept until the string, size, weight, wrap width or alignment changes.
// Upper-casing is the caller's business (localized casing rules).

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextCache.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    const std::string& text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }

    int fontSize = 40;  // canvas units (the em size)
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Break lines at the rectangle's width; otherwise lines break only at '\n' and may overflow.
    bool wrap = true;
    // Shrink the font, down to minFontSize, until the text fits the rectangle.
    bool bestFit = false;
    int minFontSize = 12;
    // A drop shadow under the text (alpha 0: none), offset in canvas units.
    glm::vec4 shadowColor{0.0f};
    glm::vec2 shadowOffset{0.0f, -4.0f};

    // The size the text wants, in canvas units: one unwrapped line wide, and wrapped at the current
    // width high.
    float preferredWidth();
    float preferredHeight();
    // The font size chosen by the last layout (bestFit), canvas units.
    int shownFontSize() const { return m_shownSize; }
    const TextRasterPtr& raster() const { return m_raster; }

    // Brings the raster up to date for a canvas scale (screen pixels per canvas unit).
    void Rebuild(float canvasScale);
    void Populate(PopulateContext& ctx) override;

private:
    TextKey KeyFor(int size, float canvasScale, float width) const;

    std::string m_text;
    TextRasterPtr m_raster;
    TextKey m_key;
    float m_rasterScale = 1.0f;
    int m_shownSize = 0;
    // Inputs of the last Rebuild, to skip it entirely while nothing changed.
    std::string m_lastText;
    int m_lastFontSize = -1, m_lastMin = -1;
    bool m_lastBold = false, m_lastWrap = false, m_lastFit = false;
    TextAnchor m_lastAlign = TextAnchor::MiddleCenter;
    glm::vec2 m_lastSize{-1.0f};
    float m_lastScale = 0.0f;
};

}  // namespace engine::ui
