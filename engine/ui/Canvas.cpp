/*
 * Registers canvases with the UI system while they are enabled and sizes each one so that its
 * scaled rectangle covers the screen. The fit takes its factor from an enabled scaler component,
 * or uses 1 without one.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

RectTransform* Canvas::rectTransform() const {
    return GetRect(gameObject());
}

void Canvas::OnEnable() {
    UiSystem::Ensure().RegisterCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* ui = UiSystem::Current()) ui->UnregisterCanvas(this);
}

void Canvas::FitToScreen(glm::vec2 screen) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->ScaleFor(screen) : 1.0f;
    if (!(s > 0.0f) || !std::isfinite(s)) s = 1.0f;
    m_scaleFactor = s;
    rt->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    rt->SetPivot(glm::vec2(0.5f));
    // Dividing by the scale cancels the local scale set below: a 1080 x 2400 screen at scale 2
    // gives 540 x 1200 units, still 1080 x 2400 pixels.
    rt->SetSizeDelta(screen / s);
    rt->SetAnchoredPosition(screen * 0.5f);
    const glm::vec3 scale(s, s, 1.0f);
    if (rt->localScale() != scale) rt->SetLocalScale(scale);
    if (rt->localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        rt->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

float CanvasScaler::ScaleFor(glm::vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    const float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending logarithms makes opposite ratios cancel: sx 2 and sy 0.5 at t 0.5 give 1, where a
    // plain average gives 1.25.
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(std::log2(sx) * (1.0f - t) + std::log2(sy) * t);
}

}  // namespace engine::ui
