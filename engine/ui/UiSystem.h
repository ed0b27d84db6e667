#pragma once
// UiSystem: the UI's share of the frame, one per Engine (created by the first Canvas, or Install).
//
//   input phase (order 100, after the input system): canvases are fitted to the screen, layout
//     runs, and the frame's pointers are raycast against the UI and delivered as events, so
//     components see this frame's clicks in Update;
//   render phase (order 100, after the 3D renderer): layout runs again (Update may have changed
//     things), the canvases are turned into one draw list and drawn with the GL renderer;
//   after OnGUI: the immediate-mode GUI's buttons are drawn on top.
//
// Without a GL context (headless) layout, events and hit-testing still run; drawing is skipped.

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Bitmap.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

class Button;
class Canvas;
class Graphic;
class UiRenderer;

class UiSystem final : public EngineSystem {
public:
    // The engine's UI system, made on the first call (engine/core/Systems.h has the rule).
    static UiSystem& Install(Engine& engine);
    // The current engine's UI system, installing it when there is none.
    static UiSystem& Ensure();
    static UiSystem* Current();

    UiSystem();
    ~UiSystem() override;

    int order() const override { return 100; }
    void OnInput() override;
    void OnRender() override;
    void OnAfterGUI() override;

    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);

    // The screen in pixels: the IScreen service, else the window's drawable, else the first
    // canvas scaler's reference resolution (headless).
    glm::vec2 screenSize() const;

    // Fits the canvases and runs the layout pass; with a draw list also collects the quads.
    void UpdateLayout(DrawList* drawList = nullptr);
    // The topmost raycast-target graphic's object under a screen point (as of the last layout).
    SceneObject* Raycast(glm::vec2 screenPoint) const;
    // Every raycast target under the point, topmost first.
    std::vector<Graphic*> RaycastAll(glm::vec2 screenPoint) const;

    EventSystem& events() { return m_events; }
    // Raised by every Button click (before its onClick), for what all buttons share: the click
    // sound.
    Event<Button&> buttonClicked;
    void SetPointerSource(std::unique_ptr<IPointerSource> source) { m_source = std::move(source); }
    // This frame's pointers (as polled in the input phase).
    const std::vector<PointerState>& pointers() const { return m_pointers; }

    // The immediate-mode GUI's quads of this frame (drawn after OnGUI).
    DrawList& guiList() { return m_guiList; }
    // Keeps a bitmap used by the immediate GUI's quads alive until they are drawn.
    void KeepUntilDrawn(BitmapPtr bitmap) { m_guiBitmaps.push_back(std::move(bitmap)); }
    // The last frame's canvas draw list (also built headless when keepDrawList is set).
    const DrawList& drawList() const { return m_drawList; }
    // Build the draw list even without a GL context (tests and benchmarks).
    bool keepDrawList = false;
    bool hasGl() const;

    // The immediate GUI's pointer edges for this frame, first pointer only.
    struct GuiPointer {
        glm::vec2 position{-1.0f};
        bool down = false;  // went down this frame
        bool up = false;    // went up this frame
        bool held = false;
    };
    const GuiPointer& guiPointer() const { return m_guiPointer; }
    std::uint64_t& guiActiveId() { return m_guiActive; }

private:
    // A raycast target of the last layout. Held by Ref: the list outlives the frame, and objects
    // destroyed after the render layout (in OnGUI, or with the scene at the end of the frame) are
    // released before the next layout rebuilds it.
    struct Target {
        Ref<Graphic> graphic;
        Rect clip;
        bool clipped;
    };
    void Visit(Transform* t, DrawList* list, float scale);
    // Calls `hit` for each target under the point, topmost first, until it returns false.
    template <class F>
    void ForEachHit(glm::vec2 screenPoint, F&& hit) const;
    std::vector<Canvas*> SortedRoots() const;

    std::vector<Canvas*> m_canvases;
    std::vector<Target> m_targets;  // raycast targets in drawing order
    std::vector<Rect> m_clipStack;
    EventSystem m_events;
    std::unique_ptr<IPointerSource> m_source;
    std::vector<PointerState> m_pointers;
    GuiPointer m_guiPointer;
    std::uint64_t m_guiActive = 0;
    bool m_guiWasHeld = false;
    DrawList m_drawList;
    DrawList m_guiList;
    std::vector<BitmapPtr> m_guiBitmaps;
    std::unique_ptr<UiRenderer> m_renderer;
};

}  // namespace engine::ui
