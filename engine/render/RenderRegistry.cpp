/*
 * Keeps one registry per engine among its services, and keeps the renderer list, the grid and the
 * visible list in step as renderers come and go.
 */
#include "engine/render/RenderRegistry.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderRegistry& RenderRegistry::Of(Engine& engine) {
    if (auto* r = engine.services().Get<RenderRegistry>()) return *r;
    engine.services().Set<RenderRegistry>(std::make_unique<RenderRegistry>());
    return *engine.services().Get<RenderRegistry>();
}

RenderRegistry* RenderRegistry::Current() {
    Engine* e = Engine::Current();
    return e ? e->services().Get<RenderRegistry>() : nullptr;
}

void RenderRegistry::Add(Light* light) {
    auto key = [](const Light* l) { return std::pair(l->gameObject()->GetInstanceID(), l->GetInstanceID()); };
    // Sorted by object id, then component id: a light with key (5, 9) goes after (5, 7) and before
    // (6, 1), whenever it was enabled.
    const auto at = std::upper_bound(lights.begin(), lights.end(), light,
                                     [&](const Light* a, const Light* b) { return key(a) < key(b); });
    lights.insert(at, light);
}

void RenderRegistry::Add(Renderer* renderer) {
    renderers.push_back(renderer);
    grid.Add(renderer);
}

void RenderRegistry::Remove(Renderer* renderer) {
    std::erase(renderers, renderer);
    grid.Remove(renderer);
    std::erase(visible, renderer);
    // Recorded by address, so the visibility pass can skip this renderer without touching it.
    if (inVisibilityCallbacks) leftDuringCallbacks.push_back(renderer);
}

}  // namespace engine
