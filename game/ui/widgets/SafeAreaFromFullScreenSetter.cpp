/*
 * Fits the rectangle to the safe area by polling. Current() takes a snapshot of the screen, safe
 * area and canvas scale, Update compares it with m_seen, and UpdateSafeArea stores a new one and
 * lays out from it.
 */
#include "game/ui/widgets/SafeAreaFromFullScreenSetter.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace game {

engine::ui::RectTransform* SafeAreaFromFullScreenSetter::rectTransform() {
    if (!m_rectTransform) m_rectTransform = engine::ui::GetRect(gameObject());
    return m_rectTransform.Get();
}

SafeAreaFromFullScreenSetter::Seen SafeAreaFromFullScreenSetter::Current() const {
    Seen s;
    engine::Engine* e = engine::Engine::Current();
    const engine::IScreen* screen = e ? e->services().Get<engine::IScreen>() : nullptr;
    if (screen) {
        s.width = float(screen->width());
        s.height = float(screen->height());
        const engine::PixelRect a = screen->safeArea();
        s.x = a.x;
        s.y = a.y;
        s.areaWidth = a.width;
        s.areaHeight = a.height;
    } else {
        // No platform screen: the whole screen is safe.
        const glm::vec2 size = engine::ui::UiSystem::Ensure().screenSize();
        s.width = s.areaWidth = size.x;
        s.height = s.areaHeight = size.y;
    }
    const auto* canvas = GetComponentInParent<engine::ui::Canvas>();
    // UpdateSafeArea divides by the scale, so a missing canvas or a zero factor counts as 1.
    s.scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    return s;
}

void SafeAreaFromFullScreenSetter::UpdateSafeArea() {
    engine::ui::RectTransform* rt = rectTransform();
    // m_seen is left alone here, so Update can try again next frame.
    if (!rt) return;
    // The canvas is fitted before Current() reads its scale; otherwise the snapshot could hold the
    // old size's scale.
    if (auto* canvas = GetComponentInParent<engine::ui::Canvas>())
        canvas->FitToScreen(engine::ui::UiSystem::Ensure().screenSize());
    m_seen = Current();
    const float k = 1.0f / m_seen.scale;  // canvas units per screen pixel
    // How much smaller than the screen the safe area is (zero or negative), in canvas units.
    const glm::vec2 d{(m_seen.areaWidth - m_seen.width) * k, (m_seen.areaHeight - m_seen.height) * k};
    rt->SetSizeDelta(d);
    // Half the shrinkage is added because the offset moves the centre. With scale 2, a 2000 px
    // high screen and an area at y 100, 1900 high, d.y is -50 and the offset 50 - 25 = 25.
    rt->SetAnchoredPosition({m_seen.x * k + d.x * 0.5f, m_seen.y * k + d.y * 0.5f});
}

void SafeAreaFromFullScreenSetter::OnEnable() {
    UpdateSafeArea();
}

void SafeAreaFromFullScreenSetter::Update() {
    if (!(Current() == m_seen)) UpdateSafeArea();
}

}  // namespace game
