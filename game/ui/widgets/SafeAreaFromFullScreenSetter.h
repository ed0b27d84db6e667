#pragma once
// SafeAreaFromFullScreenSetter: keeps its rectangle on the screen's safe area (clear of a notch and
// a home indicator). The rectangle is stretched over a full-screen parent on a scaled canvas; the
// platform's safe area comes in screen pixels and is turned into canvas units with the canvas's
// scale. Applied each time the component is enabled, and again whenever the screen, its safe area
// or the canvas scale changes (a desktop window can be resized).

#include "engine/core/Component.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/RectTransform.h"

namespace game {

class SafeAreaFromFullScreenSetter : public engine::Component {
public:
    void UpdateSafeArea();

    void OnEnable() override;
    void Update() override;

private:
    engine::ui::RectTransform* rectTransform();
    // What the last application used: screen pixels, safe area and canvas scale.
    struct Seen {
        float width = -1, height = -1, scale = -1;
        float x = 0, y = 0, areaWidth = 0, areaHeight = 0;  // the safe area
        bool operator==(const Seen&) const = default;
    };
    Seen Current() const;

    engine::Ref<engine::ui::RectTransform> m_rectTransform;
    Seen m_seen;
};

}  // namespace game
