/*
 * Runs layout, hit-testing and drawing for the registered canvases. UpdateLayout walks each root
 * canvas through Visit, which settles rectangles, records raycast targets in drawing order and,
 * given a draw list, collects quads. Raycast and RaycastAll read those targets backwards, so their
 * answers are as fresh as the last UpdateLayout. OnInput therefore lays out before it delivers
 * events, and OnRender lays out again before it draws.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include <SDL2/SDL_video.h>

#include "engine/core/Log.h"
#include "engine/core/Systems.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiRenderer.h"

namespace engine::ui {

UiSystem::UiSystem() : m_source(std::make_unique<InputPointerSource>()) {}
// Defined here because destroying the unique_ptr needs the complete UiRenderer, which the header
// only declares.
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Install(Engine& engine) {
    return InstallSystem<UiSystem>(engine);
}

UiSystem* UiSystem::Current() {
    return CurrentSystem<UiSystem>();
}

UiSystem& UiSystem::Ensure() {
    return Install(Engine::Get());
}

bool UiSystem::hasGl() const {
    return SDL_GL_GetCurrentContext() != nullptr;
}

// Registering twice has no effect, so a canvas is not visited twice in a pass.
void UiSystem::RegisterCanvas(Canvas* canvas) {
    if (std::find(m_canvases.begin(), m_canvases.end(), canvas) == m_canvases.end())
        m_canvases.push_back(canvas);
}

// The list holds bare pointers, so a canvas must be removed before it is destroyed.
void UiSystem::UnregisterCanvas(Canvas* canvas) {
    std::erase(m_canvases, canvas);
}

// Sources without a positive width are passed over, so a service that has no size yet does not
// collapse the layout.
glm::vec2 UiSystem::screenSize() const {
    if (Engine* e = Engine::Current())
        if (auto* screen = e->services().Get<IScreen>();
            screen && screen->width() > 0 && screen->height() > 0)
            return {static_cast<float>(screen->width()), static_cast<float>(screen->height())};
    if (Window* w = Window::Current(); w && w->drawableWidth() > 0)
        return {static_cast<float>(w->drawableWidth()), static_cast<float>(w->drawableHeight())};
    for (Canvas* c : m_canvases)
        if (auto* s = c->GetComponent<CanvasScaler>()) return s->referenceResolution;
    return {1080.0f, 1920.0f};
}

// A canvas below another enabled canvas is left out, since its ancestor's walk reaches it. The
// rest are sorted so that higher sortingOrder draws later, on top, and ties go by instance ID,
// which keeps the order independent of registration.
std::vector<Canvas*> UiSystem::SortedRoots() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : m_canvases) {
        if (!c->isActiveAndEnabled() || c->IsDestroyRequested()) continue;
        bool nested = false;
        for (SceneObject* o = c->gameObject()->parentObject(); o && !nested; o = o->parentObject())
            if (auto* pc = o->GetComponent<Canvas>(); pc && pc->enabled()) nested = true;
        if (!nested) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject()->GetInstanceID() < b->gameObject()->GetInstanceID();
    });
    return roots;
}

void UiSystem::UpdateLayout(DrawList* list) {
    const glm::vec2 screen = screenSize();
    m_targets.clear();
    m_clipStack.clear();
    if (list) list->Clear();
    for (Canvas* c : SortedRoots()) {
        // Fitting comes first: the walk needs the canvas's rectangle and its new scale factor.
        c->FitToScreen(screen);
        Visit(c->transform(), list, c->scaleFactor());
    }
}

// Parents are settled before their children, whose rectangles depend on them, and are painted
// beneath them. An inactive object ends the walk for its whole subtree.
void UiSystem::Visit(Transform* t, DrawList* list, float scale) {
    SceneObject* obj = t->gameObject();
    if (!obj->activeInHierarchy() || obj->IsDestroyRequested()) return;
    auto* rt = dynamic_cast<RectTransform*>(t);
    if (rt) rt->Sync();

    // Layout first: a fitter sizes this rectangle, then a group arranges the children.
    for (auto& c : obj->components())
        if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && f->enabled()) f->ApplyLayout();
    for (auto& c : obj->components())
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->enabled()) g->ApplyLayout();

    bool masked = false;
    if (auto* mask = obj->GetComponent<RectMask>(); mask && mask->enabled() && rt) {
        const Rect r = rt->screenRect();
        if (m_clipStack.empty()) {
            m_clipStack.push_back(r);
        } else {
            const Rect& c = m_clipStack.back();
            // Nested masks intersect. The outer max keeps the result from turning inside out: a
            // clip ending at x = 100 and a mask from 150 to 200 give an empty range at 150.
            const glm::vec2 mn = glm::max(c.min(), r.min());
            m_clipStack.push_back(Rect::MinMax(mn, glm::max(mn, glm::min(c.max(), r.max()))));
        }
        if (list) list->PushClip(r);
        masked = true;
    }
    for (auto& c : obj->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled() || g->IsDestroyRequested()) continue;
        // Recorded without a draw list too, so hit-testing works in the input phase and headless.
        if (g->raycastTarget)
            m_targets.push_back({g, m_clipStack.empty() ? Rect{} : m_clipStack.back(), !m_clipStack.empty()});
        if (list) {
            PopulateContext ctx{*list, scale};
            g->Populate(ctx);
        }
    }
    // Children may be re-ordered by handlers later in the frame, never during this walk.
    for (size_t i = 0; i < t->children().size(); ++i) Visit(t->children()[i], list, scale);
    // Pops exactly what was pushed above, even if the mask's state changed during the walk.
    if (masked) {
        m_clipStack.pop_back();
        if (list) list->PopClip();
    }
}

// Going backwards visits the last drawn first. Targets may have been destroyed or disabled since
// the layout, so each one is checked again here.
template <class F>
void UiSystem::ForEachHit(glm::vec2 p, F&& hit) const {
    for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it) {
        Graphic* g = it->graphic.Get();
        if (!g || (it->clipped && !it->clip.Contains(p)) || !g->isActiveAndEnabled()) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->ContainsScreenPoint(p) && !hit(g)) return;
    }
}

std::vector<Graphic*> UiSystem::RaycastAll(glm::vec2 p) const {
    std::vector<Graphic*> hits;
    ForEachHit(p, [&](Graphic* g) {
        hits.push_back(g);
        return true;
    });
    return hits;
}

SceneObject* UiSystem::Raycast(glm::vec2 p) const {
    SceneObject* top = nullptr;
    // Returning false stops at the first hit; with no hit the result stays nullptr.
    ForEachHit(p, [&](Graphic* g) {
        top = g->gameObject();
        return false;
    });
    return top;
}

void UiSystem::OnInput() {
    m_pointers.clear();
    if (m_source) m_source->Poll(m_pointers);

    // The immediate GUI follows the first pointer.
    const PointerState* first = m_pointers.empty() ? nullptr : &m_pointers.front();
    const bool held = first && first->down;
    // Edges compare this frame with the last: held over four frames as no, yes, yes, no gives down
    // in the second and up in the fourth.
    m_guiPointer.down = held && !m_guiWasHeld;
    m_guiPointer.up = !held && m_guiWasHeld;
    // Without a pointer the old position stays, so a touch that vanishes on release still reports
    // where it ended.
    if (first) m_guiPointer.position = first->position;
    m_guiPointer.held = held;
    m_guiWasHeld = held;

    UpdateLayout(nullptr);
    // Each raycast checks the targets' current state, so a graphic disabled by one handler no
    // longer blocks the next.
    m_events.Process(m_pointers, [this](glm::vec2 p) { return Raycast(p); });
}

void UiSystem::OnRender() {
    const bool gl = hasGl();
    if (!gl && !keepDrawList) {
        UpdateLayout(nullptr);
        return;
    }
    UpdateLayout(&m_drawList);
    if (!gl) return;
    // Created on first use with a context current, so headless runs have no renderer.
    if (!m_renderer) m_renderer = std::make_unique<UiRenderer>();
    m_renderer->Draw(m_drawList, screenSize());
}

void UiSystem::OnAfterGUI() {
    if (hasGl() && m_guiList.quadCount() > 0) {
        if (!m_renderer) m_renderer = std::make_unique<UiRenderer>();
        m_renderer->Draw(m_guiList, screenSize());
    }
    // Cleared without GL as well, or headless frames would pile up quads. The bitmaps go last
    // because the batches point to them without owning them.
    m_guiList.Clear();
    m_guiBitmaps.clear();
}

}  // namespace engine::ui
